#pragma once

#include <initializer_list>

namespace pg::browser {

// What the browser engine needs before the application object exists: its context shared with
// the windows, and its sandbox switched off when (and only when) running as root, where
// Chromium will not start one.
void PrepareBrowserEngine();

// Adds a Chromium switch to those the engine starts with, unless the user's own switches
// (QTWEBENGINE_CHROMIUM_FLAGS) already hold one of `unlessGiven`. Before the application
// object is made.
void AddEngineSwitch(const char* flag, std::initializer_list<const char*> unlessGiven);

// Pages of one site share one renderer process. By default Chromium starts a new renderer at
// each move to another site, and a batch that goes from a blank document to a page and back,
// page after page, pays for a process start every time.
void ShareRendererPerSite();

// The browser engine's lifetime in a program: made before the application object, it prepares
// the engine; ended after it, it waits (briefly) for the engine's helper processes, so none
// is left behind as a zombie.
class EngineLifetime {
public:
    // Whether orphaned descendants are reparented to this process. The command line adopts
    // them, so the engine's helpers whose own parent ended first are reaped when it ends. The
    // window program does not: the desktop's openers (xdg-open forks and leaves its children)
    // would become its zombies, and nothing there may reap children that are not its own.
    enum class Orphans { LeftToInit, Adopted };

    explicit EngineLifetime(Orphans orphans = Orphans::LeftToInit);
    ~EngineLifetime();
    EngineLifetime(const EngineLifetime&) = delete;
    EngineLifetime& operator=(const EngineLifetime&) = delete;
};

} // namespace pg::browser
