#include "platform/browser_profiles.h"

#include "platform/file_io.h"

// profiles.ini is UTF-8, read as bytes.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION // Debian's header keeps the definitions behind this switch
#include <SimpleIni.h>
#include <filesystem>
#include <list>

namespace fs = std::filesystem;

namespace pg::platform {

namespace {

// profiles.ini is a few lines; anything larger is no browser's.
constexpr std::size_t kMaxProfilesIniBytes = 1024 * 1024;

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The folder of a Firefox profile named in profiles.ini, or nothing.
std::optional<fs::path> FirefoxProfileNamed(const fs::path& firefox, CSimpleIniA& ini,
                                            const std::optional<std::string>& wanted) {
    std::list<CSimpleIniA::Entry> sections;
    ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    const auto folderOf = [&](const char* section, const char* path) {
        const bool relative = std::string(ini.GetValue(section, "IsRelative", "1")) == "1";
        return relative ? firefox / path : fs::path(path);
    };
    if (!wanted) {
        // The profile an install of Firefox starts with.
        for (const auto& section : sections) {
            if (std::string(section.pItem).rfind("Install", 0) == 0) {
                if (const char* path = ini.GetValue(section.pItem, "Default", nullptr))
                    return firefox / path;
            }
        }
    }
    std::optional<fs::path> only, marked;
    int profiles = 0;
    for (const auto& section : sections) {
        if (std::string(section.pItem).rfind("Profile", 0) != 0)
            continue;
        const char* path = ini.GetValue(section.pItem, "Path", nullptr);
        if (!path)
            continue;
        ++profiles;
        only = folderOf(section.pItem, path);
        if (wanted && *wanted == ini.GetValue(section.pItem, "Name", ""))
            return only;
        if (!wanted && std::string(ini.GetValue(section.pItem, "Default", "0")) == "1")
            marked = only;
    }
    if (wanted)
        return std::nullopt;
    return marked ? marked : profiles == 1 ? only : std::nullopt;
}

std::string FirefoxDatabase(const BrowserProfileChoice& choice, const std::string& home) {
    const fs::path firefox = fs::path(home) / ".mozilla" / "firefox";
    fs::path folder;
    if (choice.profile && choice.profile->find('/') != std::string::npos) {
        folder = *choice.profile;
    } else {
        const fs::path iniPath = firefox / "profiles.ini";
        const auto text = ReadFileUpTo(iniPath.string(), kMaxProfilesIniBytes);
        if (!text)
            throw BrowserProfileError("no Firefox profiles: " + iniPath.string() +
                                      " cannot be read");
        CSimpleIniA ini(true);
        if (ini.LoadData(*text) < 0)
            throw BrowserProfileError(iniPath.string() + ": cannot be read as profiles.ini");
        const auto found = FirefoxProfileNamed(firefox, ini, choice.profile);
        if (!found)
            throw BrowserProfileError(choice.profile
                                          ? "no Firefox profile named " + *choice.profile + " in " +
                                                iniPath.string()
                                          : "no default Firefox profile in " + iniPath.string());
        folder = *found;
    }
    const fs::path database = folder / "cookies.sqlite";
    if (!IsFile(database))
        throw BrowserProfileError("no Firefox cookies at " + database.string());
    return database.string();
}

std::string ChromiumDatabase(const BrowserProfileChoice& choice, const std::string& configHome) {
    const fs::path browserFolder =
        fs::path(configHome) /
        (choice.browser == CookieBrowser::Chrome ? "google-chrome" : "chromium");
    const fs::path folder = !choice.profile ? browserFolder / "Default"
                            : choice.profile->find('/') != std::string::npos
                                ? fs::path(*choice.profile)
                                : browserFolder / *choice.profile;
    // Newer versions keep the database under "Network".
    for (const fs::path& database : {folder / "Network" / "Cookies", folder / "Cookies"}) {
        if (IsFile(database))
            return database.string();
    }
    throw BrowserProfileError(std::string("no ") +
                              (choice.browser == CookieBrowser::Chrome ? "Chrome" : "Chromium") +
                              " cookies at " + (folder / "Cookies").string() + " or " +
                              (folder / "Network" / "Cookies").string());
}

} // namespace

BrowserProfileChoice ParseBrowserProfileChoice(const std::string& text) {
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    BrowserProfileChoice choice;
    if (name == "firefox")
        choice.browser = CookieBrowser::Firefox;
    else if (name == "chromium")
        choice.browser = CookieBrowser::Chromium;
    else if (name == "chrome")
        choice.browser = CookieBrowser::Chrome;
    else
        throw BrowserProfileError("--cookies-from-browser takes firefox, chromium or chrome, "
                                  "with :PROFILE after it if need be, not: " +
                                  text);
    if (colon != std::string::npos) {
        choice.profile = text.substr(colon + 1);
        if (choice.profile->empty())
            throw BrowserProfileError("--cookies-from-browser: a profile follows the colon");
    }
    return choice;
}

std::string CookieDatabaseOf(const BrowserProfileChoice& choice, const std::string& home,
                             const std::string& configHome) {
    return choice.browser == CookieBrowser::Firefox ? FirefoxDatabase(choice, home)
                                                    : ChromiumDatabase(choice, configHome);
}

} // namespace pg::platform
