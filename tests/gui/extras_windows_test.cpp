// The help and about windows and the banner strip, with the real browser: the bundled pages,
// and pages that cannot be reached.

#include "browser/page_view.h"
#include "extras/about_window.h"
#include "extras/banner_strip.h"
#include "extras/help_window.h"
#include "gui_helpers.h"
#include "support/silent_server.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace pg::testing;
using Strings = std::vector<std::string>;

namespace {

// An address on a port nobody listens on: its page is the browser's error page.
std::string Unreachable(const std::string& path) {
    int port = 0;
    {
        // The server is destroyed at the end of this block, which frees the port before the
        // address is used.
        SilentServer taken;
        port = taken.port();
    }
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Gives each test a window whose banner stands still until told otherwise, and whose random draws
// are written down in advance.
class ExtrasWindowsTest : public ::testing::Test {
protected:
    pg::app::MainWindowServices services() {
        auto s = f.services();
        // A day is longer than a test runs, so a first page or a rotation comes from a timer only
        // where a test shortens its time.
        s.bannerTimings.firstRunMs = 24 * 3600 * 1000; // the tests start the banner themselves
        s.bannerTimings.rotationMs = 24 * 3600 * 1000;
        s.bannerTimings.checkMs = 10;
        // Hands out the prepared draws one by one. A draw beyond the end of the list throws from
        // at(), so a test has to fill draws before the banner rotates.
        s.bannerDraw = [this] { return draws.at(drawn++); };
        return s;
    }
    // Goes through the main window's button, as a user does, and so also serves to show the help
    // again after it was closed.
    pg::extras::HelpWindow& openHelp() {
        QTest::mouseClick(f.child<QPushButton>("BtnHelp"), Qt::LeftButton);
        return *f.window->helpWindow();
    }
    static QWidget* view(pg::browser::PageView& browser) { return browser.widget(); }

    MainWindowFixture f;
    std::vector<int> draws;
    size_t drawn = 0;
};

} // namespace

TEST_F(ExtrasWindowsTest, helpShowsTheBundledPageOverTheWholeScrollBox) {
    f.create(services());
    auto& help = openHelp();
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.windowTitle(), QString::fromUtf8("Zelko采页通-帮助文档"));
    // An x of -4 is the sign that the page is in view; the failure tests expect -2000 instead, far
    // outside the box.
    ASSERT_TRUE(WaitUntil([&] { return view(help.browser())->x() == -4; }));
    const QSize box = help.scrollBox()->viewport()->size();
    // The view overlaps the box by 4 pixels on each side: a box 600 wide holds a view 608 wide,
    // reaching from -4 to 604.
    EXPECT_EQ(view(help.browser())->geometry(), QRect(-4, -4, box.width() + 8, box.height() + 8));
    EXPECT_FALSE(help.picture()->isVisible());
    EXPECT_EQ(help.browser().locationUrl(), f.services().site.HelpPageUrl);
}

TEST_F(ExtrasWindowsTest, helpFallsBackToItsPictureWhenThePageCannotBeReached) {
    auto s = services();
    // Changed before create(), since the window takes its addresses from these services.
    s.site.HelpPageUrl = Unreachable("/help.html");
    f.create(s);
    auto& help = openHelp();
    ASSERT_TRUE(WaitUntil([&] { return help.picture()->isVisible(); }));
    EXPECT_EQ(view(help.browser())->x(), -2000);
    EXPECT_GT(help.picture()->pixmap().height(), 1000) << "a rendering of the whole help page";
    EXPECT_GT(help.scrollBox()->verticalScrollBar()->maximum(), 0) << "and it scrolls";

    QTest::mouseClick(help.picture(), Qt::LeftButton);
    EXPECT_TRUE(f.opener.opened.empty()) << "a single click does nothing";
    QTest::mouseDClick(help.picture(), Qt::LeftButton);
    // The double click opens the home page exactly once.
    EXPECT_EQ(f.opener.opened, (Strings{s.site.HomePageUrl}));

    // Closing and showing again loads the page again; the picture stays meanwhile.
    QSignalSpy loads(help.browser().view(), &QWebEngineView::loadFinished);
    QTest::mouseClick(help.findChild<QPushButton*>("SpeedButton1"), Qt::LeftButton);
    EXPECT_FALSE(help.isVisible());
    openHelp();
    EXPECT_TRUE(help.picture()->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return loads.count() > 0; }));
}

