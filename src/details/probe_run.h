#pragma once

// Probes a report's items off the window's thread and hands each one's details to the owner's
// thread as they come. A new run ends the one before it without waiting for it, so the window
// never stops to let old probes finish; nothing of an ended run arrives after it ended.

#include "core/background_job.h"
#include "details/picture_details.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace pg::details {

class ProbeRun {
public:
    using Arrived = std::function<void(size_t index, const PictureDetails& details)>;

    explicit ProbeRun(core::Post post) : m_post(std::move(post)) {}
    // Stops every run and waits for them: nothing they use may outlive the owner.
    ~ProbeRun();
    ProbeRun(const ProbeRun&) = delete;
    ProbeRun& operator=(const ProbeRun&) = delete;

    // Probes the addresses; `arrived` and then `finished` run on the owner's thread.
    void start(std::vector<std::string> addresses, ProbeServices services, Arrived arrived,
               std::function<void()> finished);
    // Ends the current run; it reports nothing more.
    void cancel();
    bool running() const { return m_running; }

private:
    struct Job {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void retire();

    core::Post m_post;
    std::shared_ptr<unsigned> m_generation = std::make_shared<unsigned>(0); // owner's thread only
    bool m_running = false;
    std::vector<Job> m_jobs; // the current one last; the others stopped, maybe not ended yet
};

} // namespace pg::details
