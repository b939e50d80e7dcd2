#pragma once

// Where a desktop browser keeps a profile's cookies: Firefox's profiles.ini and its default
// profile, the Chromium family's "Default" folder, or a profile named or given as a folder.

#include <optional>
#include <stdexcept>
#include <string>

namespace pg::platform {

enum class CookieBrowser { Firefox, Chromium, Chrome };

// BROWSER[:PROFILE], as --cookies-from-browser takes it.
struct BrowserProfileChoice {
    CookieBrowser browser = CookieBrowser::Firefox;
    std::optional<std::string> profile; // a profile's name, or a folder
};

// A browser or profile that is not there, or words that name none; says where it looked.
class BrowserProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws BrowserProfileError.
BrowserProfileChoice ParseBrowserProfileChoice(const std::string& text);

// The cookie database of the chosen profile: Firefox's "cookies.sqlite" (by profiles.ini under
// `home`/.mozilla/firefox: the profile its installs use, else the one marked Default, else the
// only one), or the Chromium family's "Cookies" (under `configHome`/chromium or
// `configHome`/google-chrome, in "Default" or the profile named). A PROFILE with a "/" is a
// folder. Throws BrowserProfileError naming where it looked.
std::string CookieDatabaseOf(const BrowserProfileChoice& choice, const std::string& home,
                             const std::string& configHome);

} // namespace pg::platform
