#pragma once

#include "platform/http_client.h"

#include <string>
#include <string_view>

namespace pg::extract {

// True for an address that names a page (".html", ".htm", ".asp", ".aspx", ".shtml", ".php",
// ".jsp" anywhere, in that exact case) or a bare site ("example.org", "https://example.org/");
// false for a resource such as "http://example.org/x.swf".
bool IsPageOrSiteRoot(std::string_view address);

} // namespace pg::extract

namespace pg::extract {

// Whether the address is a local file's: it starts with "file://", in any case.
bool IsFileAddress(std::string_view address);

// Whether an address found in a page may enter the picture, Flash or style-sheet list, to be
// fetched later: its scheme is http, https or ftp, or file where local files are allowed (for
// a page that is itself a local file). "javascript:", "data:" and the like never may.
bool IsFetchableAddress(std::string_view address, bool allowFile);

// How far fetches for the page at this address may reach: local files for a local file's
// page; this machine's own servers for a page that is a local file or is itself served by
// this machine (localhost, 127.0.0.0/8, ::1).
platform::PageReach ReachOf(const std::string& pageUrl);

} // namespace pg::extract
