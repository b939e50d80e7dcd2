#include "platform/cookie_jar.h"

#include "platform/curl_global.h"

#include <algorithm>
#include <array>
#include <curl/curl.h>
#include <mutex>

namespace pg::platform {

namespace {

bool HasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// The cookie as a line of a cookies.txt, the form libcurl takes cookies in.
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

// A libcurl share of cookies, locked for the threads of every request that reads it, and a
// handle of its own to put cookies in with.
struct CookieJar::Shared {
    CURLSH* share = curl_share_init();
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    std::mutex controlLock;
    CURL* control = curl_easy_init();

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* target) {
        static_cast<Shared*>(target)->locks.at(data).lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* target) {
        static_cast<Shared*>(target)->locks.at(data).unlock();
    }

    Shared() {
        if (!share || !control)
            throw std::bad_alloc();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, Lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, Unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_easy_setopt(control, CURLOPT_SHARE, share);
    }
    ~Shared() {
        curl_easy_cleanup(control);
        curl_share_cleanup(share);
    }
};

CookieJar::CookieJar() {
    StartCurlOnce();
    m_shared = std::make_unique<Shared>();
}

CookieJar::~CookieJar() = default;

bool CookieJar::set(const Cookie& cookie) {
    if (!IsStorableCookie(cookie))
        return false;
    const std::lock_guard lock(m_shared->controlLock);
    return curl_easy_setopt(m_shared->control, CURLOPT_COOKIELIST, NetscapeLine(cookie).c_str()) ==
           CURLE_OK;
}

void CookieJar::remove(const Cookie& cookie) {
    // A cookie that expired long ago takes the old one's place, and is dropped before the
    // next request reads the jar.
    Cookie expired = cookie;
    expired.expires = 1;
    set(expired);
}

void CookieJar::shareWith(void* curlHandle) const {
    curl_easy_setopt(static_cast<CURL*>(curlHandle), CURLOPT_SHARE, m_shared->share);
}

} // namespace pg::platform
