#include "platform/desktop_browser_pages.h"
#include "platform/firefox_session.h"

#include <string_view>

// The two readers of JSON from outside: a Firefox session and a DevTools list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        pg::platform::OpenTabAddresses(text);
    } catch (const pg::platform::SessionFileError&) {
        // No session: named as such.
    }
    pg::platform::DevToolsPageAddresses(text);
    return 0;
}
