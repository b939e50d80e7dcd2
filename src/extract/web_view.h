#pragma once

#include "extract/page_snapshot.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace pg::extract {

// An embedded browser as the logic sees it. The program's one is the browser library's
// (PageView); tests hand the logic a fake.
class WebView {
public:
    struct Events {
        std::function<void(int progress, int maximum)> progressChange;
        std::function<void()> navigateComplete;
        std::function<void(bool ok)> documentComplete;
    };

    virtual ~WebView() = default;

    // Throws NavigationError when the address cannot be made into a browser address.
    virtual void navigate(const std::string& address) = 0;
    // The address of the current document; empty before the first navigation.
    virtual std::string locationUrl() const = 0;
    // Shows a text as the view's document, with baseUrl as its address.
    virtual void loadText(const std::string& html, const std::string& baseUrl) = 0;
    // Reads the loaded document; `done` is called once, later, from the event loop.
    virtual void readDocument(std::function<void(const PageSnapshot&)> done) = 0;
    // Whether the last load failed (network error or HTTP status 400 or above).
    virtual bool lastLoadFailed() const = 0;
    // Scrolls the document to its end a screen at a time while it grows (as ScrollPlan
    // says), so a page that loads more near its bottom shows all of it, then puts it back
    // where the reader had it; `done` is called once, from the event loop. A view that cannot
    // scroll is done at once.
    virtual void scrollToEnd(std::function<void()> done) { done(); }
    // Ends a scroll under way, the reader's place put back; its `done` is not called.
    virtual void stopScrolling() {}

    void setEvents(Events events) { m_events = std::move(events); }

protected:
    Events m_events;
};

class NavigationError : public std::runtime_error {
public:
    explicit NavigationError(const std::string& address)
        : std::runtime_error("cannot navigate to " + address) {}
};

} // namespace pg::extract
