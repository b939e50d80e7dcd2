/*
 * Turns the text of a cookie file into cookies, one line at a time and in file order. The outer
 * loop cuts the lines, counts them and drops blank, comment and expired ones; a helper splits and
 * checks each remaining line. The first bad line throws with its number, so a caller gets the
 * whole list or none of it.
 */
#include "platform/netscape_cookies.h"

#include <algorithm>
#include <charconv>

namespace pg::platform {

namespace {

constexpr std::string_view kHttpOnlyMark = "#HttpOnly_";

// Empty fields are kept: "a", two tabs and "b" give three fields. The views point into `line`, so
// its text must outlive them.
std::vector<std::string_view> SplitByTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t from = 0;;) {
        const size_t tab = line.find('\t', from);
        // Without a further tab the length is huge, and substr cuts it to the rest of the line.
        fields.push_back(line.substr(from, tab - from));
        if (tab == std::string_view::npos)
            return fields;
        from = tab + 1;
    }
}

// Only the exact upper-case words count; on anything else `flag` keeps its value.
bool ReadFlag(std::string_view text, bool& flag) {
    if (text == "TRUE" || text == "FALSE") {
        flag = text == "TRUE";
        return true;
    }
    return false;
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

Cookie ReadCookie(std::string_view line, int number) {
    Cookie cookie;
    if (line.starts_with(kHttpOnlyMark)) {
        cookie.httpOnly = true;
        line.remove_prefix(kHttpOnlyMark.size());
    }
    const std::vector<std::string_view> fields = SplitByTabs(line);
    // Some writers leave out the tab before an empty value.
    if (fields.size() != 7 && fields.size() != 6)
        throw CookieFileError(number, "expected 7 fields split by tabs, found " +
                                          std::to_string(fields.size()));
    cookie.domain = fields[0];
    cookie.path = fields[2];
    cookie.name = fields[5];
    cookie.value = fields.size() == 7 ? fields[6] : std::string_view{};
    if (!ReadFlag(fields[1], cookie.includeSubdomains) || !ReadFlag(fields[3], cookie.secure))
        throw CookieFileError(number, "the second and fourth fields must be TRUE or FALSE");
    const std::string_view expires = fields[4];
    const auto [end, error] =
        std::from_chars(expires.data(), expires.data() + expires.size(), cookie.expires);
    // The number must fill the field: "12x" stops early and an empty field is an error, so both
    // are refused.
    if (error != std::errc() || end != expires.data() + expires.size() || cookie.expires < 0)
        throw CookieFileError(number, "the expiry is no number of seconds");
    if (!IsStorableCookie(cookie))
        throw CookieFileError(number, "no domain, no name, a path not from \"/\", or a control "
                                      "character in a field");
    return cookie;
}

} // namespace

std::vector<Cookie> ParseNetscapeCookies(std::string_view text, std::int64_t now) {
    std::vector<Cookie> cookies;
    int number = 0;
    for (size_t from = 0; from < text.size();) {
        // The min lets a last line without a newline be read to the end of the text.
        const size_t end = std::min(text.find('\n', from), text.size());
        std::string_view line = text.substr(from, end - from);
        from = end + 1;
        // Skipped lines count too, so the number in an error matches the file.
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (IsBlank(line) || (line.starts_with('#') && !line.starts_with(kHttpOnlyMark)))
            continue;
        Cookie cookie = ReadCookie(line, number);
        // An expiry of 0 never counts as expired. This comes after parsing, so a malformed line
        // throws even if its cookie is long out of date.
        if (cookie.expires != 0 && cookie.expires <= now)
            continue;
        if (cookies.size() == kMaxCookiesInFile)
            throw CookieFileError(number,
                                  "more than " + std::to_string(kMaxCookiesInFile) + " cookies");
        cookies.push_back(std::move(cookie));
    }
    return cookies;
}

} // namespace pg::platform
