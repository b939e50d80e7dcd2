#include "core/name_template.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using pg::core::NameFields;
using pg::core::NameTemplate;
using pg::core::NameTemplateError;

TEST(NameTemplate, fieldsFillASafeName) {
    const std::string longTitle(300, 'x');
    const struct {
        const char* text;
        NameFields fields;
        std::optional<std::string> name;
    } cases[] = {
        {"{name}{ext}", {"photo.jpg", 7, "Gallery", "e.org", "2026-12-17"}, "photo.jpg"},
        {"{name}{ext}", {"a  b .png", 1, "", "", ""}, "a  b .png"}, // as the address gives it
        {"{page}-{n:03}{ext}",
         {"photo.jpg", 7, "Gallery", "e.org", "2026-12-17"},
         "Gallery-007.jpg"},
        {"{n:03}", {"x.png", 1234, "", "", ""}, "1234"},
        {"{n}_{name}", {".htaccess", 2, "", "", ""}, "2_.htaccess"},
        {"{host} {date} {name}{ext}",
         {"a.b.gif", 1, "", "e.org", "2026-01-02"},
         "e.org 2026-01-02 a.b.gif"},
        // A title is made safe: no "/" leaves the folder, no control byte or line break stays.
        {"{page}{ext}", {"x.png", 1, "a/b\\c", "e.org", ""}, "a_b_c.png"},
        {"{page}{ext}", {"x.png", 1, "..", "e.org", ""}, "...png"},
        {"{page}", {"x.png", 1, "..", "e.org", ""}, std::nullopt},
        {"{page}{ext}",
         {"x.png", 1, "\n  Two\tlines\r\n here \n", "e.org", ""},
         "Two lines here.png"},
        {"{page}{ext}", {"x.png", 1, "bell\x07 \xE2\x80\xAEgnp", "e.org", ""}, "bell_ _gnp.png"},
        {"{page}{ext}", {"x.png", 1, longTitle, "e.org", ""}, std::string(80, 'x') + ".png"},
        {"{page}{ext}", {"x.png", 1, "  ", "e.org", ""}, "e.org.png"}, // no title: the host
        {"{page}", {"x.png", 1, "", "", ""}, std::nullopt},
        {"a:b{ext}", {"x.png", 1, "", "", ""}, "a_b.png"},
        {"{name}{name}{name}{ext}",
         {std::string(100, 'y') + ".png", 1, "", "", ""},
         std::string(240 - 4, 'y') + ".png"},
        {"图{name}{ext}",
         {std::string(90, 'y') + ".png", 1, "", "", ""},
         "图" + std::string(90, 'y') + ".png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameTemplate::Parse(c.text).fill(c.fields), c.name)
            << c.text << " with " << c.fields.page;
    EXPECT_EQ(NameTemplate(), NameTemplate::Parse("{name}{ext}"));
}

TEST(NameTemplate, aNameCutToFitKeepsWholeCharacters) {
    // 200 three-byte characters: cut at a character's boundary, extension kept.
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "图";
    const auto name = NameTemplate::Parse("{name}{ext}").fill({wide + ".jpeg", 1, "", "", ""});
    ASSERT_TRUE(name);
    EXPECT_LE(name->size(), 240u);
    EXPECT_TRUE(name->ends_with("图.jpeg")) << *name;
}

TEST(NameTemplate, aTemplateThatCannotBeReadSaysWhy) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"{page}/{name}", "/"},
        {"{name", "not closed"},
        {"{title}{ext}", "unknown field {title}"},
        {"{n:3}", "{n:0W}"},
        {"{n:010}", "{n:0W}"},
        {"{N}", "unknown field"},
    };
    for (const auto& c : cases) {
        try {
            NameTemplate::Parse(c.text);
            ADD_FAILURE() << c.text << " was taken";
        } catch (const NameTemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos)
                << c.text << ": " << e.what();
        }
    }
}
