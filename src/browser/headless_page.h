#pragma once

// A page loaded in the browser engine with no window on screen, for the command line.

#include "browser/page_scripts.h"
#include "browser/page_view.h"

#include <QWidget>
#include <functional>
#include <string>

namespace pg::browser {

class HeadlessPage {
public:
    HeadlessPage();

    PageView& view() { return *m_view; }

    // Loads the address; `done` is called once, from the event loop, with whether the page
    // arrived (no network error, no HTTP status of 400 or above, and a document of its own).
    // Every page starts from a blank document of its own, so nothing shown before (the page
    // before, the view's first empty document) can stand in for one that never came. Throws
    // extract::NavigationError when the address is no browser address.
    void load(const std::string& address, std::function<void(bool loaded)> done);
    // Stops a load under way; its `done` is not called.
    void abandon();
    // The links of the loaded document and its type, for a crawl; `done` is called from the
    // event loop unless the page goes first.
    void readLinks(std::function<void(const PageLinks&)> done);
    // `asked` hears of each request for a page's own document (a redirect's too), before it
    // leaves, on the window's thread.
    void watchPageRequests(std::function<void(const std::string& address)> asked);

private:
    void loaded(bool ok);

    QWidget m_parent; // never shown
    PageView* m_view;
    std::function<void(bool)> m_done;
    std::string m_address;   // the page to load once the blank document is there
    bool m_clearing = false; // the blank document is loading
    unsigned m_loads = 0;    // counts load() calls, so an answer about an older one is dropped
};

} // namespace pg::browser
