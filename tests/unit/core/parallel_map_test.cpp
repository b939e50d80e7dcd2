#include "core/background_job.h"
#include "core/parallel_map.h"

#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

using pg::core::ParallelMap;

TEST(ParallelMap, resultsComeBackInInputOrderWithFailuresInPlace) {
    std::atomic<int> atOnce{0}, most{0};
    const auto results = ParallelMap<int>(40, 6, [&](size_t i) {
        const int now = ++atOnce;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        // The first two wait for each other: they can meet only if items run side by side.
        // The limit only stops a broken map.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (i < 2 && most.load() < 2 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(40 - i));
        --atOnce;
        if (i % 7 == 3)
            throw std::runtime_error("item " + std::to_string(i));
        return static_cast<int>(i) * 2;
    });
    ASSERT_EQ(results.size(), 40u);
    for (size_t i = 0; i < results.size(); ++i) {
        if (i % 7 == 3) {
            EXPECT_FALSE(results[i].value);
            EXPECT_EQ(results[i].error, "item " + std::to_string(i));
        } else {
            EXPECT_EQ(results[i].value, static_cast<int>(i) * 2);
        }
    }
    EXPECT_LE(most.load(), 6);
    EXPECT_GE(most.load(), 2) << "items run side by side";
    EXPECT_TRUE(ParallelMap<int>(0, 6, [](size_t) { return 1; }).empty());
}

TEST(ParallelMap, aStopStartsNoFurtherItemAndMarksTheRestCancelled) {
    std::stop_source stop;
    const auto results = ParallelMap<int>(
        10, 1,
        [&](size_t i) {
            if (i == 2)
                stop.request_stop();
            return static_cast<int>(i);
        },
        stop.get_token());
    EXPECT_EQ(results[2].value, 2);
    for (size_t i = 3; i < results.size(); ++i) {
        EXPECT_FALSE(results[i].value);
        EXPECT_EQ(results[i].error, pg::core::kCancelledError);
    }
}

TEST(BackgroundJob, destroyingAJobCancelsItAndWaitsForIt) {
    std::atomic<bool> sawStop{false};
    {
        pg::core::BackgroundJob job;
        job.start([&](std::stop_token stop) {
            while (!stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = true;
        });
        EXPECT_TRUE(job.started());
    }
    EXPECT_TRUE(sawStop) << "the job ended before its owner did";
}

TEST(BackgroundJob, startingAgainEndsTheJobBeforeIt) {
    std::mutex mutex;
    std::vector<int> order;
    pg::core::BackgroundJob job;
    job.start([&](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard lock(mutex);
        order.push_back(1);
    });
    job.start([&](std::stop_token) {
        std::lock_guard lock(mutex);
        order.push_back(2);
    });
    job.cancelAndWait();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
