#include "platform/atomic_file.h"
#include "platform/file_io.h"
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
