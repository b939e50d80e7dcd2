// The parts of an address, read with libcurl's parser: one reader for each.

#include "platform/url_check.h"

#include <gtest/gtest.h>

using namespace pg::platform;

TEST(UrlParts, hostOriginAndPathAsTheyAreCompared) {
    struct Case {
        const char* address;
        const char* host;
        const char* origin;
        const char* pathAndQuery;
    } cases[] = {
        {"http://a.test/x/y.html?q=1", "a.test", "http://a.test", "/x/y.html?q=1"},
        {"http://user:secret@A.Test:8080/x", "a.test", "http://a.test:8080", "/x"},
        {"https://a.test:443/x", "a.test", "https://a.test", "/x"},
        {"http://a.test", "a.test", "http://a.test", "/"},
        {"http://[::1]:8000/p", "::1", "http://[::1]:8000", "/p"},
        {"HTTP://a.test/#frag", "a.test", "http://a.test", "/"},
        {"not an address", "", "", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(UrlHost(c.address), c.host);
        EXPECT_EQ(UrlOrigin(c.address), c.origin);
        EXPECT_EQ(UrlPathAndQuery(c.address), c.pathAndQuery);
    }
}
