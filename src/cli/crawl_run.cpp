/*
 * Drives a whole crawl from one event loop: pages come from a queue, run side by side in a fixed
 * set of slots, and give links to queue and items to print or save. pump() is the centre: it fills
 * free slots and decides whether the crawl is over, and it runs again when a page ends, a
 * robots.txt has come, left-over saves are done or the wake timer fires. The queue is local or
 * shared with other workers through Redis. Fetching robots.txt and saving happen in background
 * jobs, which post their results back to the event loop.
 */
#include "cli/crawl_run.h"

#include "browser/request_identity.h"
#include "cli/cli_runner.h"
#include "cli/json_lines.h"
#include "cli/outcome_text.h"
#include "cli/page_slots.h"
#include "cli/terminal_text.h"
#include "core/save_name.h"
#include "core/typed_address.h"
#include "crawl/crawl_address.h"
#include "crawl/shared_crawl_queue.h"
#include "extract/page_address.h"
#include "platform/app_paths.h"
#include "platform/content_digest.h"
#include "platform/file_io.h"
#include "platform/qt_post.h"
#include "platform/url_check.h"
#include "save/batch_saver.h"

#include <algorithm>

namespace pg::cli {

namespace {

// What robots.txt rules are read for: the program's product token.
constexpr const char* kProductToken = "pagegleaner";

// A pause between pages of one host: none for this machine, half a second for others.
std::chrono::milliseconds DelayFor(const CrawlOptions& options, const std::string& host) {
    // A delay given in the options holds for every host, this machine included. Only its presence
    // is tested, so a given 0 means no pause.
    if (options.delayMs)
        return std::chrono::milliseconds(*options.delayMs);
    return std::chrono::milliseconds(platform::IsLoopbackHost(host) ? 0 : 500);
}

crawl::CrawlLimits LimitsOf(const CrawlOptions& options) {
    crawl::CrawlLimits limits;
    limits.maxDepth = options.depth;
    limits.maxPages = options.maxPages;
    limits.pagesPerHost = 2;
    // The options are captured by value, because the function goes out with the limits and is
    // called long after this one has returned.
    limits.delay = [options](const std::string& host) { return DelayFor(options, host); };
    return limits;
}

// What robots.txt said, as workers share it.
crawl::RobotsRules RulesOf(const crawl::RobotsAnswer& answer) {
    switch (answer.kind) {
    case crawl::RobotsAnswer::Kind::AllowAll:
        return crawl::RobotsRules::AllowAll();
    case crawl::RobotsAnswer::Kind::DisallowAll:
        return crawl::RobotsRules::DisallowAll();
    case crawl::RobotsAnswer::Kind::File:
        break;
    }
    return crawl::RobotsRules::Parse(answer.text, kProductToken);
}

} // namespace

CrawlRun::CrawlRun(const ExtractRequest& request, SaveTarget target, std::ostream& out,
                   std::ostream& err, bool showProgress)
    : m_request(request), m_options(*request.crawl), m_out(out), m_err(err),
      m_showProgress(showProgress), m_target(std::move(target)),
      m_http(browser::BrowserRequestIdentity()) {
    // Only the local queue is made here. A shared one has to connect, which can fail, so
    // openQueue() makes it once start() runs. m_local points at the object m_queue owns, for the
    // calls resume() makes on the concrete type.
    if (!m_options.queue) {
        auto local = std::make_unique<crawl::LocalCrawlQueue>(LimitsOf(m_options));
        m_local = local.get();
        m_queue = std::move(local);
    }
    for (const auto& url : request.urls) {
        // The normalised start pages serve twice: as the first pages queued, and as what inScope()
        // measures other addresses against. One that does not normalise is left out.
        if (auto start = crawl::NormaliseCrawlAddress(core::NormaliseTypedAddress(url).address))
            m_starts.push_back(*start);
    }
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer); // never before a host's pause is over
    QObject::connect(&m_wake, &QTimer::timeout, &m_context, [this] { pump(); });
    QObject::connect(&m_renewal, &QTimer::timeout, &m_context, [this] { renewLeases(); });
}

