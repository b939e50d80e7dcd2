#include "browser/report_view.h"

#include "browser/report_request_guard.h"
#include "extract/report_pages.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace pg::browser {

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
    m_guard->setAllowLocalPictures(allowLocalPictures);
    loadText(extract::ReportDocumentText(report), allowLocalPictures ? "file:///" : "");
}

void ReportView::showCellDetails(const std::vector<CellDetails>& cells) {
    if (!cells.empty())
        page()->runJavaScript(CellDetailsScript(cells), kDetailsWorld);
}

void ReportView::setClickHandler(ClickChannel::Handler handler) {
    m_clicks->setHandler(std::move(handler));
}

} // namespace pg::browser
