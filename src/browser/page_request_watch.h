#pragma once

// Tells when a page's own document is asked of its server: the moment a crawl's pause
// between two pages of a host runs from. It changes no request.

#include <QWebEngineUrlRequestInterceptor>
#include <functional>
#include <string>

namespace pg::browser {

class PageRequestWatch : public QWebEngineUrlRequestInterceptor {
public:
    // `asked` is called on the window's thread, before the request leaves, with its address.
    explicit PageRequestWatch(std::function<void(const std::string& address)> asked,
                              QObject* parent = nullptr)
        : QWebEngineUrlRequestInterceptor(parent), m_asked(std::move(asked)) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    std::function<void(const std::string&)> m_asked;
};

} // namespace pg::browser
