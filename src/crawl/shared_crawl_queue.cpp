/*
 * Shares one crawl between workers through a Redis server, where the crawl's state lives under a
 * key prefix made from its name. Steps that touch several pieces of state run as server scripts,
 * while simple ones are single commands; both go through Guarded(), so a Redis failure reaches the
 * caller as a QueueError. A page goes from offer() to take(), which leases it to this worker, then
 * to started() and finished(), with renew() keeping the lease meanwhile. Replies are checked for
 * their size and values before use, as other clients can write to the same server.
 */
#include "crawl/shared_crawl_queue.h"

#include "crawl/crawl_address.h"
#include "crawl/robots.h"
#include "crawl/shared_crawl_scripts.h"
#include "platform/content_digest.h"
#include "platform/url_check.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace pg::crawl {

namespace {

// Every crawl's keys start with this; the set of crawls' names is under it too.
constexpr const char* kKeyRoot = "pagegleaner:";

std::string PrefixOf(const std::string& name) {
    return std::string(kKeyRoot) + "crawl:" + name + ":";
}

std::string CrawlsKey() {
    return std::string(kKeyRoot) + "crawls";
}

// Takes a number sent either as a Redis integer or as text. Text that is no number, or one too
// large for long long, gives 0 instead of an exception.
long long Whole(const platform::RedisValue& value) {
    if (value.type == platform::RedisValue::Type::Integer)
        return value.integer;
    try {
        return std::stoll(value.text);
    } catch (const std::exception&) {
        return 0;
    }
}

// Turns Redis errors into the one exception that CrawlQueue's callers are told to expect; anything
// else `work` throws passes through unchanged.
template <class Work> auto Guarded(Work work) {
    try {
        return work();
    } catch (const platform::RedisError& error) {
        throw QueueError(error.what());
    }
}

CrawlCounts CountsOf(const platform::RedisValue& reply) {
    CrawlCounts counts;
    // The order must match the list kCounts returns, as values are matched by position alone.
    // Counts absent from a shorter reply stay 0, and negative ones become 0, since a cast to
    // size_t would make them huge.
    size_t* fields[] = {&counts.queued, &counts.running, &counts.done,   &counts.failed,
                        &counts.items,  &counts.saved,   &counts.workers};
    for (size_t i = 0; i < std::size(fields) && i < reply.list.size(); ++i)
        *fields[i] = static_cast<size_t>(std::max(0LL, Whole(reply.list[i])));
    return counts;
}

} // namespace

// A colon is refused because it parts the pieces of a key: the name stands between colons in the
// crawl's prefix. The character is taken as unsigned because isalnum() is undefined for negative
// values.
bool IsCrawlName(const std::string& name) {
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '.' || c == '_' || c == '-';
           });
}

std::string DefaultCrawlName(const std::string& kind, const std::vector<std::string>& starts) {
    // Sorted and without repeats, so the same start pages give the same name in whatever order
    // they are listed: {b, a, a} and {a, b} both digest as the kind, a, b. The line break before
    // each start keeps "ab", "c" apart from "a", "bc".
    std::vector<std::string> sorted = starts;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    platform::DigestStream digest;
    digest.update(kind);
    for (const auto& start : sorted) {
        digest.update(std::string_view("\n", 1));
        digest.update(start);
    }
    // The first half of the digest's hex is plenty to tell crawls apart.
    return kind + "-" + platform::HexOf(digest.digest()).substr(0, 16);
}

std::vector<std::string> CrawlNames(platform::RedisClient& client) {
    return Guarded([&] {
        std::vector<std::string> names;
        for (const auto& name : client.run({"SMEMBERS", CrawlsKey()}).list)
            names.push_back(name.text);
        // SMEMBERS promises no order, so sorting keeps the list steady from call to call.
        std::sort(names.begin(), names.end());
        return names;
    });
}

std::string NewWorkerName() {
    // One byte is held back from gethostname(), which may leave a cut name without its final zero.
    // If the call fails, the process number and the random part still make up the name.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    std::random_device random;
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    std::string name = std::string(host) + ":" + std::to_string(getpid()) + ":" + part;
    // Tabs part the fields the scripts keep.
    std::replace(name.begin(), name.end(), '\t', ' ');
    return name;
}

