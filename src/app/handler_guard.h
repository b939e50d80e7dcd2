#pragma once

#include "platform/guarded.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

namespace pg::app {

// Runs one event handler of the main window, logged under "pagegleaner.app" when it fails.
template <class Handler> void Guarded(const char* where, Handler&& handler) {
    platform::Guarded(lcApp(), where, std::forward<Handler>(handler));
}

} // namespace pg::app
