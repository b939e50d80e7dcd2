/*
 * Runs queued jobs one at a time on a worker thread and posts their progress and outcomes to the
 * owner's thread. The mutex guards the queue, the running job's stop source and the generation.
 * Each job carries the generation it was queued under; cancel() raises the number, so calls
 * already posted for older jobs do nothing when their turn comes.
 */
#include "save/saver.h"

#include "platform/file_io.h"

namespace pg::save {

Saver::Saver(SaverServices services)
    : m_services(std::move(services)), m_lifeline(this), m_watch(m_lifeline.watch()) {
    // Started in the body, when all members exist, since work() uses them at once.
    m_worker.start([this](std::stop_token stop) { work(stop); });
}

Saver::~Saver() {
    {
        std::lock_guard lock(m_mutex);
        // Needed for the worker to end: the wait in work() returns true for a queue that is not
        // empty, even after a stop request. The lock is released before the wait below, as the
        // worker needs it to finish.
        m_queue.clear();
        m_running.request_stop();
    }
    m_worker.cancelAndWait();
    // Only now: until the worker and its pool have ended they copy the watch in report().
    m_lifeline.end();
}

void Saver::enqueue(SaveRequest request, Progress progress, Done done) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back({std::move(request), std::move(progress), std::move(done), m_generation});
    ++m_pending;
    m_wake.notify_one();
}

void Saver::cancel() {
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_queue.clear();
    m_running.request_stop();
    // The cancelled jobs' outcome calls are dropped, so they will not count themselves down. With
    // three jobs pending, a cancel gives 0 and the next request makes it 1.
    m_pending = 0;
}

void Saver::report(unsigned generation, std::function<void()> call) {
    m_services.post([this, alive = m_watch, generation, call = std::move(call)] {
        // Checked when the call runs, not when it is posted, as the Saver may end in between. It
        // must come before the lock, because the mutex belongs to the Saver.
        if (!alive.owner())
            return;
        {
            std::lock_guard lock(m_mutex);
            if (generation != m_generation)
                return;
        }
        // Runs after the lock is released: a callback may call enqueue() or cancel(), which take
        // the same mutex.
        call();
    });
}

void Saver::work(std::stop_token stop) {
    while (true) {
        Job job;
        std::stop_token jobStop;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return !m_queue.empty(); }))
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // A stop request cannot be taken back, so each job gets a new source. It is replaced
            // under the lock, so cancel() reaches the job that is current.
            m_running = std::stop_source();
            jobStop = m_running.get_token();
            if (job.generation != m_generation)
                continue;
        }
        // Runs without the lock, so enqueue() and cancel() do not wait for a download.
        std::vector<SaveOutcome> outcomes = run(job, jobStop);
        report(job.generation, [this, done = std::move(job.done), outcomes = std::move(outcomes)] {
            // Counted down before `done` runs, so a callback that asks pending() no longer finds
            // its own request in it.
            if (m_pending > 0)
                --m_pending;
            if (done)
                done(outcomes);
        });
    }
}

std::vector<SaveOutcome> Saver::run(const Job& job, std::stop_token stop) {
    BatchServices batch;
    batch.http = m_services.http;
    batch.policy = m_services.policy.limitedTo(job.request.reach);
    batch.policy.maxSaveBytes = job.request.maxBytes;
    batch.policy.kind = job.request.kind;
    batch.kind = job.request.saved;
    batch.foundIn = job.request.foundIn;
    batch.parallel = m_services.parallel;
    batch.perHost = m_services.perHost;
    batch.stop = stop;
    const unsigned generation = job.generation;
    const Progress progress = job.progress;
    auto tell = [this, generation, progress](long long done, long long total) {
        if (progress)
            report(generation, [progress, done, total] { progress(done, total); });
    };
    if (!job.request.single) {
        batch.progress = [&tell](size_t done, size_t total) {
            tell(static_cast<long long>(done), static_cast<long long>(total));
        };
        if (!job.request.names)
            return SaveBatch(job.request.addresses, job.request.folder, batch);
        return SaveBatch(job.request.addresses, *job.request.names,
                         platform::EnsureFolder(job.request.folder), batch);
    }
    std::vector<SaveOutcome> outcomes;
    // Bytes come in many small pieces; the bar hears of each thousandth only.
    long long lastShown = -1;
    for (const auto& address : job.request.addresses) {
        outcomes.push_back(SaveAddress(address, job.request.folder, batch,
                                       [&](long long received, long long total) {
                                           if (total <= 0)
                                               return;
                                           // Works in thousandths: of 5,000,000 bytes, 5,000 gives
                                           // 1 and is told, 9,999 still gives 1 and is not, 10,000
                                           // gives 2. An unknown total has returned above, which
                                           // also keeps zero out of the division.
                                           const long long shown = received * 1000 / total;
                                           if (shown != lastShown) {
                                               lastShown = shown;
                                               tell(received, total);
                                           }
                                       }));
    }
    return outcomes;
}

} // namespace pg::save
