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

// Runs pagegleaner-cli with its arguments (without the program name). Returns the exit code:
// 0 success, 1 a file or page that cannot be read, 2 bad use.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err, const ExtractRunner& extract = {});

} // namespace pg::cli
