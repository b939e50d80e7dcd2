#pragma once

// A page picked from a Firefox tab opened logged in as there: when that Firefox profile keeps
// cookies of the page's site (its registrable domain), the user is asked once per site and
// run whether to use them, and on yes only that site's cookies go into the window's browser,
// as cookies of this run, before the page loads. The profile's database is read off the
// window's thread.

#include "core/background_job.h"
#include "platform/cookie_jar.h"
#include "platform/message_boxes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pg::app {

// The question asked before a page is opened with a Firefox site's cookies.
inline constexpr const char* kUseBrowserLoginQuestion = "是否使用 Firefox 中该网站的登录状态打开？";

// The "UseBrowserLogins" setting: ask (the default), always or never.
enum class BrowserLoginsUse { Ask, Always, Never };
BrowserLoginsUse BrowserLoginsUseNamed(const std::string& name);

// Of the cookies, those of the address's site: a cookie whose domain has the address's
// registrable domain.
std::vector<platform::Cookie> SiteCookies(const std::vector<platform::Cookie>& cookies,
                                          const std::string& address);

class BrowserLogins {
public:
    struct Services {
        platform::MessageBoxes* messages = nullptr;
        core::Post post; // back to the window's thread
        // Takes cookies into the window's browser (and the program's fetches) for this run.
        std::function<void(const std::vector<platform::Cookie>&)> addCookies;
        std::function<std::int64_t()> now; // seconds since 1970
    };
    explicit BrowserLogins(Services services) : m_services(std::move(services)) {}

    // Calls `open` once, on the window's thread: at once when there is nothing to ask, else
    // after the cookies were read and the user answered. A pick before that replaces it.
    void open(const std::string& address, const std::string& firefoxProfile, BrowserLoginsUse use,
              std::function<void()> open);

private:
    void decide(const std::string& address, const std::vector<platform::Cookie>& cookies,
                BrowserLoginsUse use, const std::function<void()>& open);

    Services m_services;
    std::map<std::string, bool> m_answers; // by registrable domain, for this run
    unsigned m_picks = 0;                  // so only the newest pick opens
    core::BackgroundJob m_read;            // last, so it ends before what it uses
};

} // namespace pg::app
