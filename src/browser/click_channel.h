#pragma once

// Reports the clicks a user makes in a page: for each, the innermost element's tag name and
// its href and src attributes. The listening script and its channel live in a script world of
// their own, so the page's scripts can neither see the channel nor fake a click: only clicks
// the browser marks as made by the user are passed on.

#include <QObject>
#include <functional>
#include <string>

class QWebEnginePage;

namespace pg::browser {

struct ReportClick {
    std::string tagName;
    std::string href;
    std::string src;
};

class ClickChannel : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const ReportClick&)>;

    // Listens on every document the page shows from now on.
    explicit ClickChannel(QWebEnginePage* page);
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Called by the page's listening script.
    Q_INVOKABLE void clicked(const QString& tagName, const QString& href, const QString& src,
                             bool trusted);

private:
    Handler m_handler;
};

} // namespace pg::browser
