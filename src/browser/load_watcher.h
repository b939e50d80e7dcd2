#pragma once

// When a load counts as complete. A page counts as loaded when the browser says so, or a grace
// period after its document has been parsed: one stalled picture does not sink a page whose
// document is there. A document whose parse is itself held up (behind a style sheet or script
// that never comes) counts as loaded, as it stands, after a longer wait. While a load runs,
// the watcher asks to hear about the shown document every quarter of a second.

#include "core/clock.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace pg::browser {

class LoadWatcher : public QObject {
public:
    explicit LoadWatcher(const core::Clock& clock, QObject* parent = nullptr);

    // Called at each tick while a load runs: ask the shown document, and hand the answer to
    // documentSeen.
    void setAskDocument(std::function<void()> ask) { m_askDocument = std::move(ask); }
    // Called once the grace after the document's parse has passed.
    void setGraceOver(std::function<void()> over) { m_graceOver = std::move(over); }
    // How long, after its document is parsed, a page may wait for the rest.
    void setGrace(int ms) { m_graceMs = ms; }

    // A load starts now.
    void begin();
    // What the shown document says: when it began to load (ms since 1970, as the page's clock
    // counts) and whether it has been parsed. A document older than the load is the one being
    // left, and is passed over.
    void documentSeen(double startedAtMs, bool parsed);
    // The load ends; false when it had ended already.
    bool end();
    bool ended() const { return m_ended; }
    // Whether a grace is counting down: the load counts as complete when it is over.
    bool graceRunning() const { return m_grace.isActive(); }

private:
    static constexpr int kStuckParseFactor = 3;
    static constexpr std::int64_t kClockSlackMs = 250;

    const core::Clock& m_clock;
    std::function<void()> m_askDocument;
    std::function<void()> m_graceOver;
    int m_graceMs = 10000;
    std::int64_t m_startedAtMs = 0;
    bool m_ended = false;
    bool m_documentArrived = false, m_documentParsed = false;
    QTimer m_grace;
    QTimer m_watch;
};

} // namespace pg::browser
