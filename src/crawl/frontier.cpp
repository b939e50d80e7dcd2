#include "crawl/frontier.h"

#include "crawl/crawl_address.h"

namespace pg::crawl {

CrawlFrontier::CrawlFrontier(CrawlLimits limits) : m_limits(std::move(limits)) {
    if (!m_limits.delay)
        m_limits.delay = [](const std::string&) { return std::chrono::milliseconds(0); };
}

bool CrawlFrontier::offer(const CrawlPage& page) {
    if (page.depth < 0 || page.depth > m_limits.maxDepth || m_seen.size() >= m_limits.maxKnown ||
        !m_seen.insert(page.address).second)
        return false;
    m_queue.push_back({page, HostOf(page.address)});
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
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        const std::string host = it->host;
        if (!mayStart(host, now))
            continue;
        CrawlPage page = it->page;
        m_queue.erase(it);
        ++m_runningOnHost[host];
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
    for (const Queued& queued : m_queue) {
        const std::string& host = queued.host;
        const auto running = m_runningOnHost.find(host);
        if (running != m_runningOnHost.end() && running->second >= m_limits.pagesPerHost)
            continue; // waits for a page of its host to end, not for a time
        const auto free = m_hostFreeAt.find(host);
        const auto at = free == m_hostFreeAt.end() ? CrawlClock::time_point{} : free->second;
        if (!soonest || at < *soonest)
            soonest = at;
    }
    return soonest;
}

void CrawlFrontier::finished(const CrawlPage& page) {
    const std::string host = HostOf(page.address);
    if (auto it = m_runningOnHost.find(host); it != m_runningOnHost.end() && it->second > 0)
        --it->second;
    if (m_running > 0)
        --m_running;
    ++m_done;
}

bool CrawlFrontier::over() const {
    return m_running == 0 && (m_queue.empty() || full());
}

} // namespace pg::crawl
