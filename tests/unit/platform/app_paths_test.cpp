#include "platform/app_paths.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

using pg::platform::InstalledDataFolder;
using pg::testing::TempFolder;

TEST(AppPaths, anInstalledProgramFindsItsDataFolderAndABuiltOneItsSiteBeside) {
    TempFolder root;
    const std::string prefix = root.slashed() + "prefix/";
    std::filesystem::create_directories(prefix + "bin");
    EXPECT_EQ(InstalledDataFolder(prefix + "bin/"), "") << "no data folder installed";

    std::filesystem::create_directories(prefix + "share/pagegleaner/site");
    EXPECT_EQ(InstalledDataFolder(prefix + "bin/"), prefix + "share/pagegleaner/");
    EXPECT_EQ(InstalledDataFolder(prefix + "bin"), prefix + "share/pagegleaner/");

    const std::string build = root.slashed() + "build/bin/";
    std::filesystem::create_directories(build + "site");
    EXPECT_EQ(InstalledDataFolder(build), "") << "the build folder keeps its site beside";
    EXPECT_EQ(InstalledDataFolder(root.slashed() + "elsewhere/"), "");
}
