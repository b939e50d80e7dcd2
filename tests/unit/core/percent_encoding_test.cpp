// Percent-escapes, written, read and put in one spelling by the program's one writer of them.

#include "core/percent_encoding.h"

#include <gtest/gtest.h>

using namespace pg::core;

TEST(PercentEncoding, escapesReadWrittenAndInOneSpelling) {
    struct Case {
        const char* text;
        const char* decoded;
        const char* normalised;
    } cases[] = {
        {"/a%20b", "/a b", "/a%20b"},
        {"/%7euser/%2f%41", "/~user//A", "/~user/%2FA"},
        {"100%", "100%", "100%"},    // a "%" that starts no escape stays
        {"%zz%4", "%zz%4", "%zz%4"}, // nor do half escapes
        {"%E7%99%BE", "\xE7\x99\xBE", "%E7%99%BE"},
        {"%e7%99%be", "\xE7\x99\xBE", "%E7%99%BE"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PercentDecoded(c.text), c.decoded) << c.text;
        EXPECT_EQ(NormalisePercentEscapes(c.text), c.normalised) << c.text;
    }
    const auto notPath = [](unsigned char byte) { return !IsPlainPathByte(byte); };
    EXPECT_EQ(PercentEncodeIf("/a b/\xE7.png", notPath), "/a%20b/%E7.png");
    EXPECT_EQ(PercentDecoded(PercentEncodeIf("a%b c", notPath)), "a%b c");
}
