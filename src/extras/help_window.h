#pragma once

// The help window: the bundled help page in a browser view, or, when it cannot be shown, a
// built-in picture of that page, which a scroll box lets the user read whole.

#include "core/lifeline.h"
#include "platform/site_pages.h"

#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;

namespace pg::browser {
class PageView;
}
namespace pg::platform {
class DesktopOpener;
}

namespace pg::extras {

inline constexpr const char* kHelpWindowCaption = "Zelko采页通-帮助文档";

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow(platform::SitePages site, platform::DesktopOpener& opener,
               QWidget* parent = nullptr);
    ~HelpWindow() override;

    browser::PageView& browser() { return *m_browser; }
    QLabel* picture() const { return m_picture; }
    QScrollArea* scrollBox() const { return m_scrollBox; }

    void onCloseClicked();
    // A double click on the picture opens the maker's home page.
    void onPictureDoubleClicked();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onDocumentComplete();
    void sizeHolder();

    platform::SitePages m_site;
    platform::DesktopOpener& m_opener;
    QScrollArea* m_scrollBox;
    QWidget* m_holder;
    QLabel* m_picture;
    browser::PageView* m_browser;
    core::Lifeline<HelpWindow> m_lifeline{this};
};

} // namespace pg::extras