CrawlRun::~CrawlRun() {
    for (auto& slot : m_slots) {
        if (slot->run)
            slot->run->stop();
        // Here the save is waited for, not just cancelled: its job uses members of this object,
        // such as the HTTP client and the lock for saves, which must not go while it runs.
        slot->save.cancelAndWait();
    }
    // They use the HTTP client, which goes before them.
    for (auto& [host, job] : m_robotsJobs)
        job->cancelAndWait();
}

void CrawlRun::start() {
    // The order of the steps counts: the folder is tested before anything is fetched, the queue
    // has to exist before resume() fills it, and what an earlier run did has to be known before
    // pump() takes the first page.
    if (!platform::IsWritableFolder(platform::EnsureFolder(m_target.folder)))
        return stop(kCannotRead, "cannot write into the folder " + m_target.folder);
    // A false means openQueue() has already called stop(), so the reason has been told.
    if (!openQueue())
        return;
    try {
        resume();
    } catch (const crawl::JournalError& error) {
        return stop(kCannotRead, error.what());
    }
    m_cookies.load(m_request.cookies);
    m_slots = MakeSlots<Slot>(PagesAtOnce(m_request.jobs), m_request.timeoutSeconds, &m_context,
                              [this](Slot& slot) { timedOut(slot); });
    // A busy page is loaded again by its view; meanwhile no other page of its host starts.
    for (auto& slot : m_slots) {
        slot->page.view().setBusyWaits([this](const std::string& address, auto wait) {
            asking([&] {
                m_queue->holdHost(platform::UrlHost(address), crawl::CrawlClock::now() + wait);
            });
        });
        // The pause before the host's next page runs from the moment this one is asked for,
        // not from when it was taken: that is what its server sees.
        Slot* self = slot.get();
        slot->page.watchPageRequests([this, self](const std::string&) {
            // Only the first request of a page run counts: startPage() clears the flag again, and
            // a slot without a page has nothing to report.
            if (!self->crawled || self->asked)
                return;
            self->asked = true;
            asking([&] { m_queue->started(*self->crawled); });
        });
    }
    // Unlike m_wake, this timer repeats. It runs only if the queue names a period for renewing
    // leases.
    if (const auto every = m_queue->renewEvery())
        m_renewal.start(static_cast<int>(every->count()));
    // Goes before pump(), though neither waits for the other: the saves run in the background, and
    // pump() does not finish the crawl while m_pending holds any.
    savePending();
    pump();
}

bool CrawlRun::openQueue() {
    if (!m_options.queue)
        return true;
    crawl::SharedCrawlSettings settings;
    // Without a given name, the name is made from the kind and the start pages alone; depth, scope
    // and the other options play no part in it.
    settings.name = m_options.crawlName
                        ? *m_options.crawlName
                        : crawl::DefaultCrawlName(ExtractKindName(m_request.kind), m_starts);
    settings.worker = crawl::NewWorkerName();
    settings.limits = LimitsOf(m_options);
    // A page runs for its time limit at the most; the lease gives it half a minute more.
    settings.lease = std::chrono::seconds(m_request.timeoutSeconds + 30);
    try {
        m_redis = std::make_unique<platform::RedisClient>(*m_options.queue);
        m_queue = std::make_unique<crawl::SharedCrawlQueue>(*m_redis, settings);
    } catch (const platform::RedisError& error) {
        stop(kCannotRead, error.what());
        return false;
    } catch (const crawl::QueueError& error) {
        stop(kCannotRead, error.what());
        return false;
    }
    return true;
}

// Runs work that talks to the queue and lets a QueueError end the crawl instead of escaping into
// the event loop. Once the crawl is finished the work is skipped, so late callbacks do not reach
// the queue this way.
template <class Work> void CrawlRun::asking(Work work) {
    if (m_finished)
        return;
    try {
        work();
    } catch (const crawl::QueueError& error) {
        stop(kCannotRead, error.what());
    }
}

