#pragma once

// The program's settings: section "default" of "defualt.ini" (spelled so, as the file has
// always been named). Read once at start-up, written once at exit.

#include "details/picture_choice.h"
#include "platform/http_client.h"
#include "platform/ini_file.h"

#include <string>

namespace pg::settings {

inline constexpr const char* kSettingsFileName = "defualt.ini";
inline constexpr const char* kSettingsSection = "default";

struct Settings {
    std::string PicPath;         // the picture folder
    std::string URLPath;         // the address box
    std::string DefaultSavePath; // the folder of the last save-all-as
    int DocType = 0;             // the selected kind, -1 for none
    int LeftPanelWidth = 180;
    std::string CurPicName;  // the saved picture to select in the saved-file list
    int DevToolsPort = 9222; // where a Chromium-family browser is asked for its open pages
    // Whether a page picked from a Firefox tab opens with that site's Firefox cookies: "ask",
    // "always" or "never".
    std::string UseBrowserLogins = "ask";
    // The largest file a save writes, in MiB.
    long long MaxSaveMiB = platform::FetchPolicy::kDefaultMaxSaveBytes / (1024 * 1024);
    // The resource window's picture filters and order.
    details::PictureFilter PictureFilter;
    // "全部另存为": the saved files' names, and whether each page's go into a folder of its own.
    std::string SaveAllNameTemplate = "{name}{ext}";
    bool SaveAllFolderPerPage = false;
    // "滚动加载全部": pages are scrolled to their end before an extraction reads them.
    bool ScrollLoadAll = false;
};

// The settings of a program whose settings file lives in settingsFolder (ending with "/").
Settings DefaultSettings(const std::string& settingsFolder, const std::string& homePageUrl,
                         const std::string& homeFolder);

// Each key, or its default when missing; a number key that is not a number takes its default.
Settings ReadSettings(const platform::IniFile& file, const Settings& defaults);

// Writes "PicPath", "URLPath", "DefaultSavePath", "CurPicName", "DocType", "LeftPanelWidth",
// then the picture filter's "PictureMinWidth", "PictureMinHeight", "PictureTypes",
// "PictureLargestOnly", "PictureHideDuplicates", "PictureOrder", then "SaveAllNameTemplate"
// and "SaveAllFolderPerPage", then "ScrollLoadAll", in this order, each at once.
// "DevToolsPort", "UseBrowserLogins" and "MaxSaveMiB" are only read: a user sets them by hand (a
// "MaxSaveMiB" below 1 takes the default). Throws IniWriteError at the first key that cannot be
// written; the keys after it keep their old values in the file.
void WriteSettings(platform::IniFile& file, const Settings& settings);

} // namespace pg::settings
