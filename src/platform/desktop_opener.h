#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace pg::platform {

// Hands an address, a file or a folder to the desktop, which opens it with the user's default
// application. Never waits for that application.
class DesktopOpener {
public:
    // Told, on the thread that asked and some time after open() returned, that the desktop
    // has no application for the target.
    using NoApplication = std::function<void()>;

    virtual ~DesktopOpener() = default;
    // Throws DesktopOpenError when the desktop could not be asked. `noApplication` may be
    // empty: then nobody is told.
    virtual void open(const std::string& target, NoApplication noApplication) = 0;
    void open(const std::string& target) { open(target, {}); }
};

class DesktopOpenError : public std::runtime_error {
public:
    explicit DesktopOpenError(const std::string& target)
        : std::runtime_error("the desktop could not open " + target) {}
};

// The program's opener: xdg-open, started with an argument vector, never through a shell.
// It has no application for the target when xdg-open cannot be started or ends with a failure
// of its own. Runs on a thread with an event loop (the window's).
class XdgDesktopOpener : public DesktopOpener {
public:
    using DesktopOpener::open;
    void open(const std::string& target, NoApplication noApplication) override;
};

} // namespace pg::platform
