/*
 * Table-driven checks of the folder rules: a typed name is trimmed and may reach deeper but not
 * climb out, and joining or confirming a path gives nullopt when there is nothing to work with.
 */
#include "dialogs/folder_rules.h"

#include <gtest/gtest.h>

using namespace pg::dialogs;

TEST(FolderRules, namesForANewFolderStayInsideTheSelectedOne) {
    const struct {
        const char* text;
        std::optional<std::string> name;
    } cases[] = {
        {"new", "new"},
        {"  spaced  ", "spaced"},
        {"a/b", "a/b"},
        {"..x", "..x"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"/etc/evil", std::nullopt},
        {"..", std::nullopt},
        {"a/../../b", std::nullopt},
        {"a/..", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcceptedFolderName(c.text), c.name) << "'" << c.text << "'";
}

TEST(FolderRules, aNewFolderNeedsASelectedOneAndAConfirmationNeedsAPath) {
    EXPECT_EQ(NewFolderPath("/home/u", "a/b"), "/home/u/a/b");
    EXPECT_EQ(NewFolderPath("/", "x"), "/x");
    EXPECT_EQ(NewFolderPath("", "x"), std::nullopt);
    // Blank input is refused, yet an accepted path keeps its surrounding spaces, unlike a new
    // folder's name, which is trimmed.
    EXPECT_EQ(ConfirmedFolder(" /home/u "), " /home/u ");
    EXPECT_EQ(ConfirmedFolder(" \t"), std::nullopt);
}
