#pragma once

// Work off the owner's thread of which only the newest answer matters: the pages open in
// other browsers, a preview. A new job tells the older ones to stop and does not wait for
// them; only the newest job's answer is handed on, on the owner's thread; ending the runner
// stops every job and waits for it, and no answer comes after that.

#include "core/background_job.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <stop_token>
#include <thread>

namespace pg::core {

class LatestOnly {
public:
    explicit LatestOnly(Post post) : m_post(std::move(post)), m_state(std::make_shared<State>()) {}
    ~LatestOnly() {
        m_state.reset();
        for (auto& worker : m_workers)
            worker.thread.request_stop();
        m_workers.clear(); // each jthread joins as it goes
    }
    LatestOnly(const LatestOnly&) = delete;
    LatestOnly& operator=(const LatestOnly&) = delete;

    // Runs `work` on a thread of its own; `done` gets its result on the owner's thread unless a
    // newer job was started meanwhile or the runner has ended. `work` must not throw: it turns
    // its failures into its result.
    template <class Result>
    void run(std::function<Result(std::stop_token)> work, std::function<void(Result&)> done) {
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            it->thread.request_stop();
            it = *it->finished ? m_workers.erase(it) : std::next(it);
        }
        const unsigned generation = ++m_state->generation;
        auto finished = std::make_shared<std::atomic<bool>>(false);
        // Everything the thread uses is copied here, on the owner's thread.
        std::weak_ptr<State> state = m_state;
        m_workers.push_back(
            {std::jthread([post = m_post, state, generation, finished, work = std::move(work),
                           done = std::move(done)](std::stop_token stop) {
                 auto result = std::make_shared<Result>(work(stop));
                 if (!stop.stop_requested()) {
                     post([state, generation, done, result] {
                         const auto alive = state.lock();
                         if (alive && alive->generation == generation)
                             done(*result);
                     });
                 }
                 *finished = true;
             }),
             finished});
    }

    // No answer of a job started so far is handed on; the jobs are told to stop.
    void supersede() {
        ++m_state->generation;
        for (auto& worker : m_workers)
            worker.thread.request_stop();
    }

private:
    struct State {
        unsigned generation = 0; // owner's thread only
    };
    struct Worker {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    Post m_post;
    std::shared_ptr<State> m_state;
    std::list<Worker> m_workers;
};

} // namespace pg::core
