#pragma once

// The browser pages a command-line run keeps at work at once, and how a run ends. Each slot is
// a struct with a QTimer `deadline`, which ends its page after the run's time limit.

#include "cli/status_line.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace pg::cli {

// How many pages a run loads at once: --jobs, else twice the cores, from 4 to 8. A page mostly
// waits for its servers. Measured with bench/batch_extract_bench on 1 and 2 cores at 0, 20 and
// 100 ms an answer, 4 pages at once were never more than 28% behind the fastest number (on one
// core with an instant server), and 30 to 60% ahead of one page a core at 100 ms; 8 won only
// at 100 ms, by 7%, and lost up to a fifth without delay. More than 8 was not measured, and each
// page costs the engine some 50 MB.
inline size_t PagesAtOnce(int jobs) {
    if (jobs > 0)
        return static_cast<size_t>(jobs);
    return std::clamp<size_t>(2 * std::thread::hardware_concurrency(), 4, 8);
}

template <typename Slot>
std::vector<std::unique_ptr<Slot>> MakeSlots(size_t count, int timeoutSeconds, QObject* context,
                                             std::function<void(Slot&)> timedOut) {
    std::vector<std::unique_ptr<Slot>> made;
    for (size_t i = 0; i < count; ++i) {
        auto slot = std::make_unique<Slot>();
        slot->deadline.setSingleShot(true);
        slot->deadline.setInterval(std::chrono::seconds(timeoutSeconds));
        Slot* self = slot.get();
        QObject::connect(&slot->deadline, &QTimer::timeout, context,
                         [timedOut, self] { timedOut(*self); });
        made.push_back(std::move(slot));
    }
    return made;
}

// Ends a run: no page's time limit runs on, the progress line goes, everything printed is
// written out, and the event loop ends with the run's exit code.
template <typename Slot>
void EndRun(const std::vector<std::unique_ptr<Slot>>& pages, StatusLine& status, std::ostream& out,
            std::ostream& err, int code) {
    for (const auto& slot : pages)
        slot->deadline.stop();
    status.clear();
    out.flush();
    err.flush();
    QCoreApplication::exit(code);
}

} // namespace pg::cli
