#include "browser/page_view.h"

#include "browser/page_scripts.h"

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

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

extract::FrameDocument FrameTree(const QVariant& value) {
    const QVariantMap map = value.toMap();
    extract::FrameDocument node;
    node.loaded = map.value("loaded").toBool();
    node.url = Utf8(map.value("url").toString());
    for (const QVariant& child : map.value("frames").toList())
        node.frames.push_back(FrameTree(child));
    return node;
}

std::vector<std::string> Utf8List(const QVariant& value) {
    std::vector<std::string> out;
    for (const QVariant& item : value.toList())
        out.push_back(Utf8(item.toString()));
    return out;
}

// A world of our own, where the page's scripts cannot see or fake what runs.
constexpr quint32 kWatchWorld = QWebEngineScript::UserWorld + 11;

// When the shown document began to load (ms since the epoch, as the page's clock counts), and
// whether it has been parsed.
const char* kWatchScript = "[performance.timeOrigin, document.readyState]";

// Marks the document with a load number unless it has one (`mark`), or tells whether its mark
// is that number. The mark lives in our world's globals, which every new document replaces.
QString LoadMarkScript(unsigned load, bool mark) {
    const QString n = QString::number(load);
    return mark ? QStringLiteral("if (window.pgLoad === undefined) window.pgLoad = %1;").arg(n)
                : QStringLiteral("window.pgLoad === %1").arg(n);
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
    connect(page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                const bool httpError =
                    info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
                    info.errorCode() >= 400;
                if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus || httpError)
                    m_lastLoadFailed = true;
            });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!ok)
            m_lastLoadFailed = true;
        complete(ok);
    });
}

void PageView::beginLoad() {
    m_lastLoadFailed = false;
    ++m_load;
    m_watcher.begin();
}

void PageView::watchDocument() {
    QPointer<PageView> self(this);
    const unsigned load = m_load;
    page()->runJavaScript(
        QString::fromUtf8(kWatchScript), kWatchWorld, [self, load](const QVariant& answer) {
            if (!self || self->m_load != load)
                return;
            const QVariantList values = answer.toList();
            if (values.size() == 2)
                self->m_watcher.documentSeen(values[0].toDouble(),
                                             values[1].toString() != QStringLiteral("loading"));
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
    beginLoad();
    load(url);
}

std::string PageView::locationUrl() const {
    return Utf8(url().toString(QUrl::FullyEncoded));
}

void PageView::loadText(const std::string& html, const std::string& baseUrl) {
    // A text handed over directly may be at most 2 MB; a larger one goes through a file.
    static constexpr size_t kDirectLimit = 1500000;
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
    page()->runJavaScript(ReadDocumentScript(), QWebEngineScript::ApplicationWorld,
                          [self, finish, empty](const QVariant& result) {
                              if (!self)
                                  return;
                              extract::PageSnapshot snapshot = empty;
                              const QVariantMap map = result.toMap();
                              snapshot.hasBody = map.value("hasBody").toBool();
                              if (snapshot.hasBody) {
                                  snapshot.source = Utf8(map.value("source").toString());
                                  snapshot.title = Utf8(map.value("title").toString());
                                  snapshot.bodyText = Utf8(map.value("text").toString());
                              }
                              snapshot.links = Utf8List(map.value("links"));
                              snapshot.frameTree = FrameTree(map.value("frameTree"));
                              snapshot.documentPictures = Utf8List(map.value("pictures"));
                              snapshot.documentFlash = Utf8List(map.value("flash"));
                              snapshot.documentStyleSheets = Utf8List(map.value("sheets"));
                              finish(snapshot);
                          });
}

} // namespace pg::browser
