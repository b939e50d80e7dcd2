/*
 * Runs two timers for a load: m_watch polls the document until end(), and m_grace, started by what
 * documentSeen() learns, calls m_graceOver. The grace only calls back; a load is closed by end(),
 * whose first call returns true.
 */
#include "browser/load_watcher.h"

namespace pg::browser {

LoadWatcher::LoadWatcher(const core::Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock) {
    m_grace.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, [this] {
        if (m_graceOver)
            m_graceOver();
    });
    m_watch.setInterval(250);
    connect(&m_watch, &QTimer::timeout, this, [this] {
        if (m_askDocument)
            m_askDocument();
    });
}

void LoadWatcher::begin() {
    m_ended = false;
    m_documentArrived = m_documentParsed = false;
    m_startedAtMs = m_clock.nowMs();
    m_grace.stop();
    m_watch.start();
}

void LoadWatcher::documentSeen(double startedAtMs, bool parsed) {
    // A load begun at 10000 accepts a document dated 9750 but not one dated 9749.
    if (m_ended || startedAtMs + kClockSlackMs < static_cast<double>(m_startedAtMs))
        return;
    if (parsed) {
        if (!m_documentParsed) {
            m_documentParsed = true;
            // Replaces a longer wait already running: by default, 30000 ms gives way to 10000 ms
            // from here.
            m_grace.start(m_graceMs);
        }
    } else if (!m_documentArrived) {
        // Its parse may be stuck behind a style sheet or script that never comes.
        m_documentArrived = true;
        m_grace.start(kStuckParseFactor * m_graceMs);
    }
}

bool LoadWatcher::end() {
    m_grace.stop();
    m_watch.stop();
    if (m_ended)
        return false;
    m_ended = true;
    return true;
}

} // namespace pg::browser
