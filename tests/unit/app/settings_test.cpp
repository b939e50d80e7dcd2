/*
 * Checks reading and writing of the settings file through IniFile, against real files. Each test
 * gets its own folder, the path of a settings file that does not exist yet and defaults built from
 * fixed paths; write() and read() bypass IniFile, so the tests see the raw bytes.
 */
#include "app/settings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace pg::app;
using pg::platform::IniFile;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the test's name, so tests of this fixture do not share files; what an
        // earlier run left is removed first.
        m_dir = std::filesystem::temp_directory_path() /
                (std::string("pg_settings_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / kSettingsFileName).string();
        m_defaults = DefaultSettings(m_dir.string() + "/", "file:///site/index.html", "/home/u/");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    void write(const std::string& text) { std::ofstream(m_path, std::ios::binary) << text; }
    std::string read() const {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path m_dir;
    std::string m_path;
    Settings m_defaults;
};

} // namespace

TEST_F(SettingsTest, noFileGivesTheDefaults) {
    IniFile ini(m_path);
    const Settings s = ReadSettings(ini, m_defaults);
    EXPECT_EQ(s.PicPath, m_dir.string() + "/web");
    EXPECT_EQ(s.URLPath, "file:///site/index.html");
    EXPECT_EQ(s.DefaultSavePath, "/home/u/");
    EXPECT_EQ(s.DocType, 0);
    EXPECT_EQ(s.LeftPanelWidth, 180);
    EXPECT_EQ(s.CurPicName, "");
}

TEST_F(SettingsTest, presentValuesWinAndBadNumbersTakeDefaults) {
    // An empty URLPath counts as present and stays empty, while abc is no number and gives way to
    // the default 0.
    write("[default]\nURLPath=\nDocType=abc\nLeftPanelWidth=250\nCurPicName= a b.JPG \n");
    IniFile ini(m_path);
    const Settings s = ReadSettings(ini, m_defaults);
    EXPECT_EQ(s.URLPath, "");
    EXPECT_EQ(s.DocType, 0);
    EXPECT_EQ(s.LeftPanelWidth, 250);
    EXPECT_EQ(s.CurPicName, "a b.JPG") << "values are trimmed, as profile files are read";
}

TEST_F(SettingsTest, writesTheSixKeysInOrder) {
    IniFile ini(m_path);
    Settings s = m_defaults;
    s.DocType = -1;
    s.CurPicName = "采页通.gif";
    WriteSettings(ini, s);
    // The name is given in UTF-8 and lands in the file as two bytes per Chinese character, six in
    // all; reading it back below must restore the UTF-8.
    EXPECT_EQ(read(),
              "[default]\nPicPath=" + m_dir.string() +
                  "/web\nURLPath=file:///site/index.html\nDefaultSavePath=/home/u/\n"
                  "CurPicName=\xB2\xC9\xD2\xB3\xCD\xA8.gif\nDocType=-1\nLeftPanelWidth=180\n");
    IniFile again(m_path);
    EXPECT_EQ(ReadSettings(again, m_defaults).CurPicName, "采页通.gif");
}

TEST_F(SettingsTest, aFailedWriteStopsAtThatKey) {
    write("[default]\nPicPath=old\nURLPath=old\nDefaultSavePath=old\nCurPicName=old\n"
          "DocType=1\nLeftPanelWidth=100\n");
    int writes = 0;
    // Writes one and two go through and the third reports failure. Each key is a write of its own,
    // so PicPath and URLPath are new on file, DefaultSavePath throws and stays old, and the keys
    // after it are not reached.
    IniFile ini(m_path, [&](const std::string& path, const std::string& bytes) {
        return ++writes <= 2 && pg::platform::WriteFileAtomically(path, bytes);
    });
    Settings s = m_defaults;
    s.PicPath = "new";
    s.URLPath = "new";
    s.DefaultSavePath = "new";
    EXPECT_THROW(WriteSettings(ini, s), pg::platform::IniWriteError);
    EXPECT_EQ(read(), "[default]\nPicPath=new\nURLPath=new\nDefaultSavePath=old\n"
                      "CurPicName=old\nDocType=1\nLeftPanelWidth=100\n");
}
