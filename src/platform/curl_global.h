#pragma once

// libcurl's global set-up, done once before the first handle, whichever comes first.

#include <curl/curl.h>
#include <mutex>

namespace pg::platform {

inline void StartCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace pg::platform
