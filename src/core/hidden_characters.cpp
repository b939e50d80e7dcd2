#include "core/hidden_characters.h"

#include "core/percent_encoding.h"

#include <array>
#include <utility>

namespace pg::core {

namespace {

// Category Cf of Unicode 15, and U+2028/U+2029, as closed ranges.
constexpr std::array<std::pair<char32_t, char32_t>, 22> kInvisible = {{
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F}, {0x0080, 0x009F}, // C1 controls, shown as nothing either
}};

// The code point of the UTF-8 sequence at `text[i]` and its length; length 0 for a byte that
// starts no valid sequence (stray, overlong, surrogate, beyond U+10FFFF).
std::pair<char32_t, size_t> DecodeAt(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80)
        return {lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return {0, 0};
    }
    if (i + length > text.size())
        return {0, 0};
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0, 0};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return {0, 0};
    return {cp, length};
}

// Whether a code point is a format character (Unicode category Cf) or a line or paragraph
// separator.
bool IsInvisibleFormat(char32_t codePoint) {
    for (const auto& [first, last] : kInvisible) {
        if (codePoint >= first && codePoint <= last)
            return true;
    }
    return false;
}

} // namespace

std::string ReplaceHidden(std::string_view text,
                          const std::function<std::string(std::string_view)>& replacement) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto [cp, length] = DecodeAt(text, i);
        if (length == 0 || cp < 0x20 || cp == 0x7F) {
            out += replacement(text.substr(i, 1));
            ++i;
        } else if (IsInvisibleFormat(cp)) {
            out += replacement(text.substr(i, length));
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string HiddenShownEncoded(std::string_view text) {
    return ReplaceHidden(text, [](std::string_view bytes) {
        return PercentEncodeIf(bytes, [](unsigned char) { return true; });
    });
}

} // namespace pg::core
