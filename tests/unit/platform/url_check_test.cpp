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

TEST(UrlParts, oneSpellingForOnePage) {
    struct Case {
        const char* given;
        const char* expected; // "" for none
    } cases[] = {
        {"http://Example.COM/a/b.html#part", "http://example.com/a/b.html"},
        {"HTTP://example.com:80/", "http://example.com/"},
        {"https://example.com:443/x", "https://example.com/x"},
        {"http://example.com:8080/x", "http://example.com:8080/x"},
        {"http://example.com/%7euser/%2f%41?q=%7e%2f", "http://example.com/~user/%2FA?q=~%2F"},
        {"http://example.com/100%", "http://example.com/100%"},
        {"http://example.com", "http://example.com/"},
        {"http://example.com/a b", ""},
        {"not an address", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalisedUrl(c.given).value_or(""), c.expected) << c.given;
    EXPECT_EQ(UrlPath("http://a.test/x/y.html?q=1"), "/x/y.html");
    EXPECT_EQ(UrlScheme("HTTPS://a.test/"), "https");
    EXPECT_EQ(UrlScheme("not an address"), "");
    EXPECT_EQ(UrlPath("http://a.test"), "/");
}
