#pragma once

#include <functional>

class QObject;

namespace pg::platform {

// Makes SIGTERM (a logout, `kill`) and SIGINT (Ctrl+C) call `handler` with the signal's number
// on the thread of `context`'s event loop, where it may close windows and cancel work. The
// handler lives as long as `context`. One handler per program.
void OnTerminationSignals(QObject* context, std::function<void(int signal)> handler);

} // namespace pg::platform
