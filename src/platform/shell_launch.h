#pragma once

// Hands addresses, files and folders to the desktop. None of them ever fails towards the
// caller: whatever goes wrong, the user sees only what the desktop itself shows.

#include "platform/desktop_opener.h"

#include <string>

namespace pg::platform {

// The text OpenUrl hands over: "http://" in front unless "://" occurs anywhere in it.
std::string CompleteForOpenUrl(const std::string& address);
// The text OpenPathOrUrl hands over: "http://" in front unless ":" occurs anywhere in it.
std::string CompleteForOpenPathOrUrl(const std::string& text);

void OpenUrl(DesktopOpener& opener, const std::string& address);
void ShellOpen(DesktopOpener& opener, const std::string& target);
void OpenPathOrUrl(DesktopOpener& opener, const std::string& text);

} // namespace pg::platform
