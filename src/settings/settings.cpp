#include "settings/settings.h"

namespace pg::settings {

Settings DefaultSettings(const std::string& settingsFolder, const std::string& homePageUrl,
                         const std::string& homeFolder) {
    Settings s;
    s.PicPath = settingsFolder + "web";
    s.URLPath = homePageUrl;
    s.DefaultSavePath = homeFolder;
    return s;
}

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
    s.MaxSaveMiB = file.ReadInteger(section, "MaxSaveMiB", static_cast<int>(defaults.MaxSaveMiB));
    if (s.MaxSaveMiB < 1)
        s.MaxSaveMiB = defaults.MaxSaveMiB;
    return s;
}

void WriteSettings(platform::IniFile& file, const Settings& s) {
    const std::string section = kSettingsSection;
    file.WriteString(section, "PicPath", s.PicPath);
    file.WriteString(section, "URLPath", s.URLPath);
    file.WriteString(section, "DefaultSavePath", s.DefaultSavePath);
    file.WriteString(section, "CurPicName", s.CurPicName);
    file.WriteInteger(section, "DocType", s.DocType);
    file.WriteInteger(section, "LeftPanelWidth", s.LeftPanelWidth);
}

} // namespace pg::settings
