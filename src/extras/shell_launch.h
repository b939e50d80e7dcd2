#pragma once

// Hands addresses, files and folders to the desktop. None of them ever fails towards the
// caller: whatever goes wrong, the user sees only what the desktop itself shows.

#include "platform/desktop_opener.h"

#include <string>

namespace pg::extras {

// The text OpenUrl hands over: "http://" in front unless "://" occurs anywhere in it.
std::string CompleteForOpenUrl(const std::string& address);
// The text OpenPathOrUrl hands over: "http://" in front unless ":" occurs anywhere in it.
std::string CompleteForOpenPathOrUrl(const std::string& text);

void OpenUrl(platform::DesktopOpener& opener, const std::string& address);
void ShellOpen(platform::DesktopOpener& opener, const std::string& target);
void OpenPathOrUrl(platform::DesktopOpener& opener, const std::string& text);

} // namespace pg::extras
