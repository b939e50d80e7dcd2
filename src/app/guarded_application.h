#pragma once

#include <QApplication>

namespace pg::app {

// The application object. A failure that escapes an event handler ends there, silently: Qt
// never sees an exception, and the user never sees an error box.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace pg::app
