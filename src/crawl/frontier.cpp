/*
 * Picks the page that may start next within the limits on depth, pages and pauses. offer() puts a
 * page in its host's queue, take() walks the hosts by the age of their first page and moves one
 * page to running, and finished() moves it on to done. Each non-empty host queue has exactly one
 * entry in m_heads, carrying its first page's order, and offer() and take() must keep the two in
 * step.
 */
#include "crawl/frontier.h"

#include "platform/url_check.h"

namespace pg::crawl {

CrawlFrontier::CrawlFrontier(CrawlLimits limits) : m_limits(std::move(limits)) {
    if (!m_limits.delay)
        m_limits.delay = [](const std::string&) { return std::chrono::milliseconds(0); };
}

bool CrawlFrontier::offer(const CrawlPage& page) {
    // The insert comes last, so a page refused for its depth is not marked as seen and may still
    // be queued when offered again at a smaller depth.
    if (page.depth < 0 || page.depth > m_limits.maxDepth || m_seen.size() >= m_limits.maxKnown ||
        !m_seen.insert(page.address).second)
        return false;
    const std::string host = platform::UrlHost(page.address);
    auto& queue = m_queues[host];
    if (queue.empty())
        m_heads.emplace(m_nextOrder, host);
    queue.push_back({page, m_nextOrder++});
    ++m_queued;
    return true;
}

void CrawlFrontier::markDone(const std::string& address) {
    if (m_seen.insert(address).second)
        ++m_done;
}

bool CrawlFrontier::mayStart(const std::string& host, CrawlClock::time_point now) const {
    const auto running = m_runningOnHost.find(host);
    if (running != m_runningOnHost.end() && running->second >= m_limits.pagesPerHost)
        return false;
    const auto free = m_hostFreeAt.find(host);
    return free == m_hostFreeAt.end() || free->second <= now;
}

std::optional<CrawlPage> CrawlFrontier::take(CrawlClock::time_point now) {
    if (full())
        return std::nullopt;
    for (auto head = m_heads.begin(); head != m_heads.end(); ++head) {
        // A copy, because the entry is erased before the host is last used.
        const std::string host = head->second;
        if (!mayStart(host, now))
            continue;
        m_heads.erase(head);
        auto& queue = m_queues[host];
        CrawlPage page = std::move(queue.front().page);
        queue.pop_front();
        if (queue.empty())
            m_queues.erase(host);
        else
            m_heads.emplace(queue.front().order, host);
        --m_queued;
        ++m_runningOnHost[host];
        // This cannot cut a hold short: mayStart() has just found the host's earlier time, if any,
        // to be past.
        m_hostFreeAt[host] = now + m_limits.delay(host);
        ++m_running;
        return page;
    }
    return std::nullopt;
}

std::optional<CrawlClock::time_point> CrawlFrontier::nextStart() const {
    if (full())
        return std::nullopt;
    std::optional<CrawlClock::time_point> soonest;
    for (const auto& [order, host] : m_heads) {
        const auto running = m_runningOnHost.find(host);
        if (running != m_runningOnHost.end() && running->second >= m_limits.pagesPerHost)
            continue; // waits for a page of its host to end, not for a time
        const auto free = m_hostFreeAt.find(host);
        // A host with no time set gets the clock's epoch, which sorts before hosts that must wait.
        const auto at = free == m_hostFreeAt.end() ? CrawlClock::time_point{} : free->second;
        if (!soonest || at < *soonest)
            soonest = at;
    }
    return soonest;
}

void CrawlFrontier::holdHost(const std::string& host, CrawlClock::time_point until) {
    auto [free, added] = m_hostFreeAt.try_emplace(host, until);
    if (!added && free->second < until)
        free->second = until;
}

void CrawlFrontier::finished(const CrawlPage& page) {
    const std::string host = platform::UrlHost(page.address);
    if (auto it = m_runningOnHost.find(host); it != m_runningOnHost.end() && it->second > 0)
        --it->second;
    if (m_running > 0)
        --m_running;
    ++m_done;
}

bool CrawlFrontier::over() const {
    // Running pages count towards maxPages: with a limit of 500, 498 done and 2 running, nothing
    // more starts, but the crawl is over only once both have ended.
    return m_running == 0 && (m_queued == 0 || full());
}

} // namespace pg::crawl
