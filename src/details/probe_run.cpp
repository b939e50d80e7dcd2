/*
 * Runs ProbePictures on a background thread and posts its results to the owner's thread. Each run
 * carries the generation number it began with, and a posted call does nothing once the counter has
 * moved on or is gone.
 */
#include "details/probe_run.h"

namespace pg::details {

ProbeRun::~ProbeRun() {
    // Asking all of them to stop before joining lets them wind down together instead of one after
    // another.
    for (auto& job : m_jobs)
        job.thread.request_stop();
    m_jobs.clear(); // joins
}

void ProbeRun::retire() {
    for (auto& job : m_jobs)
        job.thread.request_stop();
    // Those that have ended are joined at once; the rest stay until they have.
    std::erase_if(m_jobs, [](const Job& job) { return job.done->load(); });
}

void ProbeRun::cancel() {
    // Makes calls already posted but not yet run stale too, which stopping the thread alone would
    // not do.
    ++*m_generation;
    m_running = false;
    retire();
}

void ProbeRun::start(std::vector<std::string> addresses, ProbeServices services, Arrived arrived,
                     std::function<void()> finished) {
    cancel();
    m_running = true;
    const unsigned generation = *m_generation;
    // The generation counter is read on the owner's thread only, in the posted calls.
    const std::weak_ptr<unsigned> current = m_generation;
    // Shared, because the Job may move inside the vector while its thread runs.
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto isCurrent = [current, generation] {
        const auto now = current.lock();
        return now && *now == generation;
    };
    m_jobs.push_back(
        Job{std::jthread([this, addresses = std::move(addresses), services = std::move(services),
                          arrived = std::move(arrived), finished = std::move(finished), done,
                          isCurrent, post = m_post](std::stop_token stop) mutable {
                services.stop = stop;
                ProbePictures(addresses, services, [&](size_t i, const PictureDetails& details) {
                    post([arrived, isCurrent, i, details] {
                        if (isCurrent())
                            arrived(i, details);
                    });
                });
                post([this, finished, isCurrent] {
                    if (!isCurrent())
                        return;
                    // Cleared before `finished` runs, so that a new start() made from there keeps
                    // its own true.
                    m_running = false;
                    finished();
                });
                // Set last, so that retire() joins only threads with nothing left to do.
                done->store(true);
            }),
            done});
}

} // namespace pg::details
