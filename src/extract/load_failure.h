#pragma once

// Why a page did not load, in the few words a user reads: the HTTP status with its reason
// phrase, or the network's cause, as the browser engine reports them.

#include <string>

namespace pg::extract {

enum class LoadErrorKind {
    HttpStatus,  // `code` is the HTTP status
    Network,     // `code` is the engine's network error (negative, as Chromium numbers them)
    Certificate, // the same numbers, for a certificate the engine did not trust
    HostName,    // the host name could not be resolved
};

// "404 Not Found", "connection refused", "timed out", "host not found" …; for a number it does
// not know, the kind and the number ("HTTP 599", "network error -399").
std::string LoadFailureReason(LoadErrorKind kind, int code);

} // namespace pg::extract
