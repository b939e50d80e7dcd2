#pragma once

namespace pg::app {

struct Bounds {
    int left, top, width, height;
    bool operator==(const Bounds&) const = default;
};

// The main window's restored bounds on a screen of that size.
inline Bounds RestoredBounds(int screenWidth, int screenHeight) {
    return {10, 10, screenWidth - 20, screenHeight - 80};
}

// Where the browser sits inside its pane: 8 pixels inside each edge.
inline Bounds BrowserPlacement(int paneWidth, int paneHeight) {
    return {8, 8, paneWidth - 16, paneHeight - 16};
}

} // namespace pg::app
