#pragma once

// The resource window's view: shows report pages, and lets them load pictures and nothing
// else from outside.

#include "browser/page_view.h"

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

private:
    ReportRequestGuard* m_guard;
};

} // namespace pg::browser
