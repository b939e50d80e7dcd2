#include "save/saving_rules.h"

#include <gtest/gtest.h>

using namespace pg::save;
using Names = std::vector<std::optional<std::string>>;

TEST(SavingRules, theHostIsWhatComesBetweenTheSchemeAndThePath) {
    EXPECT_EQ(HostOf("http://E.org:80/x?y"), "e.org:80");
    EXPECT_EQ(HostOf("https://e.org?q"), "e.org");
    EXPECT_EQ(HostOf("http://e.org"), "e.org");
    EXPECT_EQ(HostOf("x.gif"), "");
}

TEST(SavingRules, pagesAndArchivesAreJudgedByThePathAlone) {
    const struct {
        const char* address;
        bool page, archive;
    } cases[] = {
        {"http://e.org/a.png", false, false},
        {"http://img.php.example/a.png", false, false},
        {"http://www.aspnet.example/x.gif", false, false},
        {"http://files.dat.example/x.gif", false, false},
        {"http://e.org/index.HTML", true, false},
        {"http://e.org/view.php?id=3", true, false},
        {"http://e.org/a.htm.png", true, false},
        {"http://e.org/setup.EXE", false, true},
        {"http://e.org/pack.zip#part", false, true},
        {"http://e.org/a.png?from=x.php", false, false},
        {"/local/pic.jsp.gif", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPageAddress(c.address), c.page) << c.address;
        EXPECT_EQ(IsArchiveAddress(c.address), c.archive) << c.address;
    }
}

TEST(SavingRules, fileNamesAreSafeAndReadable) {
    const struct {
        const char* address;
        std::optional<std::string> name;
    } cases[] = {
        {"http://e.org/img/x.jpg", "x.jpg"},
        {"http://e.org/img/x.jpg?v=2", "x.jpg"},
        {"http://e.org/x.jpg?X-Signature=a/b#frag", "x.jpg"},
        {"http://e.org/%E5%9B%BE%E7%89%87.png", "图片.png"},
        {"http://e.org/a%20b.png", "a b.png"},
        {"http://e.org/%FF%FE.png", "%FF%FE.png"}, // not UTF-8 once decoded: kept as written
        {"http://e.org/a:b*c?.gif", "a_b_c"},
        {"http://e.org/q%3F%22%3C%3E%7C.gif", "q_____.gif"},
        {"http://e.org/img/", std::nullopt},
        {"http://e.org", std::nullopt},
        {"http://e.org/img/..", std::nullopt},
        {"http://e.org/%2E%2E", std::nullopt},
        {"http://e.org/a%2Fb.png", std::nullopt},
        {"http://e.org/a%0Ab.png", std::nullopt},
        {"http://e.org/a%00b.png", std::nullopt},
        {"x.gif", "x.gif"},
        // Invisible format characters would make a name show as another.
        {"http://e.org/rtl%E2%80%AEgnp.sh", "rtl_gnp.sh"},
        {"http://e.org/a%E2%81%A6b%E2%80%8Bc%C2%ADd.png", "a_b_c_d.png"},
        {"http://e.org/a%C2%85b.png", "a_b.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveName(c.address), c.name) << c.address;
}

TEST(SavingRules, aBatchNeverGivesTwoAddressesOneFile) {
    EXPECT_EQ(BatchNames({"http://a.org/x.png", "http://b.org/x.png", "http://c.org/x.png?v=2",
                          "http://d.org/", "http://e.org/x (2).png", "http://f.org/README",
                          "http://g.org/README"}),
              (Names{"x.png", "x (2).png", "x (3).png", std::nullopt, "x (2) (2).png", "README",
                     "README (2)"}));
}
