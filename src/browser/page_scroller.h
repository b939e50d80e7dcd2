#pragma once

// Scrolls a page to its end a screen at a time, waiting between screens for what the page
// loads as the reader nears its bottom, until ScrollPlan says it is done; then puts the
// reader back where they were. It runs on timers and the page's answers, never a nested
// event loop, so the window stays answerable throughout.

#include "core/clock.h"
#include "extract/scroll_plan.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QWebEnginePage;

namespace pg::browser {

class PageScroller : public QObject {
public:
    explicit PageScroller(QWebEnginePage& page, const core::Clock& clock = core::Clock::system(),
                          extract::ScrollLimits limits = {});

    // Starts scrolling; `done` is called once it has ended and the reader's place is back. A
    // scroll under way is ended first, without its `done`.
    void start(std::function<void()> done);
    // Ends the scroll under way and puts the reader back; its `done` is not called.
    void stop();
    bool running() const { return m_plan.has_value(); }

private:
    void step();
    void finish();

    QWebEnginePage& m_page;
    const core::Clock& m_clock;
    extract::ScrollLimits m_limits;
    std::optional<extract::ScrollPlan> m_plan;
    std::function<void()> m_done;
    unsigned m_generation = 0;
    QTimer m_next;     // the next screen
    QTimer m_deadline; // a page that stops answering ends the scroll all the same
};

} // namespace pg::browser
