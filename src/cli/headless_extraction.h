#pragma once

#include "cli/cli_args.h"

#include <iosfwd>

namespace pg::cli {

// Loads the page in the embedded browser without a window, runs the kind's extraction as the
// main window does, and prints its list (or the text) one entry a line. 1 when the page cannot
// be loaded or the run's time is up; 128 + the signal's number after SIGINT or SIGTERM.
int RunHeadlessExtraction(const ExtractRequest& request, std::ostream& out, std::ostream& err);

} // namespace pg::cli
