#pragma once

// The banner strip across the top of the main window: a banner page of the maker's site in a
// small browser view, or the built-in banner picture whenever no page can be shown. A page is
// loaded a second after start-up, and every two minutes the rotation may load another.

#include "extras/banner_rotation.h"
#include "platform/site_pages.h"

#include <QFrame>
#include <functional>

class QLabel;
class QTimer;

namespace pg::browser {
class PageView;
}
namespace pg::platform {
class DesktopOpener;
}

namespace pg::extras {

struct BannerTimings {
    int firstRunMs = 1000;   // start-up to the first banner page
    int rotationMs = 120000; // between rotation ticks
    int checkMs = 1000;      // a completed load to the error-page test
};

class BannerStrip : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 90;

    // `draw` gives the rotation's numbers from 0 to 99.
    BannerStrip(platform::SitePages site, platform::DesktopOpener& opener, QWidget* parent,
                BannerTimings timings = {}, std::function<int()> draw = DrawFromClock);

    // The banner's browser view, made when the first page is due: the window's first frame
    // does not wait for a browser view that shows nothing yet.
    browser::PageView& browser();
    QLabel* picture() const { return m_picture; }
    const BannerRotation& rotation() const { return m_rotation; }

    void rotateBanner();
    void onPictureClicked();

private:
    void onFirstRunTimer();
    void onCheckTimer();

    platform::SitePages m_site;
    platform::DesktopOpener& m_opener;
    BannerRotation m_rotation;
    QLabel* m_picture;
    browser::PageView* m_browser = nullptr;
    QTimer* m_firstRun;
    QTimer* m_rotate;
    QTimer* m_check;
};

} // namespace pg::extras
