#pragma once

// Turns a reference cut out of markup or a style sheet into an absolute address, against the
// address of the text it came from. Pure text rules: no browser, network or file.

#include <string>
#include <string_view>

namespace pg::extract {

// The absolute address of the reference. Backslashes count as "/". A reference with its own
// scheme ("https://", any case) stands alone; "//host/..." takes the base's scheme; "/..." is
// taken from the base's site root; anything else from the base's directory. "." and ".."
// segments are removed and never climb above the site root. A base without a scheme is taken
// as "http://". Never fails.
std::string ResolveUrl(std::string_view base, std::string_view reference);

// Scheme, "://", host and "/" of the address: "http://example.org/" for any page of that site.
std::string GetSiteRoot(std::string_view address);

// The reference joined to the directory of the base, for a reference that is neither
// absolute nor rooted.
std::string JoinRelativeUrl(std::string_view base, std::string_view reference);

} // namespace pg::extract
