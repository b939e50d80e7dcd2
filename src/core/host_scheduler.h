#pragma once

// Hands out work items to a pool of threads in list order, as far as a cap on the items of
// one host under way at once allows, so no server gets more than its share of connections.

#include <condition_variable>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

namespace pg::core {

class HostScheduler {
public:
    HostScheduler(const std::vector<std::string>& hosts, int perHost)
        : m_hosts(hosts), m_perHost(perHost), m_taken(hosts.size(), false) {}

    // The index of the next item to work on, or hosts.size() when none is left. Once `stop`
    // is requested the cap no longer holds, so the rest are handed out at once to be dropped.
    size_t take(const std::stop_token& stop) {
        std::unique_lock lock(m_mutex);
        while (true) {
            bool pending = false;
            for (size_t i = m_first; i < m_hosts.size(); ++i) {
                if (m_taken[i])
                    continue;
                pending = true;
                if (stop.stop_requested() || m_busy[m_hosts[i]] < m_perHost) {
                    m_taken[i] = true;
                    ++m_busy[m_hosts[i]];
                    while (m_first < m_taken.size() && m_taken[m_first])
                        ++m_first;
                    return i;
                }
            }
            if (!pending)
                return m_hosts.size();
            m_freed.wait(lock);
        }
    }

    // The item at `index` is finished: its host has room for another.
    void done(size_t index) {
        std::lock_guard lock(m_mutex);
        --m_busy[m_hosts[index]];
        m_freed.notify_all();
    }

private:
    const std::vector<std::string>& m_hosts;
    const int m_perHost;
    std::vector<bool> m_taken;
    size_t m_first = 0;
    std::map<std::string, int> m_busy;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};

} // namespace pg::core
