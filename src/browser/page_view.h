#pragma once

#include "browser/load_watcher.h"
#include "browser/page_scripts.h"
#include "browser/page_scroller.h"
#include "extract/web_view.h"

#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace pg::browser {

// The program's embedded browser: a QWebEngineView that is also the WebView the logic sees.
//
// When a load counts as complete is the load watcher's to say. Script dialogs never block: an alert
// goes to the alert handler (or nowhere), a confirm is cancelled, a prompt answered empty.
class PageView : public QWebEngineView, public extract::WebView {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent, const core::Clock& clock = core::Clock::system());

    // The view, for tests that drive it as a user would.
    QWebEngineView* view() { return this; }
    // The view as a plain widget, for windows that only place it.
    QWidget* widget() { return this; }

    void navigate(const std::string& address) override;
    std::string locationUrl() const override;
    void loadText(const std::string& html, const std::string& baseUrl) override;
    void readDocument(std::function<void(const extract::PageSnapshot&)> done) override;
    bool lastLoadFailed() const override { return m_lastLoadFailed; }
    void scrollToEnd(std::function<void()> done) override;
    void stopScrolling() override;
    // The HTTP status the last load's document came with, when it was 400 or above; else 0.
    int lastErrorStatus() const { return m_lastErrorStatus; }
    // Why the last load failed, in a few words ("404 Not Found", "connection refused"); empty
    // when it did not, or the engine gave no reason.
    const std::string& lastFailureReason() const { return m_lastFailureReason; }

    // A page that answers "busy" (429, 503) is loaded again after 1, 2 then 4 s, three times at
    // the most, before its load counts as complete (and failed). `waiting` hears of each wait,
    // with the page's address, so a caller can hold the page's host meanwhile.
    void setBusyWaits(
        std::function<void(const std::string& address, std::chrono::milliseconds)> waiting) {
        m_busyWaiting = std::move(waiting);
    }
    // Stops the load under way, and a load again that waits for a busy server.
    void stopLoading();

    // Asks whether the shown document is the one the last load produced, not one left from
    // before it, as when the engine drops a navigation without a word. `answer` is called once,
    // from the event loop; a page too busy to answer within kCurrentAnswerMs counts as current, and
    // its read will say it is busy.
    void askShowsLastLoad(std::function<void(bool current)> answer);
    static constexpr int kCurrentAnswerMs = 3000;

    // How long readDocument waits for a busy page before it gives up on it.
    static constexpr int kReadTimeoutMs = 15000;
    // How long, after its document is parsed, a page may wait for the rest.
    static constexpr int kLoadGraceMs = 10000;

    void setReadTimeout(int ms) { m_readTimeoutMs = ms; }
    // How much of a document readDocument hands back at the most.
    void setReadLimits(const ReadLimits& limits) { m_readLimits = limits; }
    void setLoadGrace(int ms) { m_watcher.setGrace(ms); }
    // Where the page's alerts go; without a handler they are dismissed.
    void setAlertHandler(std::function<void(const std::string& text)> handler) {
        m_alertHandler = std::move(handler);
    }

private:
    class Page;
    void hideAfterScrolling();
    // A new load starts: ours, or, when the view was idle, one the page started itself (a
    // load started while another is under way gives no signal of its own).
    void beginLoad();
    // Asks the shown document whether it is the new one yet, and whether it is parsed.
    void watchDocument();
    void complete(bool ok);
    // Whether the load that just ended is to be tried again, as its server was busy.
    bool tryAgainLater();

    std::unique_ptr<QTemporaryFile> m_textFile; // the document of a large loadText
    bool m_lastLoadFailed = false;
    int m_lastErrorStatus = 0;
    std::string m_lastFailureReason;
    int m_busyRetries = 0; // of the address asked for last
    QUrl m_asked;          // the address asked for last, loaded again while its server is busy
    QTimer m_busyWait;
    std::function<void(const std::string&, std::chrono::milliseconds)> m_busyWaiting;
    unsigned m_load = 0; // counts loads, so a late answer about an older one is dropped
    LoadWatcher m_watcher;
    PageScroller* m_scroller = nullptr; // a child of the page
    bool m_shownToScroll = false;       // a hidden view drawn off screen while it scrolls
    int m_readTimeoutMs = kReadTimeoutMs;
    ReadLimits m_readLimits;
    std::function<void(const std::string&)> m_alertHandler;
};

} // namespace pg::browser
