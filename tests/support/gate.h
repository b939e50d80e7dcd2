#pragma once

// Holds back whoever waits at it (a test server's handler, say) until the test opens it, and
// tells the test when someone has arrived. Destroying it opens it.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace pg::testing {

class Gate {
public:
    ~Gate() { open(); }

    void wait() {
        std::unique_lock lock(m_mutex);
        ++m_arrivals;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }

    // Whether someone arrived within the limit, which only stops a broken test.
    bool waitForArrival(std::chrono::seconds limit = std::chrono::seconds(60)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] { return m_arrivals > 0; });
    }

    // For a test that must keep its event loop running while it waits.
    bool arrived() {
        std::lock_guard lock(m_mutex);
        return m_arrivals > 0;
    }

    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrivals = 0;
    bool m_open = false;
};

} // namespace pg::testing
