#include "extract/scroll_plan.h"

namespace pg::extract {

ScrollPlan::ScrollPlan(ScrollLimits limits, std::int64_t startMs)
    : m_limits(limits), m_startMs(startMs), m_grewMs(startMs) {}

bool ScrollPlan::goOn(const ScrollStep& step, std::int64_t nowMs) {
    if (step.height > m_height) {
        m_height = step.height;
        m_grewMs = nowMs;
    }
    m_screens += step.moved ? 1 : 0;
    if (m_screens >= m_limits.maxScreens || nowMs - m_startMs >= m_limits.maxMs)
        return false;
    // Away from the end there is more to scroll through, grown or not.
    return !step.atEnd || nowMs - m_grewMs < m_limits.quietMs;
}

} // namespace pg::extract
