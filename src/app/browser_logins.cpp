#include "app/browser_logins.h"

#include "platform/browser_cookies.h"
#include "platform/site.h"
#include "platform/url_check.h"

#include <filesystem>
#include <memory>

namespace pg::app {

BrowserLoginsUse BrowserLoginsUseNamed(const std::string& name) {
    if (name == "always")
        return BrowserLoginsUse::Always;
    if (name == "never")
        return BrowserLoginsUse::Never;
    return BrowserLoginsUse::Ask;
}

std::vector<platform::Cookie> SiteCookies(const std::vector<platform::Cookie>& cookies,
                                          const std::string& address) {
    const std::string host = platform::UrlHost(address);
    std::vector<platform::Cookie> site;
    if (host.empty())
        return site;
    for (const auto& cookie : cookies) {
        const std::string domain =
            cookie.domain.starts_with('.') ? cookie.domain.substr(1) : cookie.domain;
        if (platform::SameRegistrableDomain(domain, host))
            site.push_back(cookie);
    }
    return site;
}

void BrowserLogins::open(const std::string& address, const std::string& firefoxProfile,
                         BrowserLoginsUse use, std::function<void()> open) {
    const unsigned pick = ++m_picks;
    if (firefoxProfile.empty() || use == BrowserLoginsUse::Never)
        return open();
    const std::string database =
        (std::filesystem::path(firefoxProfile) / "cookies.sqlite").string();
    m_read.start([this, pick, address, database, use, open = std::move(open),
                  post = m_services.post, now = m_services.now()](std::stop_token stop) {
        auto cookies = std::make_shared<std::vector<platform::Cookie>>();
        try {
            *cookies = SiteCookies(platform::ReadFirefoxCookies(database, now).cookies, address);
        } catch (const platform::BrowserCookiesError&) {
            // A profile whose cookies cannot be read opens the page as it is.
        }
        if (stop.stop_requested())
            return;
        post([this, pick, address, cookies, use, open] {
            if (pick == m_picks)
                decide(address, *cookies, use, open);
        });
    });
}

void BrowserLogins::decide(const std::string& address, const std::vector<platform::Cookie>& cookies,
                           BrowserLoginsUse use, const std::function<void()>& open) {
    if (cookies.empty())
        return open();
    const std::string site = platform::RegistrableDomain(platform::UrlHost(address));
    const auto take = [this, cookies, open](bool yes) {
        if (yes && m_services.addCookies)
            m_services.addCookies(cookies);
        open();
    };
    if (use == BrowserLoginsUse::Always)
        return take(true);
    if (const auto answered = m_answers.find(site); answered != m_answers.end())
        return take(answered->second);
    const unsigned pick = m_picks;
    m_services.messages->ask(kUseBrowserLoginQuestion, [this, site, pick, take](bool yes) {
        m_answers[site] = yes;
        if (pick == m_picks)
            take(yes);
    });
}

} // namespace pg::app
