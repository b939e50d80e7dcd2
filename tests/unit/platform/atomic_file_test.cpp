#include "platform/atomic_file.h"
#include "platform/file_io.h"
#include "platform/folder_contents.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

using pg::testing::TempFolder;

namespace {

size_t EntriesIn(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(AtomicFile, aPlantedLinkAtAGuessableTemporaryNameSendsNothingOutside) {
    TempFolder folder, outside;
    std::filesystem::create_directory(folder.file("web"));
    TempFolder::Write(outside.file("victim"), "untouched");
    // Every name an older, predictable scheme would have used, pointing outside the folder.
    for (const std::string& name :
         std::vector<std::string>{".site.css." + std::to_string(getpid()) + ".tmp", ".site.css.tmp",
                                  "site.css.tmp", ".pg-XXXXXX"})
        std::filesystem::create_symlink(outside.file("victim"), folder.file("web/" + name));

    ASSERT_TRUE(pg::platform::WriteFileAtomically(folder.file("web/site.css"), "body{}"));
    EXPECT_EQ(TempFolder::Read(folder.file("web/site.css")), "body{}");
    EXPECT_EQ(TempFolder::Read(outside.file("victim")), "untouched");
    EXPECT_EQ(EntriesIn(folder.file("web")), 5u) << "the saved file and the planted links only";
}

TEST(AtomicFile, anyLegalNameCanBeSavedAndAFailureLeavesTheOlderFile) {
    TempFolder folder;
    const std::string longest(255, 'n');
    ASSERT_TRUE(pg::platform::WriteFileAtomically(folder.file(longest), "long"));
    EXPECT_EQ(TempFolder::Read(folder.file(longest)), "long");
    EXPECT_FALSE(pg::platform::WriteFileAtomically(folder.file(longest + "n"), "too long"));

    TempFolder::Write(folder.file("kept.css"), "older");
    {
        pg::platform::AtomicFile dropped(folder.file("kept.css"));
        ASSERT_TRUE(dropped.write("newer, never committed"));
    }
    EXPECT_EQ(TempFolder::Read(folder.file("kept.css")), "older");
    EXPECT_EQ(EntriesIn(folder.path()), 2u) << "no temporary file is left behind";
}

TEST(AtomicFile, aSavedFileIsReadableLikeAnyOther) {
    TempFolder folder;
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(pg::platform::WriteFileAtomically(folder.file("a.css"), "x"));
    ::umask(mask);
    const auto perms = std::filesystem::status(folder.file("a.css")).permissions();
    EXPECT_EQ(perms, std::filesystem::perms(0644));
}

TEST(AtomicFile, aNewFileNeverReplacesOneThatGotThereMeanwhile) {
    TempFolder folder;
    pg::platform::AtomicFile file(folder.file("a.png"));
    ASSERT_TRUE(file.write("new bytes"));
    TempFolder::Write(folder.file("a.png"), "someone else's");
    EXPECT_EQ(file.commitAsNew(folder.file("a.png")), pg::platform::AtomicFile::Commit::Taken);
    EXPECT_EQ(file.commitAsNew(folder.file("a (2).png")), pg::platform::AtomicFile::Commit::Done);
    EXPECT_EQ(TempFolder::Read(folder.file("a.png")), "someone else's");
    EXPECT_EQ(TempFolder::Read(folder.file("a (2).png")), "new bytes");
    EXPECT_EQ(EntriesIn(folder.path()), 2u) << "no temporary file is left behind";
}

TEST(NumberedName, countsOnFromTheNumberANameHas) {
    const struct {
        const char* name;
        int n;
        const char* numbered;
    } cases[] = {
        {"a.png", 2, "a (2).png"},         {"a.png", 7, "a (7).png"},
        {"a (2).png", 2, "a (3).png"},     {"a (9).tar.gz", 3, "a (9).tar (3).gz"},
        {"README", 2, "README (2)"},       {".bashrc", 2, ".bashrc (2)"},
        {"a (0).png", 2, "a (0) (2).png"}, {"a (x).png", 2, "a (x) (2).png"},
        {"图 (12).jpg", 2, "图 (13).jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pg::platform::NumberedName(c.name, c.n), c.numbered) << c.name << " " << c.n;
}
