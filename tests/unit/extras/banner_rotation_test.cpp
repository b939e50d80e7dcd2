#include "extras/banner_rotation.h"

#include <gtest/gtest.h>
#include <vector>

using pg::extras::BannerRotation;
using pg::extras::BannerStep;

TEST(BannerRotation, eachRangeOfTheDraw) {
    struct Case {
        std::vector<int> draws;
        std::vector<BannerStep> steps;
    };
    using S = BannerStep;
    const Case cases[] = {
        {{99, 66}, {S::LoadPageN, S::LoadPageN}},
        {{0, 18}, {S::Keep, S::Keep}},
        {{65, 19, 40}, {S::LoadPageW, S::LoadPageN, S::LoadPageN}}, // page W once a run
        {{10, 66, 19, 65}, {S::Keep, S::LoadPageN, S::LoadPageW, S::LoadPageN}},
    };
    for (const auto& c : cases) {
        size_t at = 0;
        BannerRotation rotation([&] { return c.draws.at(at++); });
        std::vector<BannerStep> steps;
        for (size_t i = 0; i < c.draws.size(); ++i)
            steps.push_back(rotation.next());
        EXPECT_EQ(steps, c.steps) << "first draw " << c.draws.front();
    }
}
