#pragma once

#include <QWebEngineUrlRequestInterceptor>
#include <atomic>

namespace pg::browser {

// What a report page may load: itself and pictures. Local pictures only when the report is
// of a local page; scripts, frames, plug-ins and everything else from outside are refused.
class ReportRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void setAllowLocalPictures(bool allow) { m_allowLocalPictures = allow; }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    std::atomic<bool> m_allowLocalPictures{false};
};

} // namespace pg::browser
