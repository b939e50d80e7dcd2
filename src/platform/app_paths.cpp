#include "platform/app_paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace pg::platform {

namespace {
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace

bool IsWritableFolder(const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) && access(folder.c_str(), W_OK) == 0;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return WithSlash(home);
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return WithSlash(pw->pw_dir);
    return "/";
}

std::string ConfigHomeFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    return (xdg && *xdg) ? WithSlash(xdg) : HomeFolder() + ".config/";
}

std::string InstalledDataFolder(const std::string& programFolder) {
    const std::string bin = WithSlash(programFolder);
    const std::string binDir = WithSlash(PG_INSTALL_BINDIR),
                      dataDir = WithSlash(PG_INSTALL_DATADIR);
    std::error_code ec;
    if (std::filesystem::is_directory(bin + "site", ec))
        return {}; // the build folder: the site lies beside the program
    std::string data;
    if (!dataDir.empty() && dataDir.front() == '/') {
        data = dataDir + "pagegleaner/";
    } else {
        if (bin.size() <= binDir.size() ||
            bin.compare(bin.size() - binDir.size(), binDir.size(), binDir) != 0 ||
            bin[bin.size() - binDir.size() - 1] != '/')
            return {};
        data = bin.substr(0, bin.size() - binDir.size()) + dataDir + "pagegleaner/";
    }
    return std::filesystem::is_directory(data + "site", ec) ? data : std::string();
}

std::string SettingsFolder(const std::string& programFolder) {
    if (InstalledDataFolder(programFolder).empty() && IsWritableFolder(programFolder))
        return WithSlash(programFolder);
    const std::string folder = ConfigHomeFolder() + "pagegleaner/";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

} // namespace pg::platform
