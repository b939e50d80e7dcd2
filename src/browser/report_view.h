#pragma once

// The resource window's view: shows report pages, and lets them load pictures and nothing
// else from outside. It reports the user's clicks in a report, and the links a report asks to
// open in a new window, which it never opens itself.

#include "browser/click_channel.h"
#include "browser/page_scripts.h"
#include "browser/page_view.h"

#include <functional>
#include <string>

namespace pg::browser {

class ReportRequestGuard;

class ReportView : public PageView {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent);

    // Shows a report as the view's document. Local pictures show only in the report of a
    // local page.
    void showReport(const std::string& report, bool allowLocalPictures);

    // Writes details into the cells of the report on show. The report's own markup is left as
    // it is, so a report saved or shown again reads as composed.
    void showCellDetails(const std::vector<CellDetails>& cells);

    // Lets the report's renderer go (its pictures and all) while its window is hidden; the
    // report loads again, and `reportLoaded` comes again, once it is restored.
    void release();
    void restore();
    bool released() const;

    void setClickHandler(ClickChannel::Handler handler);
    // Gets the address of each new-window link the user follows.
    void setNewWindowHandler(std::function<void(const std::string& address)> handler) {
        m_newWindowHandler = std::move(handler);
    }

signals:
    // A report has loaded in the view, so its cells can be written.
    void reportLoaded();

private:
    void discardNow();

    ReportRequestGuard* m_guard;
    bool m_releaseWhenHidden = false;
    ClickChannel* m_clicks;
    std::function<void(const std::string&)> m_newWindowHandler;
};

} // namespace pg::browser
