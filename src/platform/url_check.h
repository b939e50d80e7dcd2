#pragma once

#include <string>

namespace pg::platform {

// Whether libcurl's address parser takes the address whole: a scheme, and a well-formed host
// and port where the scheme has them ("http://[::1" is not). Blanks and other bytes a browser
// would encode are allowed.
bool IsWellFormedUrl(const std::string& address);

// The host of a well-formed address, lower-cased, without brackets around an IPv6 address;
// empty when it has none or does not parse.
std::string UrlHost(const std::string& address);

} // namespace pg::platform
