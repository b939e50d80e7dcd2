/*
 * Byte-wise helpers for lower-casing, trimming, replacing, comparing and splitting text. Trim and
 * AsciiLower return copies made through TrimView and AsciiLowerInPlace; the view TrimView returns
 * points into the caller's text and lives no longer than it.
 */
#include "core/text.h"

#include <algorithm>

namespace pg::core {

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    AsciiLowerInPlace(out);
    return out;
}

void AsciiLowerInPlace(std::string& text) {
    std::transform(text.begin(), text.end(), text.begin(), AsciiLowerChar);
}

namespace {
bool IsBlankByte(char c) {
    // Where char is signed, the bytes of multi-byte characters are negative and would count as
    // blank without the cast.
    return static_cast<unsigned char>(c) <= 32;
}
} // namespace

std::string_view TrimView(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && IsBlankByte(text[first]))
        ++first;
    size_t last = text.size();
    // Stopping at `first` makes an all-blank text an empty view.
    while (last > first && IsBlankByte(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string Trim(std::string_view text) {
    return std::string(TrimView(text));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` is found at every position without moving `pos`, so the loop below would
    // never end.
    if (from.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    // Searching on from `pos` skips what was matched: "aaa" with "aa" made "b" gives "ba".
    for (size_t hit = text.find(from); hit != std::string_view::npos; hit = text.find(from, pos)) {
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (AsciiLowerChar(text[i]) != AsciiLowerChar(prefix[i]))
            return false;
    }
    return true;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A closing line break adds no empty last line, but blank lines inside stay: "a\n\nb\n" gives
    // "a", "" and "b".
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

} // namespace pg::core
