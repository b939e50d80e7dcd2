#include "crawl/crawl_address.h"

#include <gtest/gtest.h>

namespace pg::crawl {
namespace {

TEST(CrawlAddressTest, oneSpellingForEachPage) {
    struct Case {
        const char* given;
        const char* expected; // "" for no address
    } cases[] = {
        {"  http://Example.COM/a/b.html#part ", "http://example.com/a/b.html"},
        {"HTTPS://example.com:443/x", "https://example.com/x"},
        {"ftp://example.com/file", ""},
        {"mailto:someone@example.com", ""},
        {"javascript:alert(1)", ""},
        {"not an address", ""},
    };
    for (const auto& c : cases) {
        const auto normalised = NormaliseCrawlAddress(c.given);
        EXPECT_EQ(normalised.value_or(""), c.expected) << c.given;
    }
}

TEST(CrawlAddressTest, scopes) {
    const std::string start = "http://a.example.com/gallery/index.html";
    struct Case {
        CrawlScope scope;
        const char* candidate;
        bool in;
    } cases[] = {
        {CrawlScope::Host, "http://a.example.com/other/page.html", true},
        {CrawlScope::Host, "http://b.example.com/gallery/page.html", false},
        {CrawlScope::Site, "http://b.example.com/x.html", true},
        {CrawlScope::Site, "https://example.com/", true},
        {CrawlScope::Site, "http://example.org/", false},
        {CrawlScope::Path, "http://a.example.com/gallery/2.html", true},
        {CrawlScope::Path, "http://a.example.com/gallery/sub/3.html", true},
        {CrawlScope::Path, "http://a.example.com/galleryx/3.html", false},
        {CrawlScope::Path, "http://a.example.com/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InScope(c.scope, start, c.candidate), c.in) << c.candidate;
}

TEST(CrawlAddressTest, linksLeftAlone) {
    EXPECT_TRUE(LooksLikeLogout("http://example.com/account/logout", ""));
    EXPECT_TRUE(LooksLikeLogout("http://example.com/x?action=Sign-Out", ""));
    EXPECT_TRUE(LooksLikeLogout("http://example.com/bye", "退出登录"));
    EXPECT_FALSE(LooksLikeLogout("http://example.com/gallery/2.html", "Next page"));
    EXPECT_TRUE(LooksLikeFile("http://example.com/big.JPG?size=2"));
    EXPECT_TRUE(LooksLikeFile("http://example.com/files/all.zip"));
    EXPECT_FALSE(LooksLikeFile("http://example.com/page.php?img=a.jpg"));
    EXPECT_FALSE(LooksLikeFile("http://example.com/gallery/"));
}

} // namespace
} // namespace pg::crawl
