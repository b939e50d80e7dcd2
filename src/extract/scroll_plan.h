#pragma once

// When scrolling a page to its end, so that a gallery that loads more as the reader nears the
// bottom shows everything, goes on and when it stops: the page's height has not grown for a
// while at its end, enough screens were scrolled, or enough time passed.

#include <cstdint>

namespace pg::extract {

struct ScrollLimits {
    int quietMs = 2000;  // at the end, this long without growing
    int maxScreens = 50; // screens scrolled
    int maxMs = 60000;   // all told
    int stepMs = 250;    // between two screens, for the page to add what it loads
};

// What one screen's scroll found.
struct ScrollStep {
    double height = 0;  // the document's height, its scrolling container's included
    bool atEnd = false; // nothing left below
    bool moved = false; // the step scrolled (it had not reached the end yet)
};

class ScrollPlan {
public:
    ScrollPlan(ScrollLimits limits, std::int64_t startMs);
    // After a step, at `nowMs`: whether to scroll another screen.
    bool goOn(const ScrollStep& step, std::int64_t nowMs);
    int screens() const { return m_screens; }

private:
    ScrollLimits m_limits;
    std::int64_t m_startMs;
    std::int64_t m_grewMs;
    double m_height = -1;
    int m_screens = 0;
};

} // namespace pg::extract
