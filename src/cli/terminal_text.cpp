#include "cli/terminal_text.h"

#include "core/percent_encoding.h"

namespace pg::cli {

namespace {

constexpr char kEscape = '\x1B';

bool IsControl(unsigned char c) {
    return c < 32 || c == 127;
}

// Where the escape sequence that starts at `at` (an ESC) ends, one past its last byte.
size_t EscapeSequenceEnd(std::string_view text, size_t at) {
    size_t i = at + 1;
    if (i >= text.size())
        return i;
    const char kind = text[i++];
    if (kind == '[') { // CSI: parameters, then one final byte from @ to ~
        while (i < text.size() && !(text[i] >= '@' && text[i] <= '~'))
            ++i;
        return std::min(i + 1, text.size());
    }
    if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
        // OSC and the other strings: up to BEL or ESC backslash
        while (i < text.size()) {
            if (text[i] == '\a')
                return i + 1;
            if (text[i] == kEscape && i + 1 < text.size() && text[i + 1] == '\\')
                return i + 2;
            ++i;
        }
        return i;
    }
    return i; // a two-byte sequence
}

} // namespace

std::string TerminalAddress(std::string_view address) {
    return core::PercentEncodeIf(address, [](unsigned char c) { return IsControl(c); });
}

std::string TerminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == static_cast<unsigned char>(kEscape)) {
            i = EscapeSequenceEnd(text, i);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            i += 2; // a C1 control written in UTF-8 (CSI among them)
        } else if (IsControl(c) && c != '\n' && c != '\t') {
            ++i;
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace pg::cli
