#pragma once

// Runs independent pieces of work on a few threads and hands back their results in input
// order, so whoever applies them sees exactly what one-at-a-time work would have given.

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace pg::core {

template <class Result> struct Outcome {
    std::optional<Result> value; // empty when the work failed
    std::string error;
    // What the work threw, for a caller that tells failures apart by their type; empty for
    // work left out as cancelled.
    std::exception_ptr exception;
};

inline constexpr const char* kCancelledError = "cancelled";

// Blocks the calling thread (a worker, never a window's) until every item is done. Once
// `stop` is requested no further item starts; those left out fail as cancelled.
template <class Result>
std::vector<Outcome<Result>> ParallelMap(size_t count, int parallel,
                                         const std::function<Result(size_t)>& work,
                                         std::stop_token stop = {}) {
    std::vector<Outcome<Result>> results(count);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++) {
            if (stop.stop_requested()) {
                results[i].error = kCancelledError;
                continue;
            }
            try {
                results[i].value = work(i);
            } catch (const std::exception& e) {
                results[i].error = e.what();
                results[i].exception = std::current_exception();
            }
        }
    };
    const size_t threads = std::min<size_t>(count, static_cast<size_t>(std::max(1, parallel)));
    {
        std::vector<std::jthread> pool;
        for (size_t t = 0; t < threads; ++t)
            pool.emplace_back(worker);
    } // joined here
    return results;
}

} // namespace pg::core
