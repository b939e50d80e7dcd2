#pragma once

namespace pg::browser {

// What the browser engine needs before the application object exists: its context shared with
// the windows, and its sandbox switched off when (and only when) running as root, where
// Chromium will not start one.
void PrepareBrowserEngine();

// The browser engine's lifetime in a program: made before the application object, it prepares
// the engine; ended after it, it waits (briefly) for the engine's helper processes, so none
// is left behind as a zombie. The engine's helpers are reparented to this process when their
// own parent ends first, so it can reap them all.
class EngineLifetime {
public:
    EngineLifetime();
    ~EngineLifetime();
    EngineLifetime(const EngineLifetime&) = delete;
    EngineLifetime& operator=(const EngineLifetime&) = delete;
};

} // namespace pg::browser
