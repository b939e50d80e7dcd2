#include "platform/ini_file.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using pg::platform::IniFile;
using pg::platform::IniWriteError;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void writeRaw(const std::string& bytes) { pg::testing::TempFolder::Write(m_path, bytes); }
    std::string readRaw() const { return pg::testing::TempFolder::Read(m_path); }

    pg::testing::TempFolder m_folder;
    std::filesystem::path m_dir = m_folder.path();
    std::string m_path = m_folder.file("defualt.ini");
};

} // namespace

TEST_F(IniFileTest, missingFileGivesFallbacksAndFirstWriteCreatesIt) {
    IniFile ini(m_path);
    EXPECT_EQ(ini.ReadString("default", "PicPath", "fallback"), "fallback");
    EXPECT_EQ(ini.ReadInteger("default", "DocType", 3), 3);
    EXPECT_FALSE(std::filesystem::exists(m_path));
    ini.WriteString("default", "PicPath", "/tmp/web");
    EXPECT_EQ(readRaw(), "[default]\nPicPath=/tmp/web\n");
}

TEST_F(IniFileTest, emptyValueIsEmptyNotFallbackAndKeysIgnoreCase) {
    writeRaw("[Default]\nurlpath=\nDocType=2\n");
    IniFile ini(m_path);
    EXPECT_EQ(ini.ReadString("default", "URLPath", "home"), "");
    EXPECT_EQ(ini.ReadInteger("DEFAULT", "doctype", 0), 2);
}

TEST_F(IniFileTest, integersThatAreNotNumbersTakeTheFallback) {
    const std::pair<const char*, int> cases[] = {
        {"7", 7},     {"-1", -1}, {" 42 ", 42}, {"+5", 5},          {"abc", 9},
        {"12abc", 9}, {"", 9},    {"1.5", 9},   {"99999999999", 9},
    };
    for (const auto& [text, expected] : cases) {
        writeRaw(std::string("[default]\nDocType=") + text + "\n");
        IniFile ini(m_path);
        EXPECT_EQ(ini.ReadInteger("default", "DocType", 9), expected) << text;
    }
}

TEST_F(IniFileTest, readsGbkAndUtf8AndWritesGbkWhenItCan) {
    writeRaw("[default]\nCurPicName=\xB2\xC9\xD2\xB3\xCD\xA8.jpg\n"); // 采页通.jpg in GBK
    {
        IniFile ini(m_path);
        EXPECT_EQ(ini.ReadString("default", "CurPicName", ""), "采页通.jpg");
        ini.WriteString("default", "PicPath", "/home/用户/web");
    }
    EXPECT_EQ(readRaw(), "[default]\nCurPicName=\xB2\xC9\xD2\xB3\xCD\xA8.jpg\n"
                         "PicPath=/home/\xD3\xC3\xBB\xA7/web\n");
    {
        IniFile ini(m_path);
        EXPECT_EQ(ini.ReadString("default", "PicPath", ""), "/home/用户/web");
        ini.WriteString("default", "URLPath", "https://example.org/😀"); // no GBK form
    }
    const std::string utf8 = readRaw();
    EXPECT_NE(utf8.find("CurPicName=采页通.jpg"), std::string::npos) << utf8;
    EXPECT_NE(utf8.find("URLPath=https://example.org/😀"), std::string::npos);
    IniFile again(m_path);
    EXPECT_EQ(again.ReadString("default", "URLPath", ""), "https://example.org/😀");
}

TEST_F(IniFileTest, gbkThatWouldReadAsUtf8IsWrittenAsUtf8) {
    // In GBK, 图片 is CD BC C6 AC: valid UTF-8 too, so it would not read back.
    {
        IniFile ini(m_path);
        ini.WriteString("default", "CurPicName", "图片.gif");
    }
    EXPECT_EQ(readRaw(), "[default]\nCurPicName=图片.gif\n");
    IniFile again(m_path);
    EXPECT_EQ(again.ReadString("default", "CurPicName", ""), "图片.gif");
}

TEST_F(IniFileTest, failedWriteThrowsAndKeepsTheOldFile) {
    writeRaw("[default]\nPicPath=old\n");
    IniFile ini(m_path, [](const std::string&, const std::string&) { return false; });
    EXPECT_THROW(ini.WriteString("default", "PicPath", "new"), IniWriteError);
    EXPECT_EQ(readRaw(), "[default]\nPicPath=old\n");
}

TEST_F(IniFileTest, atomicWriteFailsIntoAMissingFolderAndLeavesNoTemporaryFile) {
    EXPECT_FALSE(pg::platform::WriteFileAtomically((m_dir / "no" / "x.ini").string(), "x"));
    EXPECT_TRUE(pg::platform::WriteFileAtomically(m_path, "abc"));
    EXPECT_EQ(readRaw(), "abc");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                            std::filesystem::directory_iterator()),
              1);
}
