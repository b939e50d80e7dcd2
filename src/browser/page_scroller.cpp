/*
 * Scrolls a page through scripts, where each answer leads to the next move. start() runs the start
 * script, whose answer leads to step(); step() puts what the page found to the plan, then either
 * arms m_next for another step or calls finish(), which runs the restore script and reports.
 * start() and finish() both raise m_generation, so an answer to an earlier scroll is dropped.
 */
#include "browser/page_scroller.h"

#include "browser/page_scripts.h"

#include <QPointer>
#include <QVariantMap>
#include <QWebEnginePage>
#include <memory>
#include <utility>

namespace pg::browser {

namespace {

// How long past the scroll's own limit a page that does not answer is waited for.
constexpr int kUnansweredMs = 5000;

} // namespace

PageScroller::PageScroller(QWebEnginePage& page, const core::Clock& clock,
                           extract::ScrollLimits limits)
    : QObject(&page), m_page(page), m_clock(clock), m_limits(limits) {
    m_next.setSingleShot(true);
    m_next.setInterval(m_limits.stepMs);
    connect(&m_next, &QTimer::timeout, this, [this] { step(); });
    m_deadline.setSingleShot(true);
    // With maxMs at 20000 this fires 25000 ms after start(), even if no script ever answers.
    m_deadline.setInterval(m_limits.maxMs + kUnansweredMs);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(); });
}

void PageScroller::start(std::function<void()> done) {
    stop();
    m_done = std::move(done);
    m_plan.emplace(m_limits, m_clock.nowMs());
    m_deadline.start();

    const unsigned generation = ++m_generation;
    QPointer<PageScroller> self(this);
    m_page.runJavaScript(ScrollStartScript(), kScrollWorld, [self, generation](const QVariant&) {
        if (self && self->m_generation == generation && self->m_plan)
            self->step();
    });
}

void PageScroller::stop() {
    if (!m_plan)
        return;
    // Emptied before finish(), which would otherwise take the callback over and call it.
    m_done = nullptr;
    finish();
}

void PageScroller::step() {
    const unsigned generation = m_generation;
    QPointer<PageScroller> self(this);
    m_page.runJavaScript(
        ScrollStepScript(), kScrollWorld, [self, generation](const QVariant& answer) {
            if (!self || self->m_generation != generation || !self->m_plan)
                return;
            const QVariantMap found = answer.toMap();
            extract::ScrollStep step;
            step.height = found.value("height").toDouble();
            step.atEnd = found.value("atEnd").toBool();
            step.moved = found.value("moved").toBool();
            // A document that gave no answer has nothing to scroll.
            if (found.isEmpty() || !self->m_plan->goOn(step, self->m_clock.nowMs()))
                return self->finish();
            self->m_next.start();
        });
}

void PageScroller::finish() {
    ++m_generation;
    m_plan.reset();
    m_next.stop();
    m_deadline.stop();

    // Done when the reader is back, or when the page has not answered that in time.
    auto done = std::make_shared<std::function<void()>>(std::move(m_done));
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    m_done = nullptr;
    // The restore answer and the timer share one function; whichever comes first swaps it for
    // null, so the other finds nothing to call. After stop() it is empty from the start.
    auto once = [done] {
        if (auto call = std::exchange(*done, nullptr))
            call();
    };
    QPointer<PageScroller> self(this);
    m_page.runJavaScript(ScrollRestoreScript(), kScrollWorld, [self, once](const QVariant&) {
        if (self)
            once();
    });
    QTimer::singleShot(kUnansweredMs, this, once);
}

} // namespace pg::browser