TEST_F(ExtrasWindowsTest, aboutsLinkOpensTheHomePageAndNothingElseReacts) {
    f.create(services());
    QTest::mouseClick(f.child<QPushButton>("BtnAboutUS"), Qt::LeftButton);
    auto* about = f.window->aboutWindow();
    ASSERT_TRUE(about && about->isVisible());
    EXPECT_EQ(about->windowTitle(), QString::fromUtf8("关于..."));
    EXPECT_EQ(about->link()->text(), QString(20, QChar('_')));
    // A click on the picture must open nothing, which leaves the link as the one way to the home
    // page.
    QTest::mouseClick(about->findChild<QLabel*>("Image1"), Qt::LeftButton);
    EXPECT_TRUE(f.opener.opened.empty());
    QTest::mouseClick(about->link(), Qt::LeftButton);
    EXPECT_EQ(f.opener.opened, (Strings{f.services().site.HomePageUrl}));
    QTest::mouseClick(about->findChild<QPushButton*>("SpeedButton1"), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
}

TEST_F(ExtrasWindowsTest, theBannerLoadsItsFirstPageAndRotatesByTheDraw) {
    auto s = services();
    // Overrides the day set in services(), so the banner's own timer brings up the first page.
    s.bannerTimings.firstRunMs = 10;
    f.create(s);
    auto* banner = f.window->banner();
    auto& browser = banner->browser();
    ASSERT_TRUE(WaitUntil([&] { return view(browser)->x() == -4; }));
    EXPECT_EQ(browser.locationUrl(), s.site.FirstRunBannerPage);
    EXPECT_EQ(view(browser)->geometry(), QRect(-4, -4, banner->width() + 8, banner->height() + 8));

    // 0 to 18 keeps the page; 19 to 65 loads page W once, then page N; 66 to 99 page N.
    draws = {18, 19, 65, 0, 66};
    // Makes one rotation and waits for the load it causes. The spy exists before the rotation, so
    // a load that ends at once is not missed.
    const auto rotateTo = [&](const std::string& expected) {
        QSignalSpy loads(browser.view(), &QWebEngineView::loadFinished);
        banner->rotateBanner();
        return WaitUntil([&] { return loads.count() > 0; }) && browser.locationUrl() == expected;
    };
    // Spans the next two rotations: the draw of 18 starts no load and the draw of 19 starts one,
    // hence the count of 1 below.
    QSignalSpy loads(browser.view(), &QWebEngineView::loadStarted);
    banner->rotateBanner();
    EXPECT_EQ(browser.locationUrl(), s.site.FirstRunBannerPage);
    EXPECT_TRUE(rotateTo(s.site.BannerPageW));
    EXPECT_EQ(loads.count(), 1) << "the tick that keeps the page loads nothing";
    EXPECT_TRUE(banner->rotation().pageWShown());
    // The draw is 65, in the same range as the 19 that brought page W, but W has been shown by
    // now, so page N follows.
    EXPECT_TRUE(rotateTo(s.site.BannerPageN));
    // The draw of 0 keeps the page; the next one, 66, loads page N although it is already showing.
    banner->rotateBanner();
    EXPECT_TRUE(rotateTo(s.site.BannerPageN));
    // Five rotations used five draws, so even a rotation that keeps its page takes one.
    EXPECT_EQ(drawn, draws.size());
}

TEST_F(ExtrasWindowsTest, aBannerPageThatFailsLeavesThePictureInView) {
    auto s = services();
    s.bannerTimings.firstRunMs = 10;
    s.site.FirstRunBannerPage = Unreachable("/banner.html");
    f.create(s);
    auto* banner = f.window->banner();
    QSignalSpy loads(banner->browser().view(), &QWebEngineView::loadFinished);
    // The load has to end before the position is read, so that the -2000 below describes the
    // banner after its page failed.
    ASSERT_TRUE(WaitUntil([&] { return loads.count() > 0; }));
    ASSERT_TRUE(WaitUntil([&] { return view(banner->browser())->x() == -2000; }));
    EXPECT_TRUE(banner->picture()->isVisible());
    QTest::mouseClick(banner->picture(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(f.opener.opened, (Strings{s.site.HomePageUrl}));
}

TEST_F(ExtrasWindowsTest, theRotationTimerTicks) {
    auto s = services();
    s.bannerTimings.rotationMs = 20;
    // At one tick every 20 ms this lasts for over half an hour, so at() does not run out. A draw
    // of 99 lies in the range that loads page N.
    draws.assign(100000, 99);
    f.create(s);
    auto& browser = f.window->banner()->browser();
    // No rotateBanner() call is made here: page N can only come from the timer.
    ASSERT_TRUE(WaitUntil([&] { return browser.locationUrl() == s.site.BannerPageN; }));
}
