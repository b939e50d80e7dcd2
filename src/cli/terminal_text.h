#pragma once

// Text from pages goes to a terminal: nothing in it may drive the terminal or split a line.

#include <string>
#include <string_view>

namespace pg::cli {

// An address on one line: control bytes (below 32, and 127) percent-encoded.
std::string TerminalAddress(std::string_view address);

// Page text as it may be shown: terminal escape sequences (ESC, the C1 controls and what they
// introduce) dropped, and control bytes but line breaks and tabs removed.
std::string TerminalText(std::string_view text);

} // namespace pg::cli
