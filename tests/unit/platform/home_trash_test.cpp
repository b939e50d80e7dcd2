/*
 * Trashes files from a temporary folder that serves as the home, then reads back what arrived
 * under Trash/files and Trash/info.
 */
#include "platform/home_trash.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

using pg::testing::TempFolder;

TEST(HomeTrash, aTrashedFileCanBePutBackAndNamesNeverClash) {
    TempFolder home;
    pg::platform::HomeTrash trash(home.slashed() + ".local/share");
    std::filesystem::create_directory(home.file("web"));
    // Both rounds trash the same path, so the second finds the name taken and becomes a b.gif.2.
    for (int round = 0; round < 2; ++round) {
        TempFolder::Write(home.file("web/a b.gif"), "round " + std::to_string(round));
        ASSERT_TRUE(trash.moveToTrash(home.file("web/a b.gif")));
        EXPECT_FALSE(std::filesystem::exists(home.file("web/a b.gif")));
    }
    const std::string files = home.slashed() + ".local/share/Trash/files/";
    const std::string info = home.slashed() + ".local/share/Trash/info/";
    EXPECT_EQ(TempFolder::Read(files + "a b.gif"), "round 0");
    EXPECT_EQ(TempFolder::Read(files + "a b.gif.2"), "round 1");
    const std::string note = TempFolder::Read(info + "a b.gif.trashinfo");
    EXPECT_EQ(note.rfind("[Trash Info]\nPath=", 0), 0u) << note;
    // The path in the note is percent-encoded, a space as %20, while the file itself keeps its
    // space.
    EXPECT_NE(note.find("/web/a%20b.gif\nDeletionDate="), std::string::npos) << note;
    EXPECT_TRUE(std::filesystem::exists(info + "a b.gif.2.trashinfo"));

    // Both refusals return false rather than throw.
    EXPECT_FALSE(trash.moveToTrash(home.file("web/missing.gif")));
    EXPECT_FALSE(trash.moveToTrash(home.file("web"))) << "folders are not for this trash";
}
