#pragma once

#include "cli/cli_args.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace pg::cli {

// Runs an extraction in the embedded browser; returns the exit code. Only a build with the
// browser has one.
using ExtractRunner =
    std::function<int(const ExtractRequest& request, std::ostream& out, std::ostream& err)>;

// Exit codes: success; a file, folder or page that cannot be read or written, or a page whose
// time is up (with many pages: none of them could be had); bad use; some items (style sheets,
// frames) or, with many pages, some pages could not be had.
inline constexpr int kSucceeded = 0;
inline constexpr int kCannotRead = 1;
inline constexpr int kBadUse = 2;
inline constexpr int kSomeItemsFailed = 3;

// Runs pagegleaner-cli with its arguments (without the program name). Returns the exit code.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const ExtractRunner& extract = {});

} // namespace pg::cli
