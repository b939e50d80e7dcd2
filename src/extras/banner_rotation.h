#pragma once

// Which banner page the banner strip loads at each rotation tick. Page W is shown at most once
// a run; page N is the everyday one; some ticks change nothing.

#include <functional>

namespace pg::extras {

enum class BannerStep { LoadPageN, LoadPageW, Keep };

class BannerRotation {
public:
    // `draw` gives a whole number from 0 to 99, each equally likely.
    explicit BannerRotation(std::function<int()> draw) : m_draw(std::move(draw)) {}

    // One tick: 66 to 99 loads page N; 19 to 65 loads page W the first time, page N after
    // that; 0 to 18 keeps the page on show.
    BannerStep next();

    bool pageWShown() const { return m_pageWShown; }

private:
    std::function<int()> m_draw;
    bool m_pageWShown = false;
};

// The program's draw: a fresh generator seeded from the clock at every call.
int DrawFromClock();

} // namespace pg::extras
