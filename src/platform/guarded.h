#pragma once

// Runs one event handler of a window. A failure inside it ends that handler only: the user
// sees nothing and the program goes on; the log says what happened, at warning level, under
// the window's category.

#include <QLoggingCategory>
#include <exception>

namespace pg::platform {

template <class Handler>
void Guarded(const QLoggingCategory& category, const char* where, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        qCWarning(category) << where << "failed:" << e.what();
    }
}

} // namespace pg::platform
