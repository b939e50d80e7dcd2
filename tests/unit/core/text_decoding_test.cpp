#include "core/text_decoding.h"

#include <gtest/gtest.h>

using namespace pg::core;

TEST(TextDecoding, declaredCharsets) {
    EXPECT_EQ(CharsetOfContentType("text/html; Charset=\"GB2312\""), "gb2312");
    EXPECT_EQ(CharsetOfContentType("text/css"), "");
    EXPECT_EQ(DeclaredCharsetOfText("@charset \"GBK\";\nbody{}"), "gbk");
    EXPECT_EQ(DeclaredCharsetOfText("<html><head><meta charset=utf-8>"), "utf-8");
    EXPECT_EQ(DeclaredCharsetOfText(
                  "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"),
              "gb2312");
}

TEST(TextDecoding, bodiesBecomeUtf8) {
    const std::string gbk = "<p>\xB2\xC9\xD2\xB3\xCD\xA8</p>"; // 采页通
    struct Case {
        std::string bytes, contentType, text;
    };
    const Case cases[] = {
        {gbk, "text/html; charset=gbk", "<p>采页通</p>"},
        {gbk, "text/html; charset=GB2312", "<p>采页通</p>"},
        {"<meta charset=\"gb2312\">" + gbk, "text/html", "<meta charset=\"gb2312\"><p>采页通</p>"},
        {gbk, "", "<p>采页通</p>"},
        {"<p>采页通</p>", "", "<p>采页通</p>"},
        {"caf\xE9", "text/css; charset=iso-8859-1", "café"},
        {"a\xFF", "text/html; charset=no-such-set", "a\xFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeFetchedText(c.bytes, c.contentType), c.text) << c.contentType;
}
