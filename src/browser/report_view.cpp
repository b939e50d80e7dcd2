#include "browser/report_view.h"

#include "browser/report_request_guard.h"
#include "extract/report_pages.h"

#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace pg::browser {

ReportView::ReportView(QWidget* parent) : PageView(parent), m_guard(new ReportRequestGuard(this)) {
    view()->page()->setUrlRequestInterceptor(m_guard);
    // A report is our own markup with values from a page; none of it needs plug-ins.
    view()->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
}

void ReportView::showReport(const std::string& report, bool allowLocalPictures) {
    m_guard->setAllowLocalPictures(allowLocalPictures);
    loadText(extract::ReportDocumentText(report), allowLocalPictures ? "file:///" : "");
}

} // namespace pg::browser
