#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pg::cli {

// Runs pagegleaner-cli with its arguments (without the program name). Returns the exit code:
// 0 success, 1 a file that cannot be read, 2 bad use.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
           std::ostream& err);

} // namespace pg::cli
