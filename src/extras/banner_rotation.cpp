/*
 * Turns each drawn number into a banner step, remembering only whether page W was already given.
 */
#include "extras/banner_rotation.h"

#include <chrono>
#include <random>

namespace pg::extras {

BannerStep BannerRotation::next() {
    const int draw = m_draw();
    if (draw > 65)
        return BannerStep::LoadPageN;
    // Once W was given, N's share of the draws rises from 34 to 81 in 100.
    if (draw > 18) {
        if (m_pageWShown)
            return BannerStep::LoadPageN;
        m_pageWShown = true;
        return BannerStep::LoadPageW;
    }
    return BannerStep::Keep;
}

int DrawFromClock() {
    std::mt19937 generator(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<int>(0, 99)(generator);
}

} // namespace pg::extras
