#include "extract/scroll_plan.h"

#include <gtest/gtest.h>
#include <vector>

using pg::extract::ScrollPlan;
using pg::extract::ScrollStep;

namespace {

struct Step {
    long long atMs;
    ScrollStep found;
};

// How many steps a plan takes before it stops: the index of the step it said no after, or
// the number of steps when it never did.
size_t StepsTaken(const std::vector<Step>& steps) {
    ScrollPlan plan({}, 0);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!plan.goOn(steps[i].found, steps[i].atMs))
            return i;
    }
    return steps.size();
}

} // namespace

TEST(ScrollPlan, stopsWhenTheEndStaysStillOrTheLimitsAreReached) {
    // A page that grows twice, then stays still at its end: it stops 2 s after it last grew.
    EXPECT_EQ(StepsTaken({{250, {1000, false, true}},
                          {500, {2000, false, true}},
                          {750, {2000, true, false}},
                          {1000, {3000, true, false}},
                          {2500, {3000, true, false}},
                          {3000, {3000, true, false}},
                          {3250, {3000, true, false}}}),
              5u);
    // Away from the end it goes on, however long the height stays.
    std::vector<Step> long_;
    for (int i = 1; i <= 40; ++i)
        long_.push_back({i * 1000LL, {100000, false, true}});
    EXPECT_EQ(StepsTaken(long_), 40u);
    // 50 screens at the most.
    std::vector<Step> endless;
    for (int i = 1; i <= 60; ++i)
        endless.push_back({i * 10LL, {i * 1000.0, false, true}});
    EXPECT_EQ(StepsTaken(endless), 49u);
    // 60 s at the most, growing or not.
    EXPECT_EQ(StepsTaken({{30000, {1000, true, false}},
                          {59999, {2000, true, false}},
                          {60000, {3000, true, false}}}),
              2u);
}
