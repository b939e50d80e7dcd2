#pragma once

#include <QLoggingCategory>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace pg::app {

// Runs one event handler. A failure inside it ends that handler only: the user sees nothing
// and the program goes on; the log (category "pagegleaner.app") says what happened, at warning
// level.
template <class Handler> void Guarded(const char* where, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        qCWarning(lcApp) << where << "failed:" << e.what();
    }
}

} // namespace pg::app
