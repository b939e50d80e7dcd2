#pragma once

// Servers that answered "busy" (429 Too Many Requests, 503 Service Unavailable): a request is
// tried again after the wait the answer asked for (Retry-After, at most two minutes) or after
// 1, 2, then 4 seconds, three times at the most, and meanwhile no other request of the client
// goes to that host. Waits end at once when the request is stopped.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace pg::platform {

// Whether an HTTP status says the server is busy, not that the request was wrong.
constexpr bool IsBusyStatus(long status) {
    return status == 429 || status == 503;
}

class BusyHosts {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMaxRetries = 3;
    static constexpr std::chrono::seconds kMaxWait{120};

    // How long to wait before retry number `retry` (1 to kMaxRetries): what the server asked
    // for, at most kMaxWait, or 1, 2, then 4 seconds when it asked for nothing.
    static std::chrono::milliseconds WaitBefore(int retry,
                                                std::optional<std::chrono::seconds> asked);

    // Waits while the host is held; false when `stop` came first.
    bool waitFor(const std::string& host, std::stop_token stop);
    // Holds the host for `wait` from now (a longer hold already there stays).
    void hold(const std::string& host, std::chrono::milliseconds wait);

private:
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::map<std::string, Clock::time_point> m_heldUntil;
};

} // namespace pg::platform
