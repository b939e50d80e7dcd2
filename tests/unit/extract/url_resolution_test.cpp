#include "extract/url_resolution.h"

#include <gtest/gtest.h>

using namespace pg::extract;

namespace {

constexpr const char* kPage = "http://example.org/a/b/page.html";

struct ResolveCase {
    const char* base;
    const char* reference;
    const char* result;
};

const ResolveCase kResolveCases[] = {
    {kPage, "img/x.gif", "http://example.org/a/b/img/x.gif"},
    {kPage, "../img/x.gif", "http://example.org/a/img/x.gif"},
    {kPage, "../../x.gif", "http://example.org/x.gif"},
    {kPage, "/img/x.gif", "http://example.org/img/x.gif"},
    {kPage, "\\img\\x.gif", "http://example.org/img/x.gif"},
    {kPage, "img\\x.gif", "http://example.org/a/b/img/x.gif"},
    {kPage, "http://example.net//p///q.gif", "http://example.net/p/q.gif"},
    {kPage, "HTTP://Example.net/a.gif", "http://Example.net/a.gif"},
    {kPage, "x.gif?v=1", "http://example.org/a/b/x.gif?v=1"},
    {kPage, "a/../b/x.gif", "http://example.org/a/b/b/x.gif"},
    {kPage, "./x.gif", "http://example.org/a/b/x.gif"},
    {kPage, "//cdn.example.net/x.gif", "http://cdn.example.net/x.gif"},
    {kPage, "", "http://example.org/a/b/"},
    {kPage, "../../../x.gif", "http://example.org/x.gif"},
    {kPage, "HTTPS://Example.net//p///q.gif", "https://Example.net/p/q.gif"},
    {kPage, "http://example.org/i.php?u=http://b.example/x.gif",
     "http://example.org/i.php?u=http://b.example/x.gif"},
    {"http://example.org/", "img/x.gif", "http://example.org/img/x.gif"},
    {"http://example.org/", "../x.gif", "http://example.org/x.gif"},
    {"http://example.org/a/b/", "x.gif", "http://example.org/a/b/x.gif"},
    {"http://example.org/a//b/page.html", "x.gif", "http://example.org/a/b/x.gif"},
    {"HTTP://Example.org/A/page.html", "x.gif", "http://Example.org/A/x.gif"},
    {"http://example.org:81/a/page.html", "/x.gif", "http://example.org:81/x.gif"},
    {"example.org/a/page.html", "x.gif", "http://example.org/a/x.gif"},
    {"http://example.org/a/b/page.html?q=1/2", "x.gif", "http://example.org/a/b/x.gif"},
    {"https://example.org/a/page.html", "x.gif", "https://example.org/a/x.gif"},
    {"https://example.org/a/page.html", "/x.gif", "https://example.org/x.gif"},
    {"https://example.org/a/page.html", "//cdn.example.net/x.gif", "https://cdn.example.net/x.gif"},
    {"http://example.org", "x.gif", "http://example.org/x.gif"},
    {"file:///home/u/site/index.html", "img/x.gif", "file:///home/u/site/img/x.gif"},
    // Beyond the worked examples: fragments, other schemes, odd inputs.
    {"http://example.org/a/p.html#s/t", "x.gif", "http://example.org/a/x.gif"},
    {kPage, "x.gif#a//b", "http://example.org/a/b/x.gif#a//b"},
    {kPage, "../x.gif?u=../y", "http://example.org/a/x.gif?u=../y"},
    {kPage, "ftp://files.example/a.zip", "ftp://files.example/a.zip"},
    {"ftp://files.example/pub/index.html", "a.zip", "ftp://files.example/pub/a.zip"},
    {kPage, "a..b/x.gif", "http://example.org/a/b/a..b/x.gif"},
    {kPage, "..", "http://example.org/a/"},
    {kPage, "/../../x.gif", "http://example.org/x.gif"},
    {"", "x.gif", "http:///x.gif"},
    {"", "", "http:///"},
    {kPage, "图片/大.gif", "http://example.org/a/b/图片/大.gif"},
    {kPage, "://x.gif", "http://example.org/a/b/://x.gif"},
};

} // namespace

TEST(ResolveUrl, workedExamplesAndEdges) {
    for (const auto& c : kResolveCases)
        EXPECT_EQ(ResolveUrl(c.base, c.reference), c.result)
            << "base " << c.base << " reference " << c.reference;
}

TEST(ResolveUrl, neverFailsOnHostileText) {
    const std::string weird[] = {std::string(5000, '/'),    "..\\..\\..\\", "http://", "https:////",
                                 std::string("\0/../x", 6), "?#?#"};
    for (const auto& a : weird)
        for (const auto& b : weird)
            EXPECT_NO_THROW(ResolveUrl(a, b));
}

TEST(GetSiteRoot, keepsSchemeAndHost) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://example.org/a/b/page.html", "http://example.org/"},
        {"http://example.org", "http://example.org/"},
        {"example.org", "http://example.org/"},
        {"example.org/a", "http://example.org/"},
        {"https://Example.org:8443/a?b", "https://Example.org:8443/"},
        {"file:///home/u/index.html", "file:///"},
    };
    for (const auto& [address, root] : cases)
        EXPECT_EQ(GetSiteRoot(address), root) << address;
}
