#pragma once

// Character-set conversion through iconv. Text inside the program is UTF-8; GBK is the
// settings file's historical form, and fetched texts arrive in whatever their server declares.

#include <optional>
#include <string>
#include <string_view>

namespace pg::core {

bool IsValidUtf8(std::string_view text);

// Converts between two character sets iconv knows. Empty when the text cannot be converted
// exactly (an invalid byte, a character the target lacks) or the set is unknown.
std::optional<std::string> ConvertCharset(std::string_view text, const std::string& from,
                                          const std::string& to);

std::optional<std::string> GbkToUtf8(std::string_view text);
std::optional<std::string> Utf8ToGbk(std::string_view text);

} // namespace pg::core
