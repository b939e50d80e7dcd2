#pragma once

#include <optional>
#include <string>

struct sockaddr;

namespace pg::platform {

// Whether libcurl's address parser takes the address whole: a scheme, and a well-formed host
// and port where the scheme has them ("http://[::1" is not). Blanks and other bytes a browser
// would encode are allowed.
bool IsWellFormedUrl(const std::string& address);

// The host of a well-formed address, lower-cased, without brackets around an IPv6 address;
// empty when it has none or does not parse.
std::string UrlHost(const std::string& address);

// The scheme of a well-formed address, lower-cased; empty when it does not parse.
std::string UrlScheme(const std::string& address);

// "scheme://host[:port]" of a well-formed address, the host lower-cased and a default port
// left out: what one robots.txt speaks for. Empty when it does not parse.
std::string UrlOrigin(const std::string& address);

// The path of an address, "/" when it has none or does not parse.
std::string UrlPath(const std::string& address);

// "/path?query" of an address, as robots.txt rules are matched against; "/" when it has none
// or does not parse.
std::string UrlPathAndQuery(const std::string& address);

// The address in one spelling, so two spellings of one page compare alike: the scheme and
// host in lower case, no fragment, no default port, a "/" for an empty path, and
// percent-escapes of letters, digits and "-._~" decoded and the others in upper case.
// Unlike the readers above it takes the address only as written: nothing for one with bytes a
// browser would have escaped (a blank), or that does not parse.
std::optional<std::string> NormalisedUrl(const std::string& address);

// Whether a host (as UrlHost gives it, or in brackets as an address writes an IPv6 literal)
// names this machine: "localhost" and its subdomains, 127.0.0.0/8, 0.0.0.0, "::1" and "::".
bool IsLoopbackHost(const std::string& host);

// The Referer a browser sends, under its default policy (strict-origin-when-cross-origin),
// when the document at `from` fetches `to`: the document's address (without fragment and user
// name) within its origin, only the origin ("https://e.org/") across origins, nothing from
// https to http, and nothing from a document that is no web page (a local file).
std::string RefererFor(const std::string& from, const std::string& to);

// The address without its user name, password and fragment, for keeping beside a file; the
// text as given when it does not parse.
std::string UrlWithoutCredentials(const std::string& address);

// Whether a socket address is this machine's: 127.0.0.0/8, 0.0.0.0/8, ::1, ::, and the same
// IPv4 addresses mapped into IPv6.
bool IsLoopbackAddress(const struct sockaddr* address);

} // namespace pg::platform
