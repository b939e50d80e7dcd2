/*
 * Keeps a built-in picture in the strip and a browser view that starts outside it. Timers drive
 * the rest: the first-run and rotation timers navigate the view, and each completed load starts
 * the check timer, which hands the view to FitBrowserIfLoaded. The view is reached through
 * browser(), since m_browser is null until the first call.
 */
#include "extras/banner_strip.h"

#include "browser/fit_browser.h"
#include "browser/page_view.h"
#include "extras/pictures.h"
#include "platform/shell_launch.h"
#include "platform/widget_clicks.h"

#include <QLabel>
#include <QTimer>

namespace pg::extras {

namespace {

// The timer comes back stopped, and its parent deletes it.
QTimer* MakeTimer(QObject* parent, int ms, bool singleShot) {
    auto* timer = new QTimer(parent);
    timer->setInterval(ms);
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

BannerStrip::BannerStrip(platform::SitePages site, platform::DesktopOpener& opener, QWidget* parent,
                         BannerTimings timings, std::function<int()> draw)
    : QFrame(parent), m_site(std::move(site)), m_opener(opener), m_rotation(std::move(draw)) {
    setObjectName("SbAvert");
    setFixedHeight(kHeight);
    setStyleSheet("#SbAvert { background-color: #0B1633; }");

    // The picture is drawn at its own size and cut off at the strip's edges.
    m_picture = new QLabel(this);
    m_picture->setObjectName("Image48");
    m_picture->setPixmap(BannerPicture());
    m_picture->setGeometry(0, 0, m_picture->pixmap().width(), m_picture->pixmap().height());
    m_picture->setCursor(Qt::PointingHandCursor);
    platform::OnClicked(m_picture, "opening the home page", [this] { onPictureClicked(); });

    // The first-run and check timers fire once per start; only the rotation timer repeats.
    m_firstRun = MakeTimer(this, timings.firstRunMs, true);
    m_rotate = MakeTimer(this, timings.rotationMs, false);
    m_check = MakeTimer(this, timings.checkMs, true);
    connect(m_firstRun, &QTimer::timeout, this, [this] { onFirstRunTimer(); });
    connect(m_rotate, &QTimer::timeout, this, [this] { rotateBanner(); });
    connect(m_check, &QTimer::timeout, this, [this] { onCheckTimer(); });
    m_firstRun->start();
    m_rotate->start();
}

browser::PageView& BannerStrip::browser() {
    if (m_browser)
        return *m_browser;
    m_browser = new browser::PageView(this);
    m_browser->widget()->setObjectName("WebBrowserTop");
    // Out of view until a page has been judged real: the picture shows.
    m_browser->widget()->setGeometry(0, -2000, 1, kHeight);
    m_browser->widget()->show();
    // Every completed load starts a new wait before the test.
    m_browser->setEvents({{}, {}, [this](bool) { m_check->start(); }});
    return *m_browser;
}

// Goes past m_rotation, so this load does not use up the one showing of page W.
void BannerStrip::onFirstRunTimer() {
    browser().navigate(m_site.FirstRunBannerPage);
}

void BannerStrip::rotateBanner() {
    switch (m_rotation.next()) {
    case BannerStep::LoadPageN:
        browser().navigate(m_site.BannerPageN);
        break;
    case BannerStep::LoadPageW:
        browser().navigate(m_site.BannerPageW);
        break;
    // Leaves browser() uncalled, so this step neither creates the view nor starts a load.
    case BannerStep::Keep:
        break;
    }
}

// Runs after failed loads too, as the completion handler ignores its flag. A load that completes
// during the wait starts it over: with 1000 ms, one ending 400 ms after another moves the test to
// 1400 ms after the first. The strip's size is read only now.
void BannerStrip::onCheckTimer() {
    browser::FitBrowserIfLoaded(browser(), width(), height(), [](bool) {});
}

void BannerStrip::onPictureClicked() {
    platform::OpenUrl(m_opener, m_site.HomePageUrl);
}

} // namespace pg::extras
