#pragma once

#include "cli/cli_args.h"

#include <iosfwd>

namespace pg::cli {

// Runs the pages of the request, one after the other, in one embedded browser engine without
// a window, each as the main window extracts, and prints each list (or the text) one entry a
// line. The exit code is the page's own for one page (1 when it cannot be loaded or its time
// is up); for more, as BatchTally says; 128 + the signal's number after SIGINT or SIGTERM.
// `showProgress`: keep a line of pages done and left on standard error.
int RunHeadlessExtraction(const ExtractRequest& request, std::ostream& out, std::ostream& err,
                          bool showProgress);

} // namespace pg::cli
