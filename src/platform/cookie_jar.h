#pragma once

// The cookies the program's own requests carry: the embedded browser's, mirrored here as the
// browser sets and drops them, so a save goes out with the cookies the page on screen has.
// Safe to use from several threads; every request of one HTTP client reads the same jar, and
// cookies its answers set go into it too.

#include <cstdint>
#include <memory>
#include <string>

namespace pg::platform {

struct Cookie {
    std::string domain;             // a host, or ".example.com" with includeSubdomains
    bool includeSubdomains = false; // sent to the domain's hosts too
    std::string path = "/";
    bool secure = false;      // sent over https only
    bool httpOnly = false;    // hidden from scripts; requests carry it all the same
    std::int64_t expires = 0; // seconds since 1970; 0 for a cookie of this session
    std::string name;
    std::string value;
};

// Whether a cookie can go into a jar: a domain and a name, a path from the root, and no field
// holding a control character (the jar keeps cookies as tab-separated lines, so a tab or a line
// break could forge another field or cookie).
bool IsStorableCookie(const Cookie& cookie);

class CookieJar {
public:
    CookieJar();
    ~CookieJar();
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

    // Adds the cookie, or replaces the one of the same name, domain and path. A cookie that
    // cannot be stored is left out; returns whether it went in.
    bool set(const Cookie& cookie);
    // Drops the cookie of the same name, domain and path, if there is one.
    void remove(const Cookie& cookie);

    // Lets a libcurl easy handle read and write this jar; the jar must outlive the handle.
    void shareWith(void* curlHandle) const;

private:
    struct Shared;
    std::unique_ptr<Shared> m_shared;
};

} // namespace pg::platform