// The prefix is built from m_settings.name because `settings` has already been moved from. Adding
// the crawl's name to the set goes over the network, so construction can throw QueueError; joining
// a crawl already listed changes nothing.
SharedCrawlQueue::SharedCrawlQueue(platform::RedisClient& client, SharedCrawlSettings settings)
    : m_client(client), m_settings(std::move(settings)), m_prefix(PrefixOf(m_settings.name)) {
    if (!m_settings.limits.delay)
        m_settings.limits.delay = [](const std::string&) { return std::chrono::milliseconds(0); };
    command({"SADD", CrawlsKey(), m_settings.name});
}

platform::RedisValue SharedCrawlQueue::script(const char* source, std::vector<std::string> args) {
    // Each script expects the crawl's prefix as its first argument, ahead of the ones its caller
    // lists.
    args.insert(args.begin(), m_prefix);
    return Guarded([&] { return m_client.runScript(source, {}, args); });
}

platform::RedisValue SharedCrawlQueue::command(const std::vector<std::string>& words) {
    return Guarded([&] { return m_client.run(words); });
}

bool SharedCrawlQueue::offer(const CrawlPage& page) {
    // Refused here without a round trip, since the depth limit is not sent to the script.
    if (page.depth < 0 || page.depth > m_settings.limits.maxDepth)
        return false;
    const std::string host = platform::UrlHost(page.address);
    const auto reply =
        script(scripts::kOffer,
               {std::to_string(m_settings.limits.maxKnown), std::to_string(page.depth),
                page.address, host, std::to_string(m_settings.limits.delay(host).count())});
    return !reply.list.empty() && Whole(reply.list[0]) == 1;
}

TakeResult SharedCrawlQueue::take(CrawlClock::time_point now) {
    // The reply holds what to do, then the pages given up, then for "page" the address and depth,
    // or for "wait" the milliseconds to wait. The pages given up are passed on whatever the first
    // word says.
    const auto reply =
        script(scripts::kTake, {m_settings.worker, std::to_string(m_settings.lease.count()),
                                std::to_string(m_settings.limits.maxPages),
                                std::to_string(m_settings.limits.pagesPerHost),
                                std::to_string(m_settings.mostTries)});
    TakeResult result;
    if (reply.list.size() < 2)
        throw QueueError("the queue answered a take with nothing");
    for (const auto& page : reply.list[1].list)
        result.abandoned.push_back(page.text);
    const std::string& what = reply.list[0].text;
    if (what == "page" && reply.list.size() >= 4) {
        // Any client of the server may have queued it: only a crawl's page at a crawl's depth
        // is run; anything else ends at once as failed.
        const std::string& address = reply.list[2].text;
        const long long depth = Whole(reply.list[3]);
        if (NormaliseCrawlAddress(address) != address || depth < 0 || depth > kMaxCrawlDepth) {
            script(scripts::kFinish, {m_settings.worker, address, "failed"});
            result.abandoned.push_back(address);
            // Nothing is known yet about the pages behind this one, so the caller may ask again at
            // once.
            result.askAgainAt = now;
            return result;
        }
        result.page = CrawlPage{address, static_cast<int>(depth)};
    } else if (what == "wait" && reply.list.size() >= 3) {
        // At least 1 ms, so that a wait of 0 does not have the caller asking in a tight loop.
        result.askAgainAt = now + std::chrono::milliseconds(std::max(1LL, Whole(reply.list[2])));
    } else {
        result.over = true;
    }
    return result;
}

void SharedCrawlQueue::started(const CrawlPage& page) {
    script(scripts::kStarted, {m_settings.worker, page.address});
}

void SharedCrawlQueue::holdHost(const std::string& host, CrawlClock::time_point until) {
    // A steady clock's time means nothing on another machine, so the time left is sent instead. It
    // is rounded up so the hold never ends early: 1.2 ms becomes 2. A time already past sends
    // nothing.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - CrawlClock::now()).count();
    if (ms > 0)
        script(scripts::kHold, {host, std::to_string(ms)});
}

void SharedCrawlQueue::slowHost(const std::string& host, std::chrono::milliseconds delay) {
    script(scripts::kSlow, {host, std::to_string(delay.count())});
}

bool SharedCrawlQueue::finished(const CrawlPage& page, bool failed) {
    // The script answers 1 only while the page is still this worker's, so a result that comes
    // after the lease was lost gives false.
    return Whole(script(scripts::kFinish,
                        {m_settings.worker, page.address, failed ? "failed" : "done"})) == 1;
}

void SharedCrawlQueue::handBack(const std::vector<CrawlPage>& pages) {
    if (pages.empty())
        return;
    std::vector<std::string> args = {m_settings.worker};
    for (const auto& page : pages)
        args.push_back(page.address);
    script(scripts::kHandBack, std::move(args));
}

