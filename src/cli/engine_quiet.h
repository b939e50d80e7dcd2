#pragma once

// The browser engine says a lot on standard error while it starts (paths, the GL set-up, its
// switches). A command-line run that goes well prints nothing there: only the program's own
// messages and log categories ("pagegleaner.*") get through, unless `verbose`.

namespace pg::cli {

// Before the engine and the application object are made.
void QuietenEngine(bool verbose);

} // namespace pg::cli
