#pragma once

#include "cli/terminal_text.h"

#include <ostream>
#include <string>
#include <vector>

namespace pg::cli {

// One address a line, each safe for a terminal.
inline void PrintLines(const std::vector<std::string>& lines, std::ostream& out) {
    for (const auto& line : lines)
        out << TerminalAddress(line) << '\n';
}

} // namespace pg::cli
