#pragma once

// Runs independent pieces of work on a few threads and hands back their results in input
// order, so whoever applies them sees exactly what one-at-a-time work would have given.
// While it waits, the calling thread runs `pump` now and then (the window uses it to stay
// responsive).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pg::core {

template <class Result> struct Outcome {
    std::optional<Result> value; // empty when the work failed
    std::string error;
};

template <class Result>
std::vector<Outcome<Result>> ParallelMap(size_t count, int parallel,
                                         const std::function<Result(size_t)>& work,
                                         const std::function<void()>& pump = {}) {
    std::vector<Outcome<Result>> results(count);
    if (count == 0)
        return results;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    size_t running = std::min<size_t>(count, static_cast<size_t>(std::max(1, parallel)));
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                results[i].value = work(i);
            } catch (const std::exception& e) {
                results[i].error = e.what();
            }
        }
        std::lock_guard lock(mutex);
        --running;
        finished.notify_all();
    };
    std::vector<std::thread> threads;
    for (size_t t = 0, n = running; t < n; ++t)
        threads.emplace_back(worker);
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(20));
            if (running > 0 && pump) {
                lock.unlock();
                pump();
                lock.lock();
            }
        }
    }
    for (auto& thread : threads)
        thread.join();
    return results;
}

} // namespace pg::core
