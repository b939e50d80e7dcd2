#pragma once

// Sorts what the browser engine's helper processes write on standard error: the picture
// decoder's warnings ("libpng warning: …") are noise for the log, anything else is passed on
// as it came. Bytes arrive in pieces of any size; a piece that cannot start a noise line is
// passed on at once, so a half-written line is never held back.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pg::cli {

class NoiseSieve {
public:
    struct Sorted {
        std::string pass;               // to write on standard error as it is
        std::vector<std::string> noise; // whole lines, without their line break
    };

    // A noise line longer than this is cut there.
    static constexpr size_t kMaxLine = 64 * 1024;

    static bool IsNoise(std::string_view line);

    Sorted feed(std::string_view bytes);
    // What is held at the end, when no more comes.
    Sorted finish();

private:
    void endLine(Sorted& sorted);

    std::string m_held;      // the start of a line that may be noise
    bool m_passing = false;  // in a line being passed on
    bool m_dropping = false; // in the cut-off rest of a long noise line
};

} // namespace pg::cli
