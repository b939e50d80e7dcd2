#include "core/encoding.h"

#include <gtest/gtest.h>

using namespace pg::core;

namespace {
// "采页通" in GBK.
const std::string kGbk = "\xB2\xC9\xD2\xB3\xCD\xA8";
const std::string kUtf8 = "采页通";
} // namespace

TEST(Encoding, gbkAndUtf8RoundTrip) {
    EXPECT_EQ(GbkToUtf8(kGbk), kUtf8);
    EXPECT_EQ(Utf8ToGbk(kUtf8), kGbk);
    EXPECT_EQ(GbkToUtf8("PicPath=C:\\web"), "PicPath=C:\\web");
    EXPECT_EQ(GbkToUtf8(""), "");
}

TEST(Encoding, reportsWhatCannotBeConverted) {
    EXPECT_FALSE(Utf8ToGbk("\xF0\x9F\x98\x80").has_value()); // an emoji has no GBK form
    EXPECT_FALSE(GbkToUtf8("\xB2").has_value());             // half a character
    EXPECT_FALSE(ConvertCharset("x", "NO-SUCH-SET", "UTF-8").has_value());
}

TEST(Encoding, convertsDeclaredCharsets) {
    EXPECT_EQ(ConvertCharset("caf\xE9", "ISO-8859-1", "UTF-8"), "café");
    const std::string big(100000, 'x');
    EXPECT_EQ(ConvertCharset(big, "ISO-8859-1", "UTF-8"), big);
}

TEST(Encoding, validUtf8) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"plain", true},         {kUtf8, true},
        {kGbk, false},           {"\xC0\xAF", false},
        {"\xED\xA0\x80", false}, {"\xF0\x9F\x98\x80", true},
        {"\xE4\xB8", false},     {"\xF4\x90\x80\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}
