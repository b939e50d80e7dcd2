#include "save/saving_rules.h"

#include <gtest/gtest.h>

using namespace pg::save;
using Names = std::vector<std::optional<std::string>>;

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

TEST(SavingRules, aBatchNeverGivesTwoAddressesOneFile) {
    EXPECT_EQ(BatchNames({"http://a.org/x.png", "http://b.org/x.png", "http://c.org/x.png?v=2",
                          "http://d.org/", "http://e.org/x (2).png", "http://f.org/README",
                          "http://g.org/README"}),
              (Names{"x.png", "x (2).png", "x (3).png", std::nullopt, "x (2) (2).png", "README",
                     "README (2)"}));
}

TEST(SavingRules, namesGivenOneAtATimeAreTheBatchsNames) {
    // A name taken as it stands ("x (3).png") between two that need numbers is passed over.
    const std::vector<std::string> addresses = {"http://a.org/x.png", "http://b.org/x.png",
                                                "http://c.org/x (3).png", "http://d.org/x.png",
                                                "http://e.org/x.png"};
    BatchNamer namer;
    Names oneByOne;
    for (const auto& address : addresses)
        oneByOne.push_back(namer.name(address));
    EXPECT_EQ(oneByOne, BatchNames(addresses));
    EXPECT_EQ(oneByOne, (Names{"x.png", "x (2).png", "x (3).png", "x (4).png", "x (5).png"}));
}
