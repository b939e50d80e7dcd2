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

// What the browser engine needs before the application object exists: its context shared with
// the windows, and its sandbox switched off when (and only when) running as root, where
// Chromium will not start one.
void PrepareBrowserEngine();

// Makes SIGTERM (a logout) and SIGINT close `window` the way its close button does, so the
// settings are written before the program ends.
void CloseOnTerminationSignals(QWidget* window);

} // namespace pg::app
