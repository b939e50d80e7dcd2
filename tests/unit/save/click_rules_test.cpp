/*
 * Checks the two steps that turn a click into an address to save. The first picks the clicked
 * tag's own value, or nullopt when there is nothing to save. The second looks that value up in an
 * address list and gives back the list's spelling, so what is saved is an entry of the list.
 */
#include "save/click_rules.h"

#include <gtest/gtest.h>

using namespace pg::save;

// Tag names match in either letter case. A blank href counts as none, though a value that is used
// keeps its blanks.
TEST(ClickRulesTest, aLinksHrefOrAPicturesSrcAndNothingElse) {
    struct Case {
        const char* tag;
        const char* href;
        const char* src;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"IMG", "", "http://e.org/a.png", "http://e.org/a.png"},
        {"a", "http://e.org/m.swf", "", "http://e.org/m.swf"},
        {"A", " http://e.org/m.swf ", "", " http://e.org/m.swf "}, // used untrimmed
        {"embed", "", "http://e.org/m.swf", std::nullopt},
        {"td", "http://e.org/a.png", "http://e.org/a.png", std::nullopt},
        {"a", " \t ", "", std::nullopt},
        {"img", "", "http://e.org/show.htm?pic=a.png", std::nullopt}, // a page
        {"a", "http://e.org/pack.zip", "", "http://e.org/pack.zip"},  // skipped by the save
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClickedValue(c.tag, c.href, c.src), c.value) << c.tag << " " << c.href << c.src;
}

TEST(ClickRulesTest, onlyAnAddressTheListHoldsIsSaved) {
    pg::extract::AddressList list;
    list.append("http://e.org/a b.png");
    list.append("http://e.org/A.png");
    list.append("http://e.org/x.png?a=1&b=2");
    // A report writes white space percent-encoded, and the attribute reads back so.
    EXPECT_EQ(ListedAddress("http://e.org/a%20b.png", list), "http://e.org/a b.png");
    EXPECT_EQ(ListedAddress("http://e.org/x.png?a=1&b=2", list), "http://e.org/x.png?a=1&b=2");
    EXPECT_EQ(ListedAddress("http://e.org/A.png", list), "http://e.org/A.png");
    EXPECT_EQ(ListedAddress("http://e.org/a.png", list), std::nullopt) << "letter case counts";
    // The path is in the list, but under another host, so the whole address has to match.
    EXPECT_EQ(ListedAddress("http://other.org/A.png", list), std::nullopt);
    EXPECT_EQ(ListedAddress("", list), std::nullopt);
}
