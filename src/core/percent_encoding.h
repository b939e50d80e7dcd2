#pragma once

// Percent-encoding ("%E7" for the byte E7), the one way every address, path and shown text
// of the program writes the bytes it may not hold as they are.

#include <string>
#include <string_view>

namespace pg::core {

// Appends "%XX" (capital hex digits) for the byte.
inline void AppendPercentEscape(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// The text with every byte for which `encode(byte)` is true written as "%XX".
template <class Predicate> std::string PercentEncodeIf(std::string_view text, Predicate encode) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (encode(c))
            AppendPercentEscape(out, c);
        else
            out += ch;
    }
    return out;
}

// Letters, digits and "-._~" (RFC 3986's unreserved bytes) and "/": what a path keeps.
inline bool IsPlainPathByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace pg::core
