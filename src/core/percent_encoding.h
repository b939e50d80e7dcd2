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

// The value of a hex digit of either case; -1 for any other byte.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Walks the text: `escape(byte)` for each "%XX" (two hex digits, either case), `plain(c)` for
// every other byte, a "%" that starts no such escape among them.
template <class Plain, class Escape>
void ForEachEscape(std::string_view text, Plain plain, Escape escape) {
    for (size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(text[i + 2]) : -1;
        if (low < 0) {
            plain(text[i]);
            continue;
        }
        escape(static_cast<unsigned char>(high * 16 + low));
        i += 2;
    }
}

// The text with every "%XX" made the byte it stands for; a "%" that starts no such escape stays
// as it is.
inline std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachEscape(
        text, [&](char c) { out += c; },
        [&](unsigned char byte) { out += static_cast<char>(byte); });
    return out;
}

// Letters, digits and "-._~": RFC 3986's unreserved bytes, which mean the same escaped or not.
inline bool IsUnreservedByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// One spelling for escapes that mean the same: "%7e" becomes "~", "%2f" becomes "%2F"; a "%"
// that starts no escape stays.
inline std::string NormalisePercentEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachEscape(
        text, [&](char c) { out += c; },
        [&](unsigned char byte) {
            if (IsUnreservedByte(byte))
                out += static_cast<char>(byte);
            else
                AppendPercentEscape(out, byte);
        });
    return out;
}

} // namespace pg::core