void SharedCrawlQueue::renew(const std::vector<CrawlPage>& pages) {
    std::vector<std::string> args = {m_settings.worker, std::to_string(m_settings.lease.count())};
    for (const auto& page : pages)
        args.push_back(page.address);
    script(scripts::kRenew, std::move(args));
}

CrawlQueue::FirstFound SharedCrawlQueue::firstFound(const std::string& page,
                                                    const std::vector<std::string>& items) {
    FirstFound found;
    if (items.empty())
        return found;
    std::vector<std::string> args = {std::to_string(kMaxCrawlItems), page};
    args.insert(args.end(), items.begin(), items.end());
    const auto reply = script(scripts::kFirstFound, std::move(args));
    // The reply has one flag per item in the order sent, then one for the cap. For three items, 1,
    // 0, 1, 0 keeps the first and third and leaves `capped` false.
    for (size_t i = 0; i < items.size() && i < reply.list.size(); ++i) {
        if (Whole(reply.list[i]) == 1)
            found.items.push_back(items[i]);
    }
    found.capped = reply.list.size() > items.size() && Whole(reply.list[items.size()]) == 1;
    return found;
}

bool SharedCrawlQueue::claimName(const std::string& subfolder, const std::string& name) {
    // SADD answers 1 only to the call that adds the name, so two workers cannot both get it.
    // Claiming the same name a second time gives false, even to the worker that holds it.
    return Whole(command({"SADD", m_prefix + "names:" + subfolder, name})) == 1;
}

std::optional<std::string> SharedCrawlQueue::keptElsewhere(const std::string& digest,
                                                           const std::string& path) {
    const auto reply = script(scripts::kKeep, {m_settings.worker, digest, path});
    if (reply.isNil())
        return std::nullopt;
    return reply.text;
}

void SharedCrawlQueue::countSaved(size_t files) {
    // HINCRBY adds on the server in one step, so workers counting at the same time lose nothing.
    if (files > 0)
        command({"HINCRBY", m_prefix + "count", "saved", std::to_string(files)});
}

std::optional<RobotsAnswer> SharedCrawlQueue::knownRobots(const std::string& origin) {
    const auto reply = command({"GET", m_prefix + "robots:" + origin});
    if (reply.isNil())
        return std::nullopt;
    RobotsAnswer answer;
    // "allow" needs no branch, as it is the kind a new answer starts with. The 5 below is the
    // length of "file" and its line break.
    if (reply.text == "deny") {
        answer.kind = RobotsAnswer::Kind::DisallowAll;
    } else if (reply.text.rfind("file\n", 0) == 0) {
        answer.kind = RobotsAnswer::Kind::File;
        // Any client of the server may have written it: no more than a fetch would keep.
        answer.text = reply.text.substr(5, RobotsRules::kMaxBytes);
    }
    return answer;
}

// SET with NX answers nil when the key exists, so only the first worker to ask gets true. The
// claim lasts 60,000 ms, and keepRobots() does not end it sooner.
bool SharedCrawlQueue::claimRobots(const std::string& origin) {
    // The claim runs out, so a worker that dies while reading leaves it to another.
    return !command(
                {"SET", m_prefix + "robotslock:" + origin, m_settings.worker, "NX", "PX", "60000"})
                .isNil();
}

void SharedCrawlQueue::keepRobots(const std::string& origin, const RobotsAnswer& answer) {
    // These spellings must match what knownRobots() reads. The "file" line in front keeps a
    // robots.txt whose whole text is "deny" from being taken for the answer "deny".
    const std::string value = answer.kind == RobotsAnswer::Kind::AllowAll ? "allow"
                              : answer.kind == RobotsAnswer::Kind::DisallowAll
                                  ? "deny"
                                  : "file\n" + answer.text;
    command({"SET", m_prefix + "robots:" + origin, value});
}

CrawlCounts SharedCrawlQueue::counts() {
    return CountsOf(script(scripts::kCounts, {}));
}

// Reads a crawl's counts by name alone, without a SharedCrawlQueue, whose constructor would add
// the name to the set of crawls.
CrawlCounts SharedCrawlCounts(platform::RedisClient& client, const std::string& name) {
    return CountsOf(
        Guarded([&] { return client.runScript(scripts::kCounts, {}, {PrefixOf(name)}); }));
}

} // namespace pg::crawl
