/*
 * Pins the wording that LoadFailureReason builds from an error kind and its code.
 */
#include "extract/load_failure.h"

#include <gtest/gtest.h>

using pg::extract::LoadErrorKind;
using pg::extract::LoadFailureReason;

TEST(LoadFailure, aReasonInAFewWords) {
    // Codes without a phrase of their own fall back to the number, as 599 and -399 do, while a
    // certificate error shows its number beside the words. -105 reads the same whether it comes as
    // Network or as HostName.
    struct Case {
        LoadErrorKind kind;
        int code;
        const char* reason;
    } cases[] = {
        {LoadErrorKind::HttpStatus, 404, "404 Not Found"},
        {LoadErrorKind::HttpStatus, 503, "503 Service Unavailable"},
        {LoadErrorKind::HttpStatus, 599, "HTTP 599"},
        {LoadErrorKind::Network, -102, "connection refused"},
        {LoadErrorKind::Network, -118, "timed out"},
        {LoadErrorKind::Network, -105, "host not found"},
        {LoadErrorKind::Network, -399, "network error -399"},
        {LoadErrorKind::Certificate, -202, "certificate not trusted (-202)"},
        {LoadErrorKind::HostName, -105, "host not found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadFailureReason(c.kind, c.code), c.reason) << c.code;
}
