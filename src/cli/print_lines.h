#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pg::cli {

// One entry a line.
inline void PrintLines(const std::vector<std::string>& lines, std::ostream& out) {
    for (const auto& line : lines)
        out << line << '\n';
}

} // namespace pg::cli
