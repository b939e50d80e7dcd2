/*
 * Turns an error kind and its number into a short text. LoadFailureReason picks the lookup by
 * kind; the two lookups answer null for a number they lack, and the caller then builds a text that
 * carries the number instead, so each path ends in a non-empty string.
 */
#include "extract/load_failure.h"

#include <utility>

namespace pg::extract {

namespace {

// Scans the table from the top and returns a string literal, which outlives the call and is not to
// be freed. Null means the status is not listed, as for 418; test for it before making a
// std::string.
const char* ReasonPhrase(int status) {
    static constexpr std::pair<int, const char*> kPhrases[] = {
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Content Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Content"},
        {423, "Locked"},
        {425, "Too Early"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {507, "Insufficient Storage"},
        {508, "Loop Detected"},
        {511, "Network Authentication Required"},
    };
    for (const auto& [code, phrase] : kPhrases)
        if (code == status)
            return phrase;
    return nullptr;
}

// The engine's network errors a user meets, by Chromium's numbers.
const char* NetworkCause(int code) {
    // Numbers may share a phrase: -7 and -118 both read "timed out", -105 and -137 both "host not
    // found". A listed number is not shown to the user, so the text alone cannot tell such pairs
    // apart.
    static constexpr std::pair<int, const char*> kCauses[] = {
        {-2, "failed"},
        {-3, "cancelled"},
        {-6, "file not found"},
        {-7, "timed out"},
        {-10, "access denied"},
        {-21, "the network changed"},
        {-100, "connection closed"},
        {-101, "connection reset"},
        {-102, "connection refused"},
        {-103, "connection aborted"},
        {-104, "connection failed"},
        {-105, "host not found"},
        {-106, "no network"},
        {-109, "address unreachable"},
        {-118, "timed out"},
        {-137, "host not found"},
        {-300, "invalid address"},
        {-301, "unknown scheme"},
        {-310, "too many redirects"},
        {-312, "port not allowed"},
        {-320, "invalid response"},
        {-324, "empty response"},
    };
    for (const auto& [number, cause] : kCauses)
        if (number == code)
            return cause;
    return nullptr;
}

} // namespace

std::string LoadFailureReason(LoadErrorKind kind, int code) {
    switch (kind) {
    case LoadErrorKind::HttpStatus:
        // A listed status keeps its number in front, so 503 gives "503 Service Unavailable"; 418
        // has no phrase and gives "HTTP 418".
        if (const char* phrase = ReasonPhrase(code))
            return std::to_string(code) + " " + phrase;
        return "HTTP " + std::to_string(code);
    case LoadErrorKind::Network:
        if (const char* cause = NetworkCause(code))
            return cause;
        return "network error " + std::to_string(code);
    case LoadErrorKind::Certificate:
        return "certificate not trusted (" + std::to_string(code) + ")";
    case LoadErrorKind::HostName:
        break;
    }
    // Reached for HostName, where `code` plays no part, and for a value outside the enumerators.
    return "host not found";
}

} // namespace pg::extract
