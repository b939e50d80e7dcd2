/*
 * Checks how settings pass to and from an INI file in a temporary folder. ReadSettings takes each
 * value from the [default] section and falls back to the given defaults where a value is absent or
 * unusable. WriteSettings stores the keys in a fixed order. Tests that change the file build a new
 * IniFile before reading settings back, so the values come from disk.
 */
#include "settings/settings.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <utility>
#include <vector>

using namespace pg::settings;
using pg::platform::IniFile;

namespace {

// The members are initialised in the order they are declared, and the later ones are built from
// m_folder, so it has to stay first.
class SettingsTest : public ::testing::Test {
protected:
    // Goes around IniFile, so a test can plant text that WriteSettings would not produce.
    void write(const std::string& text) { pg::testing::TempFolder::Write(m_path, text); }
    std::string read() const { return pg::testing::TempFolder::Read(m_path); }

    pg::testing::TempFolder m_folder;
    std::filesystem::path m_dir = m_folder.path();
    std::string m_path = m_folder.file(kSettingsFileName);
    Settings m_defaults =
        DefaultSettings(m_folder.slashed(), "file:///site/index.html", "/home/u/");
};

} // namespace

// A missing file is no error: reading it simply yields the defaults.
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
    write("[default]\nURLPath=\nDocType=abc\nLeftPanelWidth=250\nCurPicName= a b.JPG \n");
    IniFile ini(m_path);
    const Settings s = ReadSettings(ini, m_defaults);
    // A key that is present but empty still counts as given, so the default address does not come
    // back.
    EXPECT_EQ(s.URLPath, "");
    EXPECT_EQ(s.DocType, 0);
    EXPECT_EQ(s.LeftPanelWidth, 250);
    EXPECT_EQ(s.CurPicName, "a b.JPG") << "values are trimmed, as profile files are read";
}

// Zero and negative limits are not raised to 1; they give the default of 512, just as text that is
// no number does.
TEST_F(SettingsTest, theSaveLimitIsReadInMiBAndNothingBelowOneCounts) {
    for (const auto& [text, mib] :
         std::vector<std::pair<std::string, long long>>{{"", 512},
                                                        {"MaxSaveMiB=2048\n", 2048},
                                                        {"MaxSaveMiB=0\n", 512},
                                                        {"MaxSaveMiB=-5\n", 512},
                                                        {"MaxSaveMiB=lots\n", 512}}) {
        write("[default]\n" + text);
        IniFile ini(m_path);
        EXPECT_EQ(ReadSettings(ini, m_defaults).MaxSaveMiB, mib) << text;
    }
}

// The whole file is compared, so a new key or a changed order shows up here. MaxSaveMiB is read
// from the file but is not among the keys written.
TEST_F(SettingsTest, writesTheSixKeysInOrderThenThePictureFilter) {
    IniFile ini(m_path);
    Settings s = m_defaults;
    s.DocType = -1;
    // Stored in the GBK encoding, two bytes a character, so the three characters take six bytes in
    // the file. Reading turns them back into UTF-8.
    s.CurPicName = "采页通.gif";
    WriteSettings(ini, s);
    EXPECT_EQ(read(),
              "[default]\nPicPath=" + m_dir.string() +
                  "/web\nURLPath=file:///site/index.html\nDefaultSavePath=/home/u/\n"
                  "CurPicName=\xB2\xC9\xD2\xB3\xCD\xA8.gif\nDocType=-1\nLeftPanelWidth=180\n"
                  "PictureMinWidth=0\nPictureMinHeight=0\n"
                  "PictureTypes=jpeg,png,gif,webp,avif,svg,other\nPictureLargestOnly=0\n"
                  "PictureHideDuplicates=0\nPictureOrder=0\n"
                  "SaveAllNameTemplate={name}{ext}\nSaveAllFolderPerPage=0\nScrollLoadAll=0\n");
    IniFile again(m_path);
    EXPECT_EQ(ReadSettings(again, m_defaults).CurPicName, "采页通.gif");
}

TEST_F(SettingsTest, thePictureFilterComesBackAndBadValuesTakeDefaults) {
    Settings s = m_defaults;
    s.PictureFilter.minWidth = 300;
    s.PictureFilter.minHeight = 200;
    s.PictureFilter.types = pg::details::kJpegBit | pg::details::kWebpBit;
    s.PictureFilter.largestOnly = true;
    s.PictureFilter.hideDuplicates = true;
    s.PictureFilter.order = pg::details::PictureOrder::Bytes;
    {
        // The block ends this IniFile before the next one is made, so the filter can only come
        // back through the file.
        IniFile ini(m_path);
        WriteSettings(ini, s);
    }
    IniFile ini(m_path);
    EXPECT_EQ(ReadSettings(ini, m_defaults).PictureFilter, s.PictureFilter);

    // Each of the three values is bad in its own way: a negative width, an unknown type and an
    // order out of range. The filter as a whole must then equal the default one.
    write("[default]\nPictureMinWidth=-3\nPictureTypes=tiff\nPictureOrder=7\n");
    IniFile bad(m_path);
    EXPECT_EQ(ReadSettings(bad, m_defaults).PictureFilter, pg::details::PictureFilter{});
}

TEST_F(SettingsTest, saveAllNamingComesBackAndABadTemplateTakesTheDefault) {
    Settings s = m_defaults;
    s.SaveAllNameTemplate = "{page}-{n:03}{ext}";
    s.SaveAllFolderPerPage = true;
    s.ScrollLoadAll = true;
    {
        IniFile ini(m_path);
        WriteSettings(ini, s);
    }
    IniFile ini(m_path);
    const Settings read = ReadSettings(ini, m_defaults);
    EXPECT_EQ(read.SaveAllNameTemplate, "{page}-{n:03}{ext}");
    EXPECT_TRUE(read.SaveAllFolderPerPage);
    EXPECT_TRUE(read.ScrollLoadAll);

    // A slash between the fields makes this template unusable, and the default stands in for it.
    write("[default]\nSaveAllNameTemplate={page}/{name}\n");
    IniFile bad(m_path);
    EXPECT_EQ(ReadSettings(bad, m_defaults).SaveAllNameTemplate, "{name}{ext}");
}

TEST_F(SettingsTest, aFailedWriteStopsAtThatKey) {
    write("[default]\nPicPath=old\nURLPath=old\nDefaultSavePath=old\nCurPicName=old\n"
          "DocType=1\nLeftPanelWidth=100\n");
    // Each key is one write of the whole file. The first two go through; the third returns false
    // before touching the disk, which stands for a failed write.
    int writes = 0;
    IniFile ini(m_path, [&](const std::string& path, const std::string& bytes) {
        return ++writes <= 2 && pg::platform::WriteFileAtomically(path, bytes);
    });
    Settings s = m_defaults;
    s.PicPath = "new";
    s.URLPath = "new";
    s.DefaultSavePath = "new";
    EXPECT_THROW(WriteSettings(ini, s), pg::platform::IniWriteError);
    // The two keys already written stay new, as nothing is rolled back. DefaultSavePath and the
    // keys after it keep their old values, and the keys that would have followed are not added.
    EXPECT_EQ(read(), "[default]\nPicPath=new\nURLPath=new\nDefaultSavePath=old\n"
                      "CurPicName=old\nDocType=1\nLeftPanelWidth=100\n");
}
