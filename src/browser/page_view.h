#pragma once

#include "extract/web_view.h"

#include <QObject>
#include <QTemporaryFile>
#include <QTimer>
#include <memory>

class QWebEngineView;
class QWidget;

namespace pg::browser {

// The program's embedded browser: a QWebEngineView behind the WebView interface.
//
// A page counts as loaded when its document has been parsed and its pictures, frames and
// style sheets have arrived, or a grace period after the parse has passed: one stalled
// picture does not sink a page whose document is there. A document whose parse is itself held
// up (behind a style sheet or script that never comes) counts as loaded, as it stands, after
// a longer wait. Script dialogs never block: an alert goes to the alert handler (or nowhere),
// a confirm is cancelled, a prompt answered empty.
class PageView : public QObject, public extract::WebView {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent);

    QWebEngineView* view() const { return m_view; }
    // The view as a plain widget, for windows that only place it.
    QWidget* widget() const;

    void navigate(const std::string& address) override;
    std::string locationUrl() const override;
    void loadText(const std::string& html, const std::string& baseUrl) override;
    void readDocument(std::function<void(const extract::PageSnapshot&)> done) override;
    bool lastLoadFailed() const override { return m_lastLoadFailed; }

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
    void setLoadGrace(int ms) { m_loadGraceMs = ms; }
    // Where the page's alerts go; without a handler they are dismissed.
    void setAlertHandler(std::function<void(const std::string& text)> handler) {
        m_alertHandler = std::move(handler);
    }

private:
    class Page;
    // A new load starts: ours, or, when the view was idle, one the page started itself (a
    // load started while another is under way gives no signal of its own).
    void beginLoad();
    // Asks the shown document whether it is the new one yet, and whether it is parsed.
    void watchDocument();
    void complete(bool ok);

    static constexpr int kStuckParseFactor = 3;
    static constexpr qint64 kClockSlackMs = 250;

    QWebEngineView* m_view;
    std::unique_ptr<QTemporaryFile> m_textFile; // the document of a large loadText
    bool m_lastLoadFailed = false;
    bool m_completed = false; // this load has been reported complete
    bool m_documentArrived = false, m_documentParsed = false;
    qint64 m_loadStartedAtMs = 0;
    unsigned m_load = 0; // counts loads, so a late answer about an older one is dropped
    QTimer m_grace;
    QTimer m_watch;
    int m_readTimeoutMs = kReadTimeoutMs;
    int m_loadGraceMs = kLoadGraceMs;
    std::function<void(const std::string&)> m_alertHandler;
};

} // namespace pg::browser
