#pragma once

// Characters that do not show as themselves: control bytes, bytes that are no UTF-8, and
// Unicode's invisible format characters (bidirectional overrides and isolates, zero-width
// marks and the like) with the line and paragraph separators. A text that holds them can
// show as something else ("rtl\u202Egnp.sh" shows as "rtlhs.png"), so the program shows
// such text only with them replaced.

#include <functional>
#include <string>
#include <string_view>

namespace pg::core {

// Whether a code point is a format character (Unicode category Cf) or a line or paragraph
// separator.
bool IsInvisibleFormat(char32_t codePoint);

// The text with every hidden character replaced by what `replacement` gives for its bytes
// (one byte for a control or an invalid byte, the whole UTF-8 sequence for a format
// character). Tab, line feed and carriage return count as controls.
std::string ReplaceHidden(std::string_view text,
                          const std::function<std::string(std::string_view)>& replacement);

// Whether the text holds a hidden character.
bool HasHidden(std::string_view text);

} // namespace pg::core
