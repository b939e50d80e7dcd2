#pragma once

// Reads a cookies.txt in the Netscape format that curl, wget and browser add-ons write: a
// cookie a line, seven fields split by tabs (domain, whether its hosts share it, path, secure,
// expiry in seconds since 1970 or 0, name, value); "#HttpOnly_" before the domain marks an
// HttpOnly cookie, other lines starting with "#" and blank lines are left out.

#include "platform/cookie_jar.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pg::platform {

class CookieFileError : public std::runtime_error {
public:
    CookieFileError(int line, const std::string& reason)
        : std::runtime_error("line " + std::to_string(line) + ": " + reason), line(line) {}
    int line; // from 1
};

// A file holds at most this many cookies; a browser's whole jar is well under it.
inline constexpr std::size_t kMaxCookiesInFile = 100000;

// The cookies of the text that have not expired by `now` (seconds since 1970). Throws
// CookieFileError naming the first line that is no cookie.
std::vector<Cookie> ParseNetscapeCookies(std::string_view text, std::int64_t now);

} // namespace pg::platform
