/*
 * Fills Settings from one section of an ini file and writes them back to it. Reading takes the
 * matching default for a missing key, and for several values also when the text or number cannot
 * be used, so a hand-edited file still gives a whole set. DevToolsPort, UseBrowserLogins and
 * MaxSaveMiB are read, but WriteSettings does not write them.
 */
#include "settings/settings.h"

#include "core/name_template.h"

namespace pg::settings {

Settings DefaultSettings(const std::string& settingsFolder, const std::string& homePageUrl,
                         const std::string& homeFolder) {
    Settings s;
    // Joined without a separator, so settingsFolder must end with one: "C:\data\" gives
    // "C:\data\web".
    s.PicPath = settingsFolder + "web";
    s.URLPath = homePageUrl;
    s.DefaultSavePath = homeFolder;
    return s;
}

namespace {

// A hand-edited value out of range takes its default.
int Bounded(int value, int low, int high, int fallback) {
    // Both ends are allowed. A value outside is not moved to the nearer end: with a high of
    // 100000, 100001 gives the fallback.
    return value >= low && value <= high ? value : fallback;
}

details::PictureFilter ReadPictureFilter(const platform::IniFile& file,
                                         const details::PictureFilter& defaults) {
    const std::string section = kSettingsSection;
    details::PictureFilter f;
    f.minWidth = Bounded(file.ReadInteger(section, "PictureMinWidth", defaults.minWidth), 0, 100000,
                         defaults.minWidth);
    f.minHeight = Bounded(file.ReadInteger(section, "PictureMinHeight", defaults.minHeight), 0,
                          100000, defaults.minHeight);
    // Types are kept as text, so the default is turned into text for ReadString and parsed back
    // with the rest. Text that does not parse gives the default types.
    f.types = details::ParseTypeBits(
                  file.ReadString(section, "PictureTypes", details::TypeBitsText(defaults.types)))
                  .value_or(defaults.types);
    // Flags are kept as numbers, and any number but 0 means on.
    f.largestOnly = file.ReadInteger(section, "PictureLargestOnly", defaults.largestOnly) != 0;
    f.hideDuplicates =
        file.ReadInteger(section, "PictureHideDuplicates", defaults.hideDuplicates) != 0;
    // The range is checked before the cast, so a stray number never becomes an order. An order
    // added with the value 3 needs the upper bound raised here, or it would read back as the
    // default. The numbers are what the file holds, so changing them changes the meaning of saved
    // files.
    f.order = static_cast<details::PictureOrder>(
        Bounded(file.ReadInteger(section, "PictureOrder", static_cast<int>(defaults.order)), 0, 2,
                static_cast<int>(defaults.order)));
    return f;
}

} // namespace

Settings ReadSettings(const platform::IniFile& file, const Settings& defaults) {
    const std::string section = kSettingsSection;
    Settings s;
    s.PicPath = file.ReadString(section, "PicPath", defaults.PicPath);
    s.URLPath = file.ReadString(section, "URLPath", defaults.URLPath);
    s.DefaultSavePath = file.ReadString(section, "DefaultSavePath", defaults.DefaultSavePath);
    s.DocType = file.ReadInteger(section, "DocType", defaults.DocType);
    s.LeftPanelWidth = file.ReadInteger(section, "LeftPanelWidth", defaults.LeftPanelWidth);
    s.CurPicName = file.ReadString(section, "CurPicName", defaults.CurPicName);
    s.DevToolsPort = file.ReadInteger(section, "DevToolsPort", defaults.DevToolsPort);
    s.UseBrowserLogins = file.ReadString(section, "UseBrowserLogins", defaults.UseBrowserLogins);
    s.MaxSaveMiB = file.ReadInteger(section, "MaxSaveMiB", static_cast<int>(defaults.MaxSaveMiB));
    // Zero and negative numbers give the default, so neither can stand for "no limit".
    if (s.MaxSaveMiB < 1)
        s.MaxSaveMiB = defaults.MaxSaveMiB;
    s.PictureFilter = ReadPictureFilter(file, defaults.PictureFilter);
    s.SaveAllNameTemplate =
        file.ReadString(section, "SaveAllNameTemplate", defaults.SaveAllNameTemplate);
    try {
        // Called only to see whether it throws. The parsed template is dropped and the setting
        // stays text, so whoever uses it parses it again.
        core::NameTemplate::Parse(s.SaveAllNameTemplate);
    } catch (const core::NameTemplateError&) {
        s.SaveAllNameTemplate = defaults.SaveAllNameTemplate; // hand-edited beyond reading
    }
    s.SaveAllFolderPerPage =
        file.ReadInteger(section, "SaveAllFolderPerPage", defaults.SaveAllFolderPerPage) != 0;
    s.ScrollLoadAll = file.ReadInteger(section, "ScrollLoadAll", defaults.ScrollLoadAll) != 0;
    return s;
}

// The keys must be spelled as in ReadSettings and ReadPictureFilter. A key that differs would not
// fail, but its value would come back as the default.
void WriteSettings(platform::IniFile& file, const Settings& s) {
    const std::string section = kSettingsSection;
    file.WriteString(section, "PicPath", s.PicPath);
    file.WriteString(section, "URLPath", s.URLPath);
    file.WriteString(section, "DefaultSavePath", s.DefaultSavePath);
    file.WriteString(section, "CurPicName", s.CurPicName);
    file.WriteInteger(section, "DocType", s.DocType);
    file.WriteInteger(section, "LeftPanelWidth", s.LeftPanelWidth);
    const details::PictureFilter& f = s.PictureFilter;
    file.WriteInteger(section, "PictureMinWidth", f.minWidth);
    file.WriteInteger(section, "PictureMinHeight", f.minHeight);
    // Writes the same text form that ReadPictureFilter hands to ParseTypeBits.
    file.WriteString(section, "PictureTypes", details::TypeBitsText(f.types));
    file.WriteInteger(section, "PictureLargestOnly", f.largestOnly ? 1 : 0);
    file.WriteInteger(section, "PictureHideDuplicates", f.hideDuplicates ? 1 : 0);
    file.WriteInteger(section, "PictureOrder", static_cast<int>(f.order));
    file.WriteString(section, "SaveAllNameTemplate", s.SaveAllNameTemplate);
    file.WriteInteger(section, "SaveAllFolderPerPage", s.SaveAllFolderPerPage ? 1 : 0);
    file.WriteInteger(section, "ScrollLoadAll", s.ScrollLoadAll ? 1 : 0);
}

} // namespace pg::settings
