#pragma once

#include "platform/web_view.h"

#include <QObject>
#include <QTemporaryFile>
#include <memory>

class QWebEngineView;
class QWidget;

namespace pg::browser {

// The program's embedded browser: a QWebEngineView behind the WebView interface.
class PageView : public QObject, public platform::WebView {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent);

    QWebEngineView* view() const { return m_view; }
    // The view as a plain widget, for windows that only place it.
    QWidget* widget() const;

    void navigate(const std::string& address) override;
    std::string locationUrl() const override;
    void loadText(const std::string& html, const std::string& baseUrl) override;
    void readDocument(std::function<void(const platform::PageSnapshot&)> done) override;
    bool lastLoadFailed() const override { return m_lastLoadFailed; }

    // How long readDocument waits for a busy page before it answers with an empty snapshot.
    static constexpr int kReadTimeoutMs = 15000;

private:
    QWebEngineView* m_view;
    std::unique_ptr<QTemporaryFile> m_textFile; // the document of a large loadText
    bool m_lastLoadFailed = false;
};

} // namespace pg::browser
