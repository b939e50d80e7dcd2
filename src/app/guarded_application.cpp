#include "app/guarded_application.h"

#include "app/handler_guard.h"

namespace pg::app {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        qCWarning(lcApp) << "event handler failed:" << e.what();
    } catch (...) {
        // The outermost edge of the program: whatever was thrown, the user sees nothing.
        qCWarning(lcApp) << "event handler failed with an unknown exception";
    }
    return false;
}

} // namespace pg::app
