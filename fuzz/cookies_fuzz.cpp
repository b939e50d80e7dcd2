#include "platform/cookie_jar.h"
#include "platform/netscape_cookies.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        pg::platform::CookieJar jar;
        for (const auto& cookie : pg::platform::ParseNetscapeCookies(text, 1'700'000'000)) {
            // Whatever a file holds, a cookie that goes in cannot forge another line.
            if (jar.set(cookie) &&
                pg::platform::NetscapeLine(cookie).find_first_of("\r\n") != std::string::npos)
                std::abort();
        }
    } catch (const pg::platform::CookieFileError&) {
        // A file that is no cookie file is named as such.
    }
    return 0;
}
