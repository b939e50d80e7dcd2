#pragma once

// Cookie databases as Firefox and Chromium write them, in a test's folder: Firefox's
// profiles.ini and cookies.sqlite, the Chromium family's Cookies with values the test encrypts
// as those browsers do on Linux.

#include <cstdint>
#include <string>
#include <vector>

namespace pg::testing {

struct StoredCookie {
    std::string host; // ".example.org" for the domain and its hosts
    std::string name;
    std::string value;
    std::string path = "/";
    std::int64_t expires = 4102444800; // seconds since 1970 (2100-01-01)
    bool secure = false;
};

// ~/.mozilla/firefox under `home`, with one profile ("default-release", the install's default)
// holding the cookies; returns the profile's folder.
std::string WriteFirefoxProfile(const std::string& home, const std::vector<StoredCookie>& cookies);
// A cookies.sqlite at `path`.
void WriteFirefoxCookies(const std::string& path, const std::vector<StoredCookie>& cookies);

// How a Chromium value is stored. V11OtherPassword: under kChromiumKeyringPassword, as when the
// desktop keyring holds it.
enum class ChromiumValue { Plain, V10, V11EmptyPassword, V11OtherPassword };
inline constexpr const char* kChromiumKeyringPassword = "from the keyring";

// `configHome`/chromium/Default/Cookies of that database version (24 and on put the host's
// SHA-256 before each value); returns the profile's folder.
std::string WriteChromiumProfile(const std::string& configHome,
                                 const std::vector<StoredCookie>& cookies, ChromiumValue how,
                                 int version = 24);

} // namespace pg::testing
