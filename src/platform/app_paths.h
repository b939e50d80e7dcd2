#pragma once

#include <string>

namespace pg::platform {

// Where the program keeps its settings: beside the program when that folder can be written
// (portable use), else in $XDG_CONFIG_HOME/pagegleaner/ (~/.config/pagegleaner/). Ends with "/".
std::string SettingsFolder(const std::string& programFolder);

// The user's home folder, ending with "/".
std::string HomeFolder();

// Whether the folder exists and this process may create files in it.
bool IsWritableFolder(const std::string& folder);

} // namespace pg::platform
