#pragma once

// The pages a crawl has still to visit and those it has visited, and when the next one may
// start: each page once, no deeper than asked, no more pages than asked, at most a few pages
// of one host at a time, with a pause between two requests to one host.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace pg::crawl {

using CrawlClock = std::chrono::steady_clock;

// Links from a start page that a crawl follows at the most.
inline constexpr int kMaxCrawlDepth = 50;

struct CrawlPage {
    std::string address; // normalised
    int depth = 0;       // links from a start page
};

struct CrawlLimits {
    int maxDepth = 1;
    size_t maxPages = 500;
    size_t pagesPerHost = 2;
    // Addresses known (queued, running or done) at the most: a site that links without end
    // cannot make the crawl's memory grow without end.
    size_t maxKnown = 1'000'000;
    // The pause between the starts of two pages of one host.
    std::function<std::chrono::milliseconds(const std::string& host)> delay;
};

class CrawlFrontier {
public:
    explicit CrawlFrontier(CrawlLimits limits);

    // Queues a page not seen before and not deeper than the limit, while fewer than maxKnown
    // are known; whether it was queued.
    bool offer(const CrawlPage& page);
    // A page visited in an earlier run, before the pages are offered: never queued again, and
    // it counts.
    void markDone(const std::string& address);

    // The next page that may start now, in the order pages were queued, or nothing.
    std::optional<CrawlPage> take(CrawlClock::time_point now);
    // When take() may give a page that it cannot give now, if ever.
    std::optional<CrawlClock::time_point> nextStart() const;
    // No page of the host starts before `until` (a later start already set stays): its server
    // said it was busy.
    void holdHost(const std::string& host, CrawlClock::time_point until);
    // A page taken has ended, however it went.
    void finished(const CrawlPage& page);

    // Whether the crawl is over: nothing running, and nothing more may start.
    bool over() const;
    size_t running() const { return m_running; }
    size_t done() const { return m_done; }
    size_t queued() const { return m_queued; }

private:
    bool full() const { return m_done + m_running >= m_limits.maxPages; }
    bool mayStart(const std::string& host, CrawlClock::time_point now) const;

    CrawlLimits m_limits;
    struct Queued {
        CrawlPage page;
        uint64_t order = 0; // when it was queued
    };
    // Pages wait in a queue of their host; the hosts whose first page may be next are ordered
    // by when that page was queued, so taking a page looks at hosts, never at every page.
    std::map<std::string, std::deque<Queued>> m_queues;
    std::set<std::pair<uint64_t, std::string>> m_heads; // (order of its first page, host)
    uint64_t m_nextOrder = 0;
    size_t m_queued = 0;
    std::set<std::string> m_seen; // queued, running or done
    std::map<std::string, size_t> m_runningOnHost;
    std::map<std::string, CrawlClock::time_point> m_hostFreeAt;
    size_t m_running = 0;
    size_t m_done = 0;
};

} // namespace pg::crawl
