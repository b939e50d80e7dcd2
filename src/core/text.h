#pragma once

// Byte rules shared by every subsystem. Text is UTF-8 in std::string; these rules touch only
// ASCII bytes, so they can never split or change a multi-byte character.

#include <string>
#include <string_view>
#include <vector>

namespace pg::core {

// Lower-cases "A" to "Z" only; every other byte stays as it is.
inline char AsciiLowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string AsciiLower(std::string_view text);
void AsciiLowerInPlace(std::string& text);

// Removes leading and trailing bytes of code 32 or less.
std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);

// Replaces every occurrence of `from` in one left-to-right pass over non-overlapping
// occurrences; text just produced is not looked at again. An empty `from` changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

bool Contains(std::string_view text, std::string_view part);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Splits on CR LF, LF or CR, the way a string list reads a text file.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace pg::core
