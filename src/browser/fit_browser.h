#pragma once

#include <functional>

namespace pg::browser {

class PageView;

// Tells a real page from an error page in a browser view, then places the view: over its
// container of width × height, overlapping it by 4 pixels on every side, for a real page; out
// of sight for an error page, so the picture behind it shows. Nothing loaded: the view stays
// where it is. `done` gets whether the page was real; it is called later, from the event loop.
void FitBrowserIfLoaded(PageView& browser, int width, int height,
                        std::function<void(bool loaded)> done);

} // namespace pg::browser
