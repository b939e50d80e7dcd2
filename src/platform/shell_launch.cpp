/*
 * Passes targets to a DesktopOpener through OpenQuietly, which swallows DesktopOpenError and no
 * other exception. OpenUrl and OpenPathOrUrl complete the text first, while ShellOpen hands it
 * over unchanged.
 */
#include "platform/shell_launch.h"

#include "core/text.h"

namespace pg::platform {

namespace {
void OpenQuietly(DesktopOpener& opener, const std::string& target) {
    try {
        opener.open(target);
    } catch (const DesktopOpenError&) {
        // Nothing to tell the user: the desktop shows its own complaint, or nothing happens.
    }
}
} // namespace

std::string CompleteForOpenUrl(const std::string& address) {
    return core::Contains(address, "://") ? address : "http://" + address;
}

std::string CompleteForOpenPathOrUrl(const std::string& text) {
    return core::Contains(text, ":") ? text : "http://" + text;
}

void OpenUrl(DesktopOpener& opener, const std::string& address) {
    OpenQuietly(opener, CompleteForOpenUrl(address));
}

void ShellOpen(DesktopOpener& opener, const std::string& target) {
    OpenQuietly(opener, target);
}

void OpenPathOrUrl(DesktopOpener& opener, const std::string& text) {
    OpenQuietly(opener, CompleteForOpenPathOrUrl(text));
}

} // namespace pg::platform