// The pages taken from the queue and not yet ended: those waiting for a robots.txt and those in a
// slot. Both belong here, since the list decides which leases are renewed and which pages stop()
// hands back.
std::vector<crawl::CrawlPage> CrawlRun::heldPages() const {
    std::vector<crawl::CrawlPage> pages = m_waitingForRobots;
    for (const auto& slot : m_slots) {
        if (slot->crawled)
            pages.push_back(*slot->crawled);
    }
    return pages;
}

void CrawlRun::renewLeases() {
    asking([&] { m_queue->renew(heldPages()); });
}

// The journal's pages and items, then the start pages, which a resumed crawl has already.
// Items listed without a save outcome (the crawl stopped while saving them) are saved first.
void CrawlRun::resume() {
    if (m_options.state) {
        const crawl::JournalContents before = crawl::ReadJournal(*m_options.state);
        for (const auto& bad : before.badLines)
            complain(*m_options.state, bad + "; passed over");
        // Done pages go in before the queued ones are offered, so that a page which was queued and
        // later finished is already known as done.
        for (const auto& page : before.done)
            m_local->markDone(page);
        for (const auto& page : before.queued)
            m_local->offer(page);
        for (const auto& item : before.items) {
            // Asking marks the item as found, so that a page run now does not list it again. An
            // empty answer means a repeat or an item beyond the limit, and it is passed over.
            if (m_local->firstFound(item.page, {item.address}).items.empty())
                continue;
            const core::PageNaming page{item.title, item.page};
            // The name is drawn even if the item needs no saving. Were it skipped, a new item
            // could be given the name of a file that the earlier run saved.
            auto name = nameOf(item.address, page); // taken by the earlier run
            // A recorded outcome of any kind settles the item, so a save that failed is not tried
            // again here.
            if (!m_options.save || before.saves.count(item.address))
                continue;
            // Neighbouring items of one page share an entry. Items from pages P, P, Q, P make
            // three entries, as only the last entry is compared.
            if (m_pending.empty() || m_pending.back().page.address != item.page)
                m_pending.push_back({page, {}, {}});
            m_pending.back().items.push_back(item.address);
            m_pending.back().names.push_back(std::move(name));
        }
        // Set only after the old contents are back in the queue. They were offered to m_local
        // directly and so are not written a second time, while the start pages below go through
        // queue() and are noted if they are new.
        m_journal = std::make_unique<crawl::CrawlJournal>(*m_options.state);
    }
    for (const auto& start : m_starts)
        queue({start, 0});
}

void CrawlRun::queue(const crawl::CrawlPage& page) {
    // Only a page the queue accepts is written to the journal, so an address that many pages link
    // to is not noted each time.
    if (m_queue->offer(page) && m_journal && !m_journal->queued(page))
        complain(page.address, "too long to keep in the crawl state; not resumed");
}

void CrawlRun::stop(int code, const std::string& reason) {
    if (m_finished)
        return;
    // Pages of a shared crawl go back at once, for the other workers to take.
    if (m_redis && m_queue) {
        try {
            m_queue->handBack(heldPages());
        } catch (const crawl::QueueError&) {
            // Lost with the queue: their leases run out instead.
        }
    }
    // Cancelling only asks the jobs to end. The wait for them is in the destructor, so the event
    // loop is not held up here.
    for (auto& slot : m_slots) {
        if (slot->run)
            slot->run->stop();
        slot->save.cancel();
    }
    m_pendingSave.cancel();
    complain({}, reason);
    finish(code);
}

