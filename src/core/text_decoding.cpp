/*
 * Picks a character set for fetched bytes and converts them to UTF-8. DecodeFetchedText asks the
 * header first, then the text's own start, then tests for valid UTF-8, and falls back to GBK. Both
 * lookups go through NameAfter, which expects text already lowered, so the charset comparisons
 * here need lower-case names only.
 */
#include "core/text_decoding.h"

#include "core/encoding.h"
#include "core/text.h"

#include <cctype>

namespace pg::core {

namespace {

bool IsCharsetChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
           c == ':';
}

// The name that follows `key` (such as "charset=") in lowered text, without quotes.
std::string NameAfter(std::string_view lowered, std::string_view key) {
    const size_t at = lowered.find(key);
    if (at == std::string_view::npos)
        return {};
    size_t i = at + key.size();
    // Skips an opening quote, so `charset="GBK"`, once lowered, gives "gbk"; the closing quote
    // ends the name, being no charset character.
    while (i < lowered.size() && (lowered[i] == ' ' || lowered[i] == '"' || lowered[i] == '\''))
        ++i;
    size_t end = i;
    while (end < lowered.size() && IsCharsetChar(lowered[end]))
        ++end;
    return std::string(lowered.substr(i, end - i));
}

} // namespace

std::string CharsetOfContentType(std::string_view contentType) {
    return NameAfter(AsciiLower(contentType), "charset=");
}

std::string DeclaredCharsetOfText(std::string_view text) {
    const std::string head = AsciiLower(text.substr(0, 4096));
    if (head.starts_with("@charset"))
        return NameAfter(head, "@charset");
    // Finds both `<meta charset=...>` and the "charset=" inside a meta tag's content value.
    return NameAfter(head, "charset=");
}

std::string DecodeFetchedText(std::string_view bytes, std::string_view contentType) {
    std::string charset = CharsetOfContentType(contentType);
    if (charset.empty())
        charset = DeclaredCharsetOfText(bytes);
    if (charset == "utf-8" || charset == "utf8" || charset == "us-ascii")
        return std::string(bytes);
    // Validity is tested only when nothing was declared; a declared set goes straight to
    // conversion.
    if (charset.empty()) {
        if (IsValidUtf8(bytes))
            return std::string(bytes);
        charset = "gbk";
    }
    // gb2312 pages routinely hold GBK characters; GB18030 reads every one of them.
    if (charset == "gb2312" || charset == "gbk" || charset == "x-gbk")
        charset = "gb18030";
    if (auto converted = ConvertCharset(bytes, charset, "UTF-8"))
        return *converted;
    return std::string(bytes);
}

} // namespace pg::core
