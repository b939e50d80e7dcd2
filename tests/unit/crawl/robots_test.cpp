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

// A file cut at the limit loses its cut last line: half a rule is no rule.
TEST(RobotsTest, aCutLastLineIsNotReadAsARule) {
    // The file as read: its first 500 KiB, the last line cut where `kept` of it fits.
    const auto cut = [](const std::string& rules, const std::string& last, size_t kept) {
        std::string text = "user-agent: *\n" + rules;
        text += std::string(RobotsRules::kMaxBytes - text.size() - 1 - kept, '#') + "\n" + last;
        return RobotsRules::Parse(text.substr(0, RobotsRules::kMaxBytes), "pagegleaner");
    };
    // "Allow: /only-this-page/" cut to "Allow: /" would allow the whole site.
    EXPECT_FALSE(cut("disallow: /\n", "Allow: /only-this-page/", 8).allows("/x"));
    // "Disallow: /nothing-here/" cut to "Disallow: /" would forbid it.
    EXPECT_TRUE(cut("", "Disallow: /nothing-here/", 11).allows("/x"));
    // A file of less than the limit keeps its last line, ended or not.
    EXPECT_FALSE(RobotsRules::Parse("user-agent: *\ndisallow: /x", "pagegleaner").allows("/x"));
}

TEST(RobotsTest, escapesOfOneByteCompareAlike) {
    const auto rules = RobotsRules::Parse("user-agent: *\n"
                                          "disallow: /%7Euser/\n"
                                          "disallow: /a%2fb\n"
                                          "disallow: /\xE5\x9B\xBE/\n",
                                          "pagegleaner");
    EXPECT_FALSE(rules.allows("/~user/page"));
    EXPECT_FALSE(rules.allows("/%7euser/page"));
    EXPECT_FALSE(rules.allows("/a%2Fb"));
    EXPECT_TRUE(rules.allows("/a/b")) << "an escaped slash is no slash";
    EXPECT_FALSE(rules.allows("/%E5%9B%BE/x"));
}

TEST(RobotsTest, crawlDelayOfTheChosenGroupCappedAtAMinute) {
    const char* text = "user-agent: *\ncrawl-delay: 2.5\ndisallow: /x\n\n"
                       "user-agent: slowbot\ncrawl-delay: 86400\n\n"
                       "user-agent: oddbot\ncrawl-delay: soon\n";
    EXPECT_EQ(RobotsRules::Parse(text, "pagegleaner").crawlDelay(),
              std::chrono::milliseconds(2500));
    EXPECT_EQ(RobotsRules::Parse(text, "slowbot").crawlDelay(), RobotsRules::kMaxCrawlDelay);
    EXPECT_EQ(RobotsRules::Parse(text, "oddbot").crawlDelay(), std::nullopt);
    EXPECT_EQ(RobotsRules::AllowAll().crawlDelay(), std::nullopt);
}

// Patterns that make a backtracking matcher try every split still give the right answer.
TEST(RobotsTest, starPatternsMatchAsWritten) {
    struct Case {
        const char* pattern;
        const char* path;
        bool matches;
    } cases[] = {
        {"/*.php$", "/a.php", true},   {"/*.php$", "/a.php5", false},
        {"/*.php", "/a.php5", true},   {"/a*b*c", "/aXbYc", true},
        {"/a*b*c$", "/aXbYcZ", false}, {"/a*b*c$", "/abcbc", true},
        {"*", "/anything", true},      {"/*aab", "/aaab", true},
        {"/x*", "/x", true},           {"/*x$", "/x", true},
        {"/ab*ba$", "/aba", false},    {"/fish*.php", "/fishheads/catfish.php?p=1", true},
    };
    for (const auto& c : cases) {
        const auto rules =
            RobotsRules::Parse(std::string("user-agent: *\ndisallow: ") + c.pattern, "pagegleaner");
        EXPECT_EQ(!rules.allows(c.path), c.matches) << c.pattern << " " << c.path;
    }
    std::string hostile = "user-agent: *\n";
    for (int i = 0; i < 500; ++i)
        hostile += "disallow: /*" + std::string(200, 'a') + std::to_string(i) + "X\n";
    const auto many = RobotsRules::Parse(hostile, "pagegleaner");
    EXPECT_TRUE(many.allows("/" + std::string(4000, 'a')));
    EXPECT_FALSE(many.allows("/" + std::string(4000, 'a') + "499X"));
}

} // namespace
} // namespace pg::crawl