// Starts what may start now, and wakes again when a host's pause is over.
void CrawlRun::pump() {
    if (m_finished)
        return;
    // Both are set only by a take() of this round that gave no page, so the crawl is never held to
    // be over on an old answer.
    bool over = false;
    std::optional<crawl::CrawlClock::time_point> askAgainAt;
    try {
        for (auto& slot : m_slots) {
            if (slot->crawled)
                continue;
            std::optional<crawl::CrawlPage> page;
            // Pages whose host's robots.txt has come go first.
            for (auto it = m_waitingForRobots.begin(); it != m_waitingForRobots.end(); ++it) {
                if (m_robots.count(platform::UrlOrigin(it->address)) > 0) {
                    page = *it;
                    m_waitingForRobots.erase(it);
                    break;
                }
            }
            // Takes pages until one can run or the queue has none for now. A page whose origin has
            // no rules yet is put aside and the next one taken, so a slow robots.txt does not hold
            // up other hosts.
            while (!page) {
                crawl::TakeResult taken = m_queue->take(crawl::CrawlClock::now());
                for (const auto& abandoned : taken.abandoned) {
                    complain(abandoned,
                             "given up: the workers running it stopped answering, or it is "
                             "no page a crawl runs");
                    ++m_failed;
                }
                if (!taken.page) {
                    over = taken.over;
                    askAgainAt = taken.askAgainAt;
                    break;
                }
                page = std::move(taken.page);
                const std::string origin = platform::UrlOrigin(page->address);
                if (m_robots.count(origin) == 0) {
                    m_waitingForRobots.push_back(*page);
                    fetchRobots(origin);
                    page.reset();
                }
            }
            // If the queue has nothing for this slot, it has nothing for the slots after it
            // either.
            if (!page)
                break;
            if (!allowedByRobots(*page)) {
                // Never fetched: robots.txt keeps it out.
                m_queue->finished(*page, false);
                if (m_journal)
                    m_journal->done(page->address);
                continue;
            }
            startPage(*slot, *page);
        }
    } catch (const crawl::QueueError& error) {
        return stop(kCannotRead, error.what());
    }
    drawProgress();
    const bool busy =
        std::any_of(m_slots.begin(), m_slots.end(), [](const auto& s) { return s->crawled; });
    // The queue being over is not enough: a busy slot may still find links, and left-over saves or
    // pages waiting for robots.txt are work too. With no page loaded and one failed the code is
    // kCannotRead; with one loaded and one failed it is kSomeItemsFailed, as it is when only a
    // save failed.
    if (!busy && m_pending.empty() && m_waitingForRobots.empty() && over)
        return finish(m_loaded == 0 && m_failed > 0      ? kCannotRead
                      : m_failed > 0 || m_someSaveFailed ? kSomeItemsFailed
                                                         : kSucceeded);
    // With every slot busy, the next chance comes when a page ends, which pumps again; else
    // when the queue said to ask again: a host's pause is over or, in a shared crawl, another
    // worker may have queued more.
    m_wake.stop();
    if (askAgainAt) {
        // Rounded up, as rounding down would wake before the moment has come: 1.2 ms becomes 2 ms.
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(*askAgainAt - crawl::CrawlClock::now());
        // A moment that has passed already gives zero or less, which is raised to 1 ms so that the
        // timer always gets a positive interval.
        m_wake.start(std::max<int>(1, static_cast<int>(wait.count())));
    }
}

