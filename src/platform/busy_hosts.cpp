#include "platform/busy_hosts.h"

#include <algorithm>

namespace pg::platform {

namespace {
// Hosts held at once at the most; past it the ones whose hold is over are forgotten.
constexpr size_t kMaxHeld = 10'000;
} // namespace

std::chrono::milliseconds BusyHosts::WaitBefore(int retry,
                                                std::optional<std::chrono::seconds> asked) {
    if (asked)
        return std::min<std::chrono::milliseconds>(std::max(*asked, std::chrono::seconds(0)),
                                                   kMaxWait);
    return std::chrono::seconds(1 << std::clamp(retry - 1, 0, kMaxRetries - 1));
}

bool BusyHosts::waitFor(const std::string& host, std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto held = m_heldUntil.find(host);
        if (held == m_heldUntil.end() || held->second <= Clock::now())
            return !stop.stop_requested();
        const auto until = held->second;
        m_changed.wait_until(lock, stop, until, [&] { return false; });
        if (stop.stop_requested())
            return false;
    }
}

void BusyHosts::hold(const std::string& host, std::chrono::milliseconds wait) {
    const auto until = Clock::now() + wait;
    std::lock_guard lock(m_mutex);
    if (m_heldUntil.size() >= kMaxHeld) {
        const auto now = Clock::now();
        std::erase_if(m_heldUntil, [now](const auto& entry) { return entry.second <= now; });
    }
    auto& held = m_heldUntil[host];
    held = std::max(held, until);
    m_changed.notify_all();
}

} // namespace pg::platform
