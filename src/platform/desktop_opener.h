#pragma once

#include <stdexcept>
#include <string>

namespace pg::platform {

// Hands an address, a file or a folder to the desktop, which opens it with the user's default
// application. Never waits for that application.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // Throws DesktopOpenError when the desktop could not be asked.
    virtual void open(const std::string& target) = 0;
};

class DesktopOpenError : public std::runtime_error {
public:
    explicit DesktopOpenError(const std::string& target)
        : std::runtime_error("the desktop could not open " + target) {}
};

// The program's opener: xdg-open, started with an argument vector, never through a shell.
class XdgDesktopOpener : public DesktopOpener {
public:
    void open(const std::string& target) override;
};

} // namespace pg::platform
