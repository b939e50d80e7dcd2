#include "platform/site.h"

#include <gtest/gtest.h>

namespace pg::platform {
namespace {

TEST(SiteTest, registrableDomainsComeFromThePublicSuffixList) {
    EXPECT_EQ(RegistrableDomain("a.b.example.co.uk"), "example.co.uk");
    EXPECT_EQ(RegistrableDomain("www.example.com"), "example.com");
    // Two sites on one public suffix are not one site.
    EXPECT_NE(RegistrableDomain("alice.github.io"), RegistrableDomain("bob.github.io"));
    EXPECT_EQ(RegistrableDomain("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(RegistrableDomain("::1"), "::1");
}

TEST(SiteTest, sameSiteIsOneSchemeAndOneRegistrableDomain) {
    struct Case {
        const char* from;
        const char* to;
        bool same;
    } cases[] = {
        {"https://www.example.com/a.html", "https://img.example.com/x.png", true},
        {"https://example.com/", "https://example.com:8443/x.png", true},
        {"HTTPS://Example.COM/", "https://example.com/x.png", true},
        {"https://example.com/", "http://example.com/x.png", false},
        {"https://example.com/", "https://example.org/x.png", false},
        {"https://alice.github.io/", "https://bob.github.io/x.png", false},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:9090/x.png", true},
        {"http://127.0.0.1/", "http://localhost/x.png", false},
        {"http://[::1]:80/", "http://[::1]:81/x.png", true},
        {"file:///home/user/a.html", "file:///home/user/x.png", false},
        {"about:blank", "https://example.com/x.png", false},
        {"", "https://example.com/x.png", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameSite(c.from, c.to), c.same) << c.from << " -> " << c.to;
}

} // namespace
} // namespace pg::platform
