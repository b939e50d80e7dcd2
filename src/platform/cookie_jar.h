#pragma once

// The cookies the program's own requests carry: the embedded browser's, mirrored here as the
// browser sets and drops them, so a save goes out with the cookies the page on screen has.
// Safe to use from several threads. Cookies that answers to the program's own requests set
// stay with that request (its redirects) and never enter the jar, so no server can make it
// grow: what is in it came from the browser, which bounds its own store, or from a file read
// within limits.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace pg::platform {

// Which fetches a cookie goes with, by its SameSite attribute. Lax and Strict ones stay off
// fetches that cross from one site to another; the program's fetches are never the top-level
// navigations Lax lets through. Unrestricted ones go with every fetch to their host: those
// that may cross sites, and a cookie file's, whose attribute nobody knows.
enum class SameSite { Unrestricted, Lax, Strict };

struct Cookie {
    std::string domain;             // a host, or ".example.com" with includeSubdomains
    bool includeSubdomains = false; // sent to the domain's hosts too
    std::string path = "/";
    bool secure = false;      // sent over https only
    bool httpOnly = false;    // hidden from scripts; requests carry it all the same
    std::int64_t expires = 0; // seconds since 1970; 0 for a cookie of this session
    std::string name;
    std::string value;
    SameSite sameSite = SameSite::Unrestricted;
};

// Whether the cookie may go with a fetch of `to` made for the document at `from` (empty: made
// for no document, as a crawl's robots.txt).
bool GoesWithFetch(const Cookie& cookie, const std::string& from, const std::string& to);

// Whether a cookie can go into a jar: a domain and a name, a path from the root, and no field
// holding a control character (cookies reach libcurl as tab-separated lines, so a tab or a line
// break could forge another field or cookie).
bool IsStorableCookie(const Cookie& cookie);

// The cookie as a line of a cookies.txt, the form libcurl takes cookies in.
std::string NetscapeLine(const Cookie& cookie);

class CookieJar {
public:
    // More cookies than a browser keeps for all its sites together, many times over.
    static constexpr std::size_t kMaxCookies = 200000;
    // More than a browser keeps for one site (Chromium: 180).
    static constexpr std::size_t kMaxCookiesPerHost = 300;

    // Adds the cookie, or replaces the one of the same name, domain, path and reach (host only,
    // or the domain's hosts too). A cookie that
    // cannot be stored, or a new one once the jar is full, is left out; returns whether it
    // went in.
    bool set(const Cookie& cookie);
    // Drops the cookie of the same name, domain, path and reach, if there is one.
    void remove(const Cookie& cookie);
    // The cookies of `host` (as UrlHost gives it) and of the domains above it that share theirs
    // with it, at most kMaxCookiesPerHost. The request's own rules (path, https, expiry) decide
    // which of them are sent.
    std::vector<Cookie> cookiesFor(const std::string& host) const;

    // Which cookie a cookie is, as the jar tells them apart: domain without its leading dot,
    // lower-cased; whether it is shared with the domain's hosts; path; name. As in browsers, a
    // host-only cookie and a domain cookie of one name are two cookies.
    using Key = std::tuple<std::string, bool, std::string, std::string>;
    static Key KeyOf(const Cookie& cookie);

private:
    mutable std::mutex m_mutex;
    std::map<Key, Cookie> m_cookies;
};

} // namespace pg::platform
