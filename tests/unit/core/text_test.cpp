#include "core/text.h"

#include <gtest/gtest.h>

using namespace pg::core;

TEST(AsciiLower, changesOnlyAsciiCapitals) {
    EXPECT_EQ(AsciiLower("HTTP://Example.ORG/Ä"), "http://example.org/Ä");
    const std::string chinese = "图片提取ABC";
    EXPECT_EQ(AsciiLower(chinese), "图片提取abc");
    EXPECT_EQ(AsciiLower(std::string("\xC3\x80Z", 3)), std::string("\xC3\x80z", 3));
}

TEST(Trim, removesBytesUpToCode32AndKeepsHighBytes) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {" \t\r\nabc \x01", "abc"},
        {"", ""},
        {"   ", ""},
        {"\x7f"
         "a\x7f",
         "\x7f"
         "a\x7f"},
        {" 中文 ", "中文"},
        {std::string("\0x\0", 3), "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Trim(c.in), c.out) << c.in;
}

TEST(ReplaceAll, isOnePassOverNonOverlappingOccurrences) {
    struct Case {
        std::string text, from, to, out;
    };
    const Case cases[] = {
        {"/////", "///", "/", "///"}, {"a//b//c", "//", "/", "a/b/c"},
        {"aaa", "aa", "b", "ba"},     {"abc", "", "x", "abc"},
        {"x", "x", "xx", "xx"},       {"a\\b\\c", "\\", "/", "a/b/c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.out) << c.text;
}

TEST(SplitLines, acceptsEveryLineEnding) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitLines("").empty());
}

TEST(StartsWithNoCase, ignoresAsciiCaseOnly) {
    EXPECT_TRUE(StartsWithNoCase("HTTP://x", "http://"));
    EXPECT_FALSE(StartsWithNoCase("htt", "http://"));
}
