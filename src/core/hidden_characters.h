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

// The text with every hidden character replaced by what `replacement` gives for its bytes
// (one byte for a control or an invalid byte, the whole UTF-8 sequence for a format
// character). Tab, line feed and carriage return count as controls.
std::string ReplaceHidden(std::string_view text,
                          const std::function<std::string(std::string_view)>& replacement);

// The text with every hidden character's bytes percent-encoded ("%E2%80%AE"): how an address
// or a file name is shown so that it shows what it is, on one row.
std::string HiddenShownEncoded(std::string_view text);

} // namespace pg::core
