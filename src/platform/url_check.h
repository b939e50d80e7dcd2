#pragma once

#include <string>

namespace pg::platform {

// Whether libcurl's address parser takes the address whole: a scheme, and a well-formed host
// and port where the scheme has them ("http://[::1" is not). Blanks and other bytes a browser
// would encode are allowed.
bool IsWellFormedUrl(const std::string& address);

} // namespace pg::platform
