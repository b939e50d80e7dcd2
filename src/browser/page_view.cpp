#include "browser/page_view.h"

#include "browser/page_scripts.h"
#include "extract/load_failure.h"
#include "platform/busy_hosts.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>

Q_LOGGING_CATEGORY(lcWebView, "pagegleaner.webview", QtInfoMsg)

namespace pg::browser {

namespace {

// Why a load failed, as the engine tells it; empty when it gives no reason.
std::string FailureReasonOf(const QWebEngineLoadingInfo& info) {
    using Kind = extract::LoadErrorKind;
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::NoErrorDomain:
        return {};
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return extract::LoadFailureReason(Kind::HttpStatus, info.errorCode());
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return extract::LoadFailureReason(Kind::Certificate, info.errorCode());
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return extract::LoadFailureReason(Kind::HostName, info.errorCode());
    case QWebEngineLoadingInfo::InternalErrorDomain:
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::HttpErrorDomain:
    case QWebEngineLoadingInfo::FtpErrorDomain:
        break;
    }
    // The engine numbers these by its network errors.
    return extract::LoadFailureReason(Kind::Network, info.errorCode());
}

} // namespace

// The view's page: script dialogs are answered at once.
class PageView::Page : public QWebEnginePage {
public:
    Page(PageView& owner, QObject* parent) : QWebEnginePage(parent), m_owner(owner) {}

protected:
    void javaScriptAlert(const QUrl&, const QString& text) override {
        if (m_owner.m_alertHandler)
            m_owner.m_alertHandler(text.toStdString());
    }
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString* result) override {
        result->clear();
        return true;
    }

private:
    PageView& m_owner;
};

PageView::PageView(QWidget* parent, const core::Clock& clock)
    : QWebEngineView(parent), m_watcher(clock) {
    // A child of the view, so it goes before the view does.
    setPage(new Page(*this, this));
    m_scroller = new PageScroller(*page(), clock);
    m_watcher.setGrace(kLoadGraceMs);
    m_watcher.setGraceOver([this] { complete(true); });
    m_watcher.setAskDocument([this] { watchDocument(); });
    connect(this, &QWebEngineView::loadStarted, this, [this] { beginLoad(); });
    connect(this, &QWebEngineView::loadProgress, this, [this](int progress) {
        if (m_events.progressChange)
            m_events.progressChange(progress, 100);
    });
    connect(this, &QWebEngineView::urlChanged, this, [this] {
        if (m_events.navigateComplete)
            m_events.navigateComplete();
    });
    // The load's end as the engine tells it with its HTTP status (which comes after the plain
    // loadFinished signal, so that one is not used).
    connect(page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                    return;
                const bool httpError =
                    info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
                    info.errorCode() >= 400;
                if (httpError)
                    m_lastErrorStatus = info.errorCode();
                const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
                if (!ok || httpError) {
                    m_lastLoadFailed = true;
                    m_lastFailureReason = FailureReasonOf(info);
                }
                if (!tryAgainLater())
                    complete(ok);
            });
    m_busyWait.setSingleShot(true);
    m_busyWait.setTimerType(Qt::PreciseTimer); // as the host is held for the same wait
    connect(&m_busyWait, &QTimer::timeout, this, [this] {
        beginLoad();
        load(m_asked);
    });
}

bool PageView::tryAgainLater() {
    if (!platform::IsBusyStatus(m_lastErrorStatus) ||
        m_busyRetries >= platform::BusyHosts::kMaxRetries || m_asked.isEmpty())
        return false;
    const auto wait = platform::BusyHosts::WaitBefore(++m_busyRetries, std::nullopt);
    qCDebug(lcWebView) << "busy server" << m_lastErrorStatus << "for" << m_asked << "; again in"
                       << wait.count() << "ms";
    if (m_busyWaiting)
        m_busyWaiting(m_asked.toString(QUrl::FullyEncoded).toStdString(), wait);
    m_busyWait.start(static_cast<int>(wait.count()));
    return true;
}

void PageView::stopLoading() {
    m_busyWait.stop();
    stop();
}

void PageView::beginLoad() {
    m_lastLoadFailed = false;
    m_lastErrorStatus = 0;
    m_lastFailureReason.clear();
    ++m_load;
    m_watcher.begin();
}

void PageView::watchDocument() {
    QPointer<PageView> self(this);
    const unsigned load = m_load;
    page()->runJavaScript(WatchDocumentScript(), kWatchWorld, [self, load](const QVariant& answer) {
        if (!self || self->m_load != load)
            return;
        if (const auto state = DecodeDocumentState(answer))
            self->m_watcher.documentSeen(state->startedAtMs, state->parsed);
    });
}

