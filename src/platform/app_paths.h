#pragma once

#include <string>

namespace pg::platform {

// The data folder of an installed program (PREFIX/share/pagegleaner/ for one in PREFIX/bin/),
// holding the bundled site; empty for a program that is not installed so, as in its build
// folder, where the site lies beside it. Ends with "/".
std::string InstalledDataFolder(const std::string& programFolder);

// Where the program keeps its settings: beside the program when it is not installed and that
// folder can be written (portable use), else in $XDG_CONFIG_HOME/pagegleaner/
// (~/.config/pagegleaner/). Ends with "/".
std::string SettingsFolder(const std::string& programFolder);

// The user's home folder, ending with "/".
std::string HomeFolder();
// Where programs keep their settings: $XDG_CONFIG_HOME, else ~/.config; ending with "/".
std::string ConfigHomeFolder();

// Whether the folder exists and this process may create files in it.
bool IsWritableFolder(const std::string& folder);

} // namespace pg::platform
