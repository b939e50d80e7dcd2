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

// The text with every "%XX" (two hex digits, either case) made the byte it stands for; a "%"
// that starts no such escape stays as it is.
inline std::string PercentDecoded(std::string_view text) {
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace pg::core
