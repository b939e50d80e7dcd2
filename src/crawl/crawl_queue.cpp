/*
 * Keeps the record of a crawl in this process's memory. A CrawlFrontier decides which page may
 * start, and the queue adds what the frontier does not know: items already found, failures, and
 * hosts that asked for a longer pause. The frontier asks for a host's pause on taking a page, so a
 * slowHost() call counts from that host's next take on.
 */
#include "crawl/crawl_queue.h"

#include <algorithm>

namespace pg::crawl {

namespace {

// The pause of a host: its own when robots.txt asked for a longer one.
CrawlLimits WithSlowerHosts(CrawlLimits limits,
                            const std::map<std::string, std::chrono::milliseconds>& slower) {
    auto base = limits.delay ? limits.delay
                             : [](const std::string&) { return std::chrono::milliseconds(0); };
    // `slower` is held by reference so that entries added later are seen, which is why m_slower
    // must be built before the frontier and outlive it. A base of 1 s with 5 s asked gives 5 s.
    limits.delay = [base, &slower](const std::string& host) {
        const auto asked = slower.find(host);
        return asked == slower.end() ? base(host) : std::max(base(host), asked->second);
    };
    return limits;
}

} // namespace

LocalCrawlQueue::LocalCrawlQueue(CrawlLimits limits)
    : m_frontier(WithSlowerHosts(std::move(limits), m_slower)) {}

TakeResult LocalCrawlQueue::take(CrawlClock::time_point now) {
    TakeResult result;
    result.page = m_frontier.take(now);
    if (!result.page) {
        result.askAgainAt = m_frontier.nextStart();
        result.over = m_frontier.over();
    }
    return result;
}

void LocalCrawlQueue::slowHost(const std::string& host, std::chrono::milliseconds delay) {
    m_slower[host] = delay;
}

bool LocalCrawlQueue::finished(const CrawlPage& page, bool failed) {
    m_frontier.finished(page);
    m_failed += failed;
    return true;
}

CrawlQueue::FirstFound LocalCrawlQueue::firstFound(const std::string&,
                                                   const std::vector<std::string>& items) {
    FirstFound found;
    for (const auto& item : items) {
        // Checked before the insert, so once the set is full even an item already in it sets
        // `capped`.
        if (m_items.size() >= kMaxCrawlItems) {
            found.capped = true;
            break;
        }
        if (m_items.insert(item).second)
            found.items.push_back(item);
    }
    return found;
}

CrawlCounts LocalCrawlQueue::counts() {
    CrawlCounts counts;
    counts.queued = m_frontier.queued();
    counts.running = m_frontier.running();
    counts.done = m_frontier.done();
    counts.failed = m_failed;
    counts.items = m_items.size();
    counts.saved = m_saved;
    counts.workers = 1;
    return counts;
}

} // namespace pg::crawl
