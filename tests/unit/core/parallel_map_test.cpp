#include "core/parallel_map.h"

#include <gtest/gtest.h>
#include <stdexcept>

using pg::core::ParallelMap;

TEST(ParallelMap, resultsComeBackInInputOrderWithFailuresInPlace) {
    std::atomic<int> atOnce{0}, most{0};
    int pumps = 0;
    const auto results = ParallelMap<int>(
        40, 6,
        [&](size_t i) {
            const int now = ++atOnce;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(40 - i));
            --atOnce;
            if (i % 7 == 3)
                throw std::runtime_error("item " + std::to_string(i));
            return static_cast<int>(i) * 2;
        },
        [&] { ++pumps; });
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
    EXPECT_GT(pumps, 0) << "the caller keeps running its pump while it waits";
    EXPECT_TRUE(ParallelMap<int>(0, 6, [](size_t) { return 1; }).empty());
}