void CrawlRun::fetchRobots(const std::string& origin) {
    // The lookup creates the entry. A job found in it is running or has run, so all pages waiting
    // for one origin share a single fetch.
    auto& job = m_robotsJobs[origin];
    if (job)
        return;
    job = std::make_unique<core::BackgroundJob>();
    platform::FetchPolicy policy;
    // Fetching from this machine is allowed only when the origin itself is on it.
    policy.allowLoopback = platform::IsLoopbackHost(platform::UrlHost(origin));
    // No longer than a page may take.
    policy.deadlineMs = std::min(30000L, m_request.timeoutSeconds * 1000L);
    // Connecting may not outlast the whole fetch. With a page limit of 10 s the deadline is
    // min(30000, 10000) = 10000 ms, and a longer connect timeout is cut to that.
    policy.connectTimeoutMs = std::min(policy.connectTimeoutMs, policy.deadlineMs);
    const core::Post post = platform::PostTo(&m_context);
    job->start([this, origin, url = origin + "/robots.txt", policy, post](std::stop_token stop) {
        crawl::RobotsAnswer answer;
        bool unavailable = false;
        try {
            // Read once for the whole crawl: by the worker that claims it, while the others
            // wait for what it keeps.
            std::optional<crawl::RobotsAnswer> known;
            // A kept answer is looked for first and a claim tried only without one. The loop thus
            // ends with known set, or with known empty and the claim won, which means that this
            // job has to fetch. Each round in between tests for a stop, so a waiting job can be
            // cancelled.
            while (!(known = m_queue->knownRobots(origin)) && !m_queue->claimRobots(origin)) {
                if (stop.stop_requested())
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            if (known) {
                answer = *known;
            } else {
                try {
                    answer.kind = crawl::RobotsAnswer::Kind::File;
                    answer.text =
                        m_http.probe(url, policy, crawl::RobotsRules::kMaxBytes, stop).head;
                } catch (const platform::FetchError& error) {
                    // A cancelled fetch says nothing about the site. Going on would keep an answer
                    // that forbids the whole origin to the other workers as well.
                    if (error.cause == platform::FetchFailure::Cancelled)
                        return;
                    // No file (400 to 499) allows all; a file that cannot be had forbids all.
                    const bool missing = error.cause == platform::FetchFailure::HttpStatus &&
                                         error.status >= 400 && error.status < 500;
                    answer.kind = missing ? crawl::RobotsAnswer::Kind::AllowAll
                                          : crawl::RobotsAnswer::Kind::DisallowAll;
                    // Set only by the worker that tried the fetch. One that finds the kept answer
                    // sees a plain DisallowAll and does not complain.
                    unavailable = !missing;
                }
                // Reached after a failed fetch as well, so workers waiting for this origin get an
                // answer either way.
                m_queue->keepRobots(origin, answer);
            }
        } catch (const crawl::QueueError& error) {
            // This runs on the job's thread, while stop() works on the slots and the status line,
            // so the call is posted to the event loop.
            post([this, message = std::string(error.what())] { this->stop(kCannotRead, message); });
            return;
        }
        // The rules are parsed while the function is being made, still on the job's thread; the
        // event loop only stores them.
        post([this, origin, rules = RulesOf(answer), unavailable] {
            // A pause the file asks for reaches the queue before the pump() below can take another
            // page of this host.
            asking([&] {
                if (const auto delay = rules.crawlDelay())
                    m_queue->slowHost(platform::UrlHost(origin), *delay);
            });
            m_robots.emplace(origin, rules);
            if (unavailable)
                complain(origin + "/robots.txt",
                         "cannot be had; no page of " + origin + " is fetched");
            pump();
        });
    });
}

bool CrawlRun::allowedByRobots(const crawl::CrawlPage& page) const {
    // An origin without rules would count as allowed, but pump() asks only about pages whose
    // origin is in m_robots.
    const auto rules = m_robots.find(platform::UrlOrigin(page.address));
    return rules == m_robots.end() || rules->second.allows(platform::UrlPathAndQuery(page.address));
}

void CrawlRun::startPage(Slot& slot, const crawl::CrawlPage& page) {
    // This marks the slot as busy, and pump(), heldPages(), timedOut() and the watcher of page
    // requests all go by it, so it is set before the run can start.
    slot.crawled = page;
    slot.asked = false;
    Slot* self = &slot;
    PagePlan plan;
    plan.kind = m_request.kind;
    plan.target = m_target;
    plan.scroll = m_request.scroll;
    // The address is normalised before it is compared, as links are in follow(). One that does not
    // normalise is out of scope.
    plan.inScope = [this](const std::string& address) {
        const auto normal = crawl::NormaliseCrawlAddress(address);
        return normal && inScope(*normal);
    };
    // The callback goes through asking() because pageDone() calls newItems(), which may throw
    // QueueError.
    slot.run = std::make_unique<PageRun>(
        page.address, std::move(plan), slot.page, m_http,
        [this, self](const PageResult& result) { asking([&] { pageDone(*self, result); }); });
    // Started ahead of the run, so that even a page which ends at once finds the timer running and
    // stops it.
    slot.deadline.start();
    slot.run->start();
}

void CrawlRun::pageDone(Slot& slot, const PageResult& result) {
    // The time limit covers loading and extraction; saving what was found begins after it has been
    // lifted.
    slot.deadline.stop();
    const crawl::CrawlPage page = *slot.crawled;
    // Every way out of here leads to endPage(), at once or when the save is done. A page that left
    // the scope or is no HTML does not count as failed; one without an extraction does, and its
    // links are not followed.
    if (!result.leftScopeFor.empty()) {
        complain(page.address, "left the crawl's scope for " +
                                   TerminalAddress(result.leftScopeFor) + "; not followed");
        return endPage(slot, false);
    }
    if (!result.isHtml)
        return endPage(slot, false);
    if (!result.extraction) {
        complain(page.address, result.failure);
        return endPage(slot, true);
    }
    // The links are queued before endPage() reports the page as finished. In the other order the
    // queue could look empty and done in between, and the crawl could end too early.
    follow(page, result.links);
    // The title as names hold it, which is all the journal keeps of it.
    const core::PageNaming naming{
        core::SafeNamePart(result.extraction->page.title, core::kMaxTitleCharacters), page.address};
    std::vector<std::string> items = newItems(naming, ItemsOf(slot.run->lists(), m_request.kind));
    if (!m_options.save || items.empty())
        return endPage(slot, false);
    saveItems(slot, std::move(items), naming, result.extraction->reach);
}

void CrawlRun::follow(const crawl::CrawlPage& from, const std::vector<browser::PageLink>& links) {
    for (const auto& link : links) {
        const auto address = crawl::NormaliseCrawlAddress(link.address);
        if (!address || crawl::LooksLikeFile(*address))
            continue;
        // followAll lifts only the logout test; addresses that look like files or lie out of scope
        // are still left out.
        if (!m_options.followAll && crawl::LooksLikeLogout(*address, link.text))
            continue;
        // A start page has depth 0 and its links 1. The depth is only counted here; the limit is
        // part of what LimitsOf() gives the queue.
        if (inScope(*address))
            queue({*address, from.depth + 1});
    }
}

bool CrawlRun::inScope(const std::string& address) const {
    // One start page that the address is in scope of is enough.
    return std::any_of(m_starts.begin(), m_starts.end(), [&](const auto& start) {
        return crawl::InScope(m_options.scope, start, address);
    });
}

// The items no page before listed, printed and noted. Throws QueueError.
std::vector<std::string> CrawlRun::newItems(const core::PageNaming& naming,
                                            const std::vector<std::string>& items) {
    // The queue decides what is new for the whole crawl, so an item found on two pages is listed
    // for the first one only.
    auto [fresh, capped] = m_queue->firstFound(naming.address, items);
    // The flag stays set from the first time on, so the limit is told once and not for each later
    // page.
    if (capped && !m_itemsCapped)
        complain({}, "more than " + std::to_string(crawl::kMaxCrawlItems) +
                         " items: the others are left out");
    m_itemsCapped = m_itemsCapped || capped;
    for (const auto& item : fresh) {
        ++m_found;
        if (m_journal && !m_journal->item({item, naming.address, naming.title}))
            complain(item, "too long to keep in the crawl state; not resumed");
        // When items are saved nothing is printed yet: recordOutcomes() prints each one together
        // with how its save went.
        if (!m_options.save)
            print(m_request.json ? ItemLine(naming.address, ExtractKindName(m_request.kind), item)
                                 : TerminalAddress(naming.address) + '\t' + TerminalAddress(item));
    }
    return fresh;
}

// Saves the page's new items as `save` does, on a worker; the page ends when they are saved.
// Their names are those of the crawl's whole list, so an item never takes the name of one
// another page saved ("logo.png", then "logo (2).png"), and one save runs at a time.
void CrawlRun::saveItems(Slot& slot, std::vector<std::string> items, const core::PageNaming& naming,
                         platform::PageReach reach) {
    // Names are drawn here on the event loop and not in the job, so the namers in m_names need no
    // lock and give names in the order the items were found.
    std::vector<std::optional<std::string>> names;
    for (const auto& item : items)
        names.push_back(nameOf(item, naming));
    save::BatchServices batch = SaveServicesFor(m_http, m_target, m_request.kind, reach);
    if (m_redis) // bytes another worker saved are not saved again
        batch.keptElsewhere = [queue = m_queue.get()](const platform::ContentDigest& bytes,
                                                      const std::string& path) {
            return queue->keptElsewhere(platform::HexOf(bytes), path);
        };
    const std::string folder = platform::EnsureFolder(folderOf(naming));
    const core::Post post = platform::PostTo(&m_context);
    Slot* self = &slot;
    const std::string page = slot.crawled->address;
    // The job runs after this call has returned, so it owns its items, names and services. It is
    // mutable because it puts its own stop token into the batch.
    slot.save.start([this, self, page, items = std::move(items), names = std::move(names), folder,
                     batch, post](std::stop_token stop) mutable {
        batch.stop = stop;
        std::unique_lock turn(m_saveTurn);
        auto outcomes = std::make_shared<std::vector<save::SaveOutcome>>(
            save::SaveBatch(items, names, folder, batch));
        // Given up before posting, so the next save can begin without waiting for these outcomes
        // to be recorded.
        turn.unlock();
        post([this, self, page, outcomes] {
            const bool failed = recordOutcomes(*outcomes);
            // A page that timed out has ended already.
            if (self->crawled && self->crawled->address == page)
                endPage(*self, failed);
        });
    });
}

std::optional<std::string> CrawlRun::nameOf(const std::string& item, const core::PageNaming& page) {
    // There is one namer per subfolder, made when the subfolder first comes up. Items in different
    // subfolders may both be "logo.png", while two in the same one get different names.
    const std::string subfolder = save::Subfolder(m_request.folders, page);
    auto namer = m_names.find(subfolder);
    if (namer == m_names.end()) {
        namer = m_names.emplace(subfolder, save::BatchNamer(m_request.nameTemplate, m_date)).first;
        // Workers sharing one folder never give two items one name.
        namer->second.takeNamesWith([this, subfolder](const std::string& name) {
            return m_queue->claimName(subfolder, name);
        });
    }
    return namer->second.name(item, page);
}

std::string CrawlRun::folderOf(const core::PageNaming& page) const {
    return platform::PathInFolder(m_target.folder, save::Subfolder(m_request.folders, page));
}

void CrawlRun::savePending() {
    if (m_pending.empty())
        return;
    // One folder for each entry of m_pending at the same index, which is how the job pairs them
    // up.
    std::vector<std::string> folders;
    for (const auto& page : m_pending)
        folders.push_back(platform::EnsureFolder(folderOf(page.page)));
    const core::Post post = platform::PostTo(&m_context);
    // The job works on a copy. m_pending itself stays filled until the outcomes are in, and that
    // is what keeps pump() from finishing the crawl before then.
    m_pendingSave.start([this, pending = m_pending, folders, post](std::stop_token stop) {
        auto outcomes = std::make_shared<std::vector<save::SaveOutcome>>();
        for (size_t i = 0; i < pending.size(); ++i) {
            const PendingSave& page = pending[i];
            const std::string& folder = folders[i];
            save::BatchServices batch = SaveServicesFor(m_http, m_target, m_request.kind,
                                                        extract::ReachOf(page.page.address));
            batch.stop = stop;
            for (const auto& item : page.items)
                batch.foundIn.emplace(item, page.page.address);
            // Held for one page at a time, so saves of pages running now can get their turn
            // between two left-over pages.
            std::lock_guard turn(m_saveTurn);
            for (auto& outcome : save::SaveBatch(page.items, page.names, folder, batch))
                outcomes->push_back(std::move(outcome));
        }
        post([this, outcomes] {
            recordOutcomes(*outcomes);
            // Has to be emptied before pump(), which would otherwise still see saves to wait for
            // and not finish the crawl.
            m_pending.clear();
            pump();
        });
    });
}

bool CrawlRun::recordOutcomes(const std::vector<save::SaveOutcome>& outcomes) {
    bool failed = false;
    size_t saved = 0;
    for (const auto& outcome : outcomes) {
        failed = failed || outcome.kind == save::SaveOutcome::Kind::Failed;
        // Outlasts this batch: a single failed save makes a crawl whose pages all loaded end with
        // kSomeItemsFailed.
        m_someSaveFailed = m_someSaveFailed || failed;
        // The comparison counts as 0 or 1, so Saved, Failed, Saved adds up to 2.
        saved += outcome.kind == save::SaveOutcome::Kind::Saved;
        print(OutcomeText(outcome, m_request.json));
        // A save cut short by a stop is done again when the crawl goes on.
        if (m_journal && outcome.cause != platform::FetchFailure::Cancelled)
            m_journal->saved({outcome.address, StatusName(outcome.kind), outcome.reason});
    }
    // m_saved is this run's own number for the progress line; the queue is told the same number
    // for the crawl's counts.
    m_saved += saved;
    asking([&] { m_queue->countSaved(saved); });
    return failed;
}

void CrawlRun::endPage(Slot& slot, bool failed) {
    const crawl::CrawlPage page = *slot.crawled;
    asking([&] { m_queue->finished(page, failed); });
    // A failed page is noted as done too, so a resumed crawl does not run it again.
    if (m_journal)
        m_journal->done(page.address);
    (failed ? m_failed : m_loaded) += 1;
    // Until the posted call runs, crawled stays set and pump() takes the slot for busy, so no new
    // page can replace the run while it is still calling.
    Slot* self = &slot;
    // From the event loop, never inside the page run's own call, so the run can go.
    QTimer::singleShot(0, &m_context, [this, self] {
        self->run.reset();
        self->crawled.reset();
        pump();
    });
}

void CrawlRun::timedOut(Slot& slot) {
    // Nothing to end if the slot has been emptied in the meantime.
    if (!slot.crawled || !slot.run)
        return;
    // The run is stopped before the page is ended below, so that it does not go on to report an
    // end of its own.
    slot.run->stop();
    slot.save.cancel();
    complain(slot.crawled->address,
             "timed out after " + std::to_string(m_request.timeoutSeconds) + " s");
    endPage(slot, true);
}

void CrawlRun::print(const std::string& line) {
    // The progress line is cleared first and drawn again after the flush, so that it does not mix
    // with results on a terminal.
    m_status.clear();
    m_out << line << '\n';
    m_out.flush();
    drawProgress();
}

void CrawlRun::complain(const std::string& page, const std::string& message) {
    // Callers may pass on a reason that is empty; that shows nothing. An empty page, on the other
    // hand, means the message is about the whole crawl.
    if (message.empty())
        return;
    m_status.complain(page, message);
    drawProgress();
}

void CrawlRun::drawProgress() {
    if (!m_showProgress || m_finished)
        return;
    crawl::CrawlCounts counts;
    try {
        counts = m_queue->counts();
    } catch (const crawl::QueueError&) {
        return; // told when the crawl stops for it
    }
    // Pages done and queued are the queue's figures, while items found and saved are counted by
    // this run itself.
    std::string text = "pages done: " + std::to_string(counts.done) +
                       ", queued: " + std::to_string(counts.queued) +
                       ", items found: " + std::to_string(m_found);
    if (m_options.save)
        text += ", saved: " + std::to_string(m_saved);
    m_status.show(text);
}

void CrawlRun::finish(int code) {
    if (m_finished)
        return;
    // Set before EndRun(), so that whatever still comes in meanwhile finds the crawl finished:
    // pump(), asking(), stop() and drawProgress() all return at once.
    m_finished = true;
    m_wake.stop();
    EndRun(m_slots, m_status, m_out, m_err, code);
}

} // namespace pg::cli
