#include "crawl/robots.h"

#include <gtest/gtest.h>

namespace pg::crawl {
namespace {

// The example file of RFC 9309, section 5.1.
constexpr const char* kStandardExample = R"(User-Agent: *
Disallow: *.gif$
Disallow: /example/
Allow: /publications/

User-Agent: foobot
Disallow:/
Allow:/example/page.html
Allow:/example/allowed.gif

User-Agent: barbot
User-Agent: bazbot
Disallow: /example/page.html

User-Agent: quxbot
)";

TEST(RobotsTest, theStandardsExample) {
    struct Case {
        const char* agent;
        const char* path;
        bool allowed;
    } cases[] = {
        {"foobot", "/", false},
        {"foobot", "/example/page.html", true},
        {"foobot", "/example/allowed.gif", true},
        {"foobot", "/other.html", false},
        {"FooBot", "/example/page.html", true}, // agents compare without case
        {"barbot", "/example/page.html", false},
        {"bazbot", "/example/page.html", false},
        {"bazbot", "/example/other.html", true},
        {"quxbot", "/anything", true}, // a group with no rules
        {"otherbot", "/example/x.html", false},
        {"otherbot", "/a/b.gif", false},
        {"otherbot", "/a/b.gif?x", true}, // "$" ends the match
        {"otherbot", "/publications/x", true},
        {"otherbot", "/robots.txt", true},
    };
    for (const auto& c : cases) {
        const auto rules = RobotsRules::Parse(kStandardExample, c.agent);
        EXPECT_EQ(rules.allows(c.path), c.allowed) << c.agent << " " << c.path;
    }
}

TEST(RobotsTest, longestMatchWinsAndAllowWinsATie) {
    const auto rules = RobotsRules::Parse("user-agent: *\n"
                                          "disallow: /folder\n"
                                          "allow: /folder/open\n"
                                          "allow: /same\n"
                                          "disallow: /same\n"
                                          "disallow: /*.php$ # scripts\n"
                                          "disallow: /caf%c3%a9\n",
                                          "pagegleaner");
    EXPECT_FALSE(rules.allows("/folder/x.html"));
    EXPECT_TRUE(rules.allows("/folder/open/x.html"));
    EXPECT_TRUE(rules.allows("/same/x"));
    EXPECT_FALSE(rules.allows("/a/b/run.php"));
    EXPECT_TRUE(rules.allows("/a/b/run.php?x=1"));
    EXPECT_FALSE(rules.allows("/caf%C3%A9/menu")); // escapes compare without case
    EXPECT_TRUE(rules.allows("/elsewhere"));
}

TEST(RobotsTest, missingBrokenAndHostileFiles) {
    EXPECT_TRUE(RobotsRules::AllowAll().allows("/x"));
    EXPECT_FALSE(RobotsRules::DisallowAll().allows("/x"));
    EXPECT_TRUE(RobotsRules::DisallowAll().allows("/robots.txt"));
    EXPECT_TRUE(RobotsRules::Parse("", "pagegleaner").allows("/x"));
    EXPECT_TRUE(RobotsRules::Parse("<html>not a robots file</html>", "pagegleaner").allows("/x"));
    // Rules past the first 500 KiB are not read.
    std::string big =
        "user-agent: *\n" + std::string(RobotsRules::kMaxBytes, '#') + "\ndisallow: /\n";
    EXPECT_TRUE(RobotsRules::Parse(big, "pagegleaner").allows("/x"));
    // A pattern of many stars against a long path ends.
    const auto stars = RobotsRules::Parse(
        "user-agent: *\ndisallow: /" + std::string(2000, '*') + "x$\n", "pagegleaner");
    EXPECT_TRUE(stars.allows("/" + std::string(5000, 'a')));
}

} // namespace
} // namespace pg::crawl
