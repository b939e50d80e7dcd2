#pragma once

// Long work off the window's thread. A job runs on a thread of its own; it hears of a cancel
// through its stop token and reports back through a Post, which runs a call on the thread
// that owns the job (the window's, or the command line's event loop).

#include <functional>
#include <stop_token>
#include <thread>

namespace pg::core {

// Queues a call to run later on the owner's thread. The program's one posts a queued Qt call;
// tests may run the call at once or keep it for later.
using Post = std::function<void(std::function<void()>)>;

class BackgroundJob {
public:
    BackgroundJob() = default;
    // Cancels the job and waits for it: nothing it touches may outlive its owner.
    ~BackgroundJob() { cancelAndWait(); }
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Starts `work` on a new thread; a job still running is cancelled and waited for first.
    void start(std::function<void(std::stop_token)> work) {
        cancelAndWait();
        m_thread = std::jthread(std::move(work));
    }

    void cancel() {
        if (m_thread.joinable())
            m_thread.request_stop();
    }

    void cancelAndWait() {
        if (m_thread.joinable()) {
            m_thread.request_stop();
            m_thread.join();
        }
    }

    // Whether a thread was started and has not been waited for yet.
    bool started() const { return m_thread.joinable(); }

private:
    std::jthread m_thread;
};

} // namespace pg::core
