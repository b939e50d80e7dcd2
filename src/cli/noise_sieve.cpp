/*
 * Cuts the bytes at line breaks and passes a line on as soon as its start cannot be noise. Until
 * then the line waits in m_held; m_passing and m_dropping remember, across calls of feed, what
 * becomes of a line's remaining pieces. After the last piece, finish gives out what is still held.
 */
#include "cli/noise_sieve.h"

#include <array>

namespace pg::cli {

namespace {

constexpr std::array<std::string_view, 2> kNoiseStarts = {"libpng warning: ", "libpng error: "};

// Whether a line that starts so may still turn out to be noise.
bool MayBeNoise(std::string_view start) {
    for (const auto noise : kNoiseStarts) {
        // Compares only as much as both have: "lib" may still become noise, "lint" may not.
        const size_t n = std::min(start.size(), noise.size());
        if (start.substr(0, n) == noise.substr(0, n))
            return true;
    }
    return false;
}

} // namespace

bool NoiseSieve::IsNoise(std::string_view line) {
    for (const auto noise : kNoiseStarts) {
        if (line.starts_with(noise))
            return true;
    }
    return false;
}

void NoiseSieve::endLine(Sorted& sorted) {
    if (IsNoise(m_held))
        sorted.noise.push_back(std::move(m_held));
    else
        sorted.pass += m_held + '\n';
    m_held.clear();
}

NoiseSieve::Sorted NoiseSieve::feed(std::string_view bytes) {
    Sorted sorted;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view piece =
            bytes.substr(0, end == std::string_view::npos ? end : end + 1);
        bytes.remove_prefix(piece.size());
        const bool lineEnds = end != std::string_view::npos;
        if (m_passing || m_dropping) {
            if (m_passing)
                sorted.pass += piece;
            if (lineEnds)
                m_passing = m_dropping = false;
            continue;
        }
        // The line break is left out here; endLine puts it back for a line that passes.
        m_held += lineEnds ? piece.substr(0, piece.size() - 1) : piece;
        if (lineEnds) {
            endLine(sorted);
        } else if (!MayBeNoise(m_held)) {
            sorted.pass += m_held;
            // Emptied once passed on, or the same bytes would come out again at the line's end.
            m_held.clear();
            m_passing = true;
        } else if (m_held.size() > kMaxLine) {
            // A line held this long has matched a whole prefix, so it is noise: it is cut, and its
            // rest is dropped up to the line break.
            m_held.resize(kMaxLine);
            sorted.noise.push_back(std::move(m_held));
            m_held.clear();
            m_dropping = true;
        }
    }
    return sorted;
}

NoiseSieve::Sorted NoiseSieve::finish() {
    Sorted sorted;
    // A last line without a line break gets none added; a held "lib" is passed on.
    if (!m_held.empty()) {
        if (IsNoise(m_held))
            sorted.noise.push_back(std::move(m_held));
        else
            sorted.pass = std::move(m_held);
    }
    m_held.clear();
    m_passing = m_dropping = false;
    return sorted;
}

} // namespace pg::cli
