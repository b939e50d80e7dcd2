/*
 * Answers questions about an address from its text; ReachOf builds on IsFileAddress, so what a
 * page's fetches may reach follows from the page's own address.
 */
#include "extract/page_address.h"

#include "core/text.h"
#include "platform/url_check.h"

#include <array>

namespace pg::extract {

bool IsPageOrSiteRoot(std::string_view address) {
    static constexpr std::array<std::string_view, 7> kPageMarks = {
        ".html", ".htm", ".asp", ".aspx", ".shtml", ".php", ".jsp"};
    for (auto mark : kPageMarks) {
        if (core::Contains(address, mark))
            return true;
    }
    std::string s = core::AsciiLower(address);
    if (core::Contains(s, "http://"))
        s.erase(0, 7);
    else if (core::Contains(s, "https://"))
        s.erase(0, 8);
    const size_t slash = s.find('/');
    return slash == std::string::npos || slash + 1 == s.size();
}

bool IsFileAddress(std::string_view address) {
    return core::StartsWithNoCase(address, "file://");
}

bool IsFetchableAddress(std::string_view address, bool allowFile) {
    const size_t colon = address.find(':');
    // A relative address such as "a.png" has no scheme, so resolve it before asking.
    if (colon == std::string_view::npos)
        return false;
    const std::string scheme = core::AsciiLower(address.substr(0, colon));
    return scheme == "http" || scheme == "https" || scheme == "ftp" ||
           (allowFile && scheme == "file");
}

platform::PageReach ReachOf(const std::string& pageUrl) {
    platform::PageReach reach;
    reach.localFiles = IsFileAddress(pageUrl);
    reach.loopback = reach.localFiles || platform::IsLoopbackHost(platform::UrlHost(pageUrl));
    return reach;
}

} // namespace pg::extract
