#include "platform/cookie_jar.h"

#include "core/text.h"
#include "platform/site.h"

#include <algorithm>

namespace pg::platform {

namespace {

bool HasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

} // namespace

bool IsStorableCookie(const Cookie& cookie) {
    const auto blankOrComment = [](const std::string& text) {
        return text.find_first_of(" #") != std::string::npos;
    };
    return !cookie.domain.empty() && !cookie.name.empty() && cookie.path.starts_with('/') &&
           cookie.expires >= 0 && !blankOrComment(cookie.domain) &&
           cookie.path.find(' ') == std::string::npos && !HasControlCharacter(cookie.domain) &&
           !HasControlCharacter(cookie.path) && !HasControlCharacter(cookie.name) &&
           !HasControlCharacter(cookie.value);
}

bool GoesWithFetch(const Cookie& cookie, const std::string& from, const std::string& to) {
    return cookie.sameSite == SameSite::Unrestricted || from.empty() || IsSameSite(from, to);
}

std::string NetscapeLine(const Cookie& cookie) {
    std::string line = cookie.httpOnly ? "#HttpOnly_" : "";
    line += cookie.domain;
    line += cookie.includeSubdomains ? "\tTRUE\t" : "\tFALSE\t";
    line += cookie.path;
    line += cookie.secure ? "\tTRUE\t" : "\tFALSE\t";
    line += std::to_string(cookie.expires);
    line += '\t' + cookie.name + '\t' + cookie.value;
    return line;
}

CookieJar::Key CookieJar::KeyOf(const Cookie& cookie) {
    std::string domain = core::AsciiLower(cookie.domain);
    if (domain.starts_with('.'))
        domain.erase(0, 1);
    return {std::move(domain), cookie.includeSubdomains, cookie.path, cookie.name};
}

bool CookieJar::set(const Cookie& cookie) {
    if (!IsStorableCookie(cookie))
        return false;
    const std::lock_guard lock(m_mutex);
    const auto [at, added] = m_cookies.insert_or_assign(KeyOf(cookie), cookie);
    if (added && m_cookies.size() > kMaxCookies) {
        m_cookies.erase(at);
        return false;
    }
    return true;
}

void CookieJar::remove(const Cookie& cookie) {
    const std::lock_guard lock(m_mutex);
    m_cookies.erase(KeyOf(cookie));
}

std::vector<Cookie> CookieJar::cookiesFor(const std::string& host) const {
    std::vector<Cookie> found;
    const std::lock_guard lock(m_mutex);
    // The host itself, then each domain above it: "a.b.org", "b.org", "org".
    for (size_t from = 0; from != std::string::npos && found.size() < kMaxCookiesPerHost;) {
        const std::string domain = host.substr(from);
        for (auto at = m_cookies.lower_bound({domain, false, "", ""});
             at != m_cookies.end() && std::get<0>(at->first) == domain &&
             found.size() < kMaxCookiesPerHost;
             ++at) {
            if (from == 0 || at->second.includeSubdomains)
                found.push_back(at->second);
        }
        const size_t dot = host.find('.', from);
        from = dot == std::string::npos ? dot : dot + 1;
    }
    return found;
}

} // namespace pg::platform
