#pragma once

#include <string_view>

namespace pg::extract {

// True for an address that names a page (".html", ".htm", ".asp", ".aspx", ".shtml", ".php",
// ".jsp" anywhere, in that exact case) or a bare site ("example.org", "https://example.org/");
// false for a resource such as "http://example.org/x.swf".
bool IsPageOrSiteRoot(std::string_view address);

} // namespace pg::extract
