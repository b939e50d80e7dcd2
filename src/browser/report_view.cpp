#include "browser/report_view.h"

#include "browser/report_request_guard.h"
#include "extract/report_pages.h"
#include "platform/freed_memory.h"

#include <QThreadPool>
#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace pg::browser {

namespace {
constexpr int kTrimAfterReleaseMs = 2000;
}

ReportView::ReportView(QWidget* parent)
    : PageView(parent), m_guard(new ReportRequestGuard(this)), m_clicks(new ClickChannel(page())) {
    page()->setUrlRequestInterceptor(m_guard);
    QWebEngineScript places;
    places.setName("pagegleaner-details");
    places.setWorldId(kDetailsWorld);
    places.setInjectionPoint(QWebEngineScript::DocumentCreation);
    places.setRunsOnSubFrames(false);
    places.setSourceCode(CellDetailsPlacesScript());
    page()->scripts().insert(places);
    connect(this, &QWebEngineView::loadFinished, this, &ReportView::reportLoaded);
    connect(page(), &QWebEnginePage::visibleChanged, this, [this](bool visible) {
        if (!visible)
            discardNow();
    });
    // A report is our own markup with values from a page; none of it needs plug-ins.
    settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // No new window is ever opened here: the address goes to the handler, and the request is
    // left unanswered, which drops it.
    connect(page(), &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                if (request.isUserInitiated() && m_newWindowHandler)
                    m_newWindowHandler(request.requestedUrl().toString().toStdString());
            });
}

void ReportView::showReport(const std::string& report, bool allowLocalPictures) {
    restore();
    m_guard->setAllowLocalPictures(allowLocalPictures);
    loadText(extract::ReportDocumentText(report), allowLocalPictures ? "file:///" : "");
}

void ReportView::showCellDetails(const std::vector<CellDetails>& cells) {
    // A released report gets every detail when it loads again.
    if (!cells.empty() && !released())
        page()->runJavaScript(CellDetailsScript(cells), kDetailsWorld);
}

void ReportView::release() {
    // Only a page nobody sees may be discarded, and the page hears that its view is hidden a
    // little after the window does.
    m_releaseWhenHidden = true;
    if (!page()->isVisible())
        discardNow();
}

void ReportView::discardNow() {
    if (m_releaseWhenHidden && !released()) {
        page()->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
        // What this process held for the page (what the engine drew of it, mostly) is freed
        // as the renderer ends; then the allocator can give it back. Off the window's thread:
        // trimming a large heap takes a while.
        QTimer::singleShot(kTrimAfterReleaseMs, this, [] {
            QThreadPool::globalInstance()->start([] { platform::ReturnFreedMemory(); });
        });
    }
    m_releaseWhenHidden = false;
}

void ReportView::restore() {
    m_releaseWhenHidden = false;
    // The engine loads the page again once it is active.
    if (released())
        page()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

bool ReportView::released() const {
    return page()->lifecycleState() == QWebEnginePage::LifecycleState::Discarded;
}

void ReportView::setClickHandler(ClickChannel::Handler handler) {
    m_clicks->setHandler(std::move(handler));
}

} // namespace pg::browser
