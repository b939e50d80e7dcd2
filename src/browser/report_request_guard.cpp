/*
 * Sorts a report's requests by resource type, then pictures by scheme; the main frame passes
 * whatever its scheme.
 */
#include "browser/report_request_guard.h"

namespace pg::browser {

void ReportRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QString scheme = info.requestUrl().scheme();
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        return;
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
        if (scheme == "http" || scheme == "https" || scheme == "data" ||
            (scheme == "file" && m_allowLocalPictures))
            return;
        break;
    default:
        break;
    }
    // Reached by whatever did not return above, so a new resource type is refused by default.
    info.block(true);
}

} // namespace pg::browser