void PageView::complete(bool ok) {
    if (!m_watcher.end())
        return; // the grace period already reported this load
    // The shown document is marked with the first load that completed on it; a later load
    // that finds an older mark knows no document of its own came.
    page()->runJavaScript(LoadMarkScript(m_load, true), kWatchWorld);
    qCDebug(lcWebView) << "document complete" << url() << ok;
    if (m_events.documentComplete)
        m_events.documentComplete(ok);
}

void PageView::askShowsLastLoad(std::function<void(bool current)> answer) {
    auto pending = std::make_shared<std::function<void(bool)>>(std::move(answer));
    auto finish = [pending](bool current) {
        if (*pending)
            std::exchange(*pending, nullptr)(current);
    };
    QTimer::singleShot(kCurrentAnswerMs, this, [finish] { finish(true); });
    QPointer<PageView> self(this);
    page()->runJavaScript(LoadMarkScript(m_load, false), kWatchWorld,
                          [self, finish](const QVariant& answer) {
                              if (self)
                                  finish(answer.toBool());
                          });
}

void PageView::navigate(const std::string& address) {
    const QString text = QString::fromUtf8(address.c_str());
    QUrl url(text, QUrl::TolerantMode);
    // Like the browser control this stands in for, a text without a scheme ("example.org",
    // a local path) is read the way a user means it.
    if (url.scheme().isEmpty())
        url = QUrl::fromUserInput(text.trimmed());
    if (!url.isValid())
        throw extract::NavigationError(address);
    m_busyWait.stop();
    m_busyRetries = 0;
    m_asked = url;
    beginLoad();
    load(url);
}

std::string PageView::locationUrl() const {
    return url().toString(QUrl::FullyEncoded).toStdString();
}

void PageView::loadText(const std::string& html, const std::string& baseUrl) {
    m_busyWait.stop();
    m_asked.clear(); // a text of our own is never busy
    // A text handed over directly becomes a data: address on the window's thread, which for a
    // big report holds the window for long (some 65 ms for 460 KB); a longer text goes
    // through a file, which costs a write. Directly, it could be 2 MB at most.
    static constexpr size_t kDirectLimit = 64 * 1024;
    if (html.size() < kDirectLimit) {
        m_textFile.reset();
        beginLoad();
        setHtml(QString::fromStdString(html), QUrl(QString::fromUtf8(baseUrl.c_str())));
        return;
    }
    m_textFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/pagegleaner-XXXXXX.html");
    if (!m_textFile->open() ||
        m_textFile->write(html.data(), static_cast<qint64>(html.size())) !=
            static_cast<qint64>(html.size()) ||
        !m_textFile->flush()) {
        m_textFile.reset();
        return;
    }
    beginLoad();
    load(QUrl::fromLocalFile(m_textFile->fileName()));
}

void PageView::scrollToEnd(std::function<void()> done) {
    // A page nobody sees is not drawn, and what it loads as the reader nears its bottom waits
    // for a drawing that never comes: a view in no shown window is drawn off screen meanwhile.
    if (!window()->isVisible()) {
        window()->setAttribute(Qt::WA_DontShowOnScreen);
        window()->show();
        m_shownToScroll = true;
    }
    m_scroller->start([this, done = std::move(done)] {
        hideAfterScrolling();
        done();
    });
}

void PageView::stopScrolling() {
    m_scroller->stop();
    hideAfterScrolling();
}

void PageView::hideAfterScrolling() {
    if (!m_shownToScroll)
        return;
    m_shownToScroll = false;
    window()->hide();
    window()->setAttribute(Qt::WA_DontShowOnScreen, false);
}

void PageView::readDocument(std::function<void(const extract::PageSnapshot&)> done) {
    // The answer comes either from the page or, if the page is stuck, from the timer; the
    // first one wins and the other is dropped.
    auto pending =
        std::make_shared<std::function<void(const extract::PageSnapshot&)>>(std::move(done));
    auto finish = [pending](const extract::PageSnapshot& snapshot) {
        if (!*pending)
            return;
        auto callback = std::move(*pending);
        *pending = nullptr;
        try {
            callback(snapshot);
        } catch (const std::exception& e) {
            // The browser calls back from its own machinery; nothing may escape into it.
            qCWarning(lcWebView) << "document reader failed:" << e.what();
        }
    };
    extract::PageSnapshot empty;
    empty.url = locationUrl();
    empty.frameTree.loaded = false;
    extract::PageSnapshot unanswered = empty;
    unanswered.unreadable = true;
    QTimer::singleShot(m_readTimeoutMs, this, [finish, unanswered] { finish(unanswered); });
    QPointer<PageView> self(this);
    page()->runJavaScript(ReadDocumentScript(m_readLimits), QWebEngineScript::ApplicationWorld,
                          [self, finish, empty](const QVariant& result) {
                              if (!self)
                                  return;
                              finish(DecodeDocument(result, empty));
                          });
}

} // namespace pg::browser
