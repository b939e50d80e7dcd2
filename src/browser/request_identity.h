#pragma once

// The identity the program's own requests (style sheets, frames, saves) take: the embedded
// browser's, so a site answers them as it answers the page on screen.

#include "platform/http_client.h"

namespace pg::browser {

// The browser profile's agent string, with the program's language. Needs the application
// object.
platform::RequestIdentity BrowserRequestIdentity();

} // namespace pg::browser
