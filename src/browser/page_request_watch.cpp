/*
 * Reports main-frame requests over http or https to a callback, so pictures, inner frames and
 * about:blank go unreported.
 */
#include "browser/page_request_watch.h"

namespace pg::browser {

void PageRequestWatch::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QString scheme = info.requestUrl().scheme();
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
        (scheme == "http" || scheme == "https"))
        m_asked(info.requestUrl().toString().toStdString());
}

} // namespace pg::browser
