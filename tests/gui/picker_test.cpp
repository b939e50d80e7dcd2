// The open-window picker: the pages of a Firefox session file written by the test and of a
// DevTools endpoint served on 127.0.0.1, its keys, its mouse, its height.

#include "browser/cookie_mirror.h"
#include "gui_helpers.h"
#include "platform/desktop_browser_pages.h"
#include "support/browser_cookie_stores.h"
#include "support/firefox_profile.h"
#include "support/silent_server.h"
#include "support/test_server.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>
#include <mutex>

using namespace pg::testing;
using Strings = std::vector<std::string>;

namespace {

class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        devTools.server().Get("/json/list",
                              [this](const httplib::Request&, httplib::Response& res) {
                                  std::lock_guard lock(mutex);
                                  res.set_content(devToolsList, "application/json");
                              });
        ServeText(devTools.server(), "/b.html", "<p>b</p>", "text/html");
        devTools.start();
    }

    // A window whose picker reads the test's Firefox folder and asks `port` for DevTools pages.
    void create(int port) {
        TempFolder::Write(f.folder.file("defualt.ini"),
                          "[default]\nDevToolsPort=" + std::to_string(port) + "\n");
        auto services = f.services();
        services.browserPages = &source;
        f.create(services);
    }
    void tabs(const std::vector<std::string>& addresses) {
        std::vector<SessionTab> window;
        for (const auto& address : addresses)
            window.push_back({{"about:blank", address}, 2});
        WriteSession(firefox.path().string(), "x.default", SessionJson({window}));
    }

    QLineEdit* box() const { return f.child<QLineEdit>("EdtURL"); }
    QWidget* picker() const { return f.child<QWidget>("PnlBrowserPages"); }
    QListWidget* list() const { return f.child<QListWidget>("BrowserList"); }
    Strings entries() const {
        Strings out;
        for (int i = 0; i < list()->count(); ++i)
            out.push_back(list()->item(i)->text().toStdString());
        return out;
    }
    // Opens the picker with Down in the address box and waits until it holds `count` pages.
    bool openWithDown(int count) {
        box()->setFocus();
        QTest::keyClick(box(), Qt::Key_Down);
        return WaitUntil([&] { return list()->count() == count; });
    }

    TestServer devTools;
    std::mutex mutex;
    std::string devToolsList = "[]";
    TempFolder firefox;
    pg::platform::CurlHttpClient http;
    pg::platform::DesktopBrowserPages source{firefox.path().string(), http};
    MainWindowFixture f;
};

} // namespace

TEST_F(PickerTest, firefoxTabsAndDevToolsPagesSortedHttpsIncluded) {
    tabs({"http://b.example/", "https://a.example/", "http://c.example/", "file:///home/x.html"});
    devToolsList = R"([{"type":"page","url":"http://d.example/"},
                       {"type":"service_worker","url":"http://d.example/sw.js"}])";
    create(devTools.port());
    ASSERT_TRUE(openWithDown(4));
    EXPECT_EQ(entries(), (Strings{"http://b.example/", "http://c.example/", "http://d.example/",
                                  "https://a.example/"}));
    EXPECT_EQ(list()->currentRow(), 0) << "Down selects the first page once the list is filled";
    EXPECT_EQ(f.window->focusWidget(), list());
    EXPECT_EQ(picker()->height(), 4 * 17);
    const QPoint boxAt = box()->mapTo(f.window->centralWidget(), QPoint(0, 0));
    EXPECT_EQ(picker()->x(), boxAt.x() + 8);
    EXPECT_EQ(picker()->y(), boxAt.y() + box()->height() + 20);
    EXPECT_EQ(picker()->width(), box()->width());
}

TEST_F(PickerTest, upDownEnterAndEscape) {
    tabs({devTools.url("/b.html"), "http://c.example/"});
    create(0);
    ASSERT_TRUE(openWithDown(2));
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(list()->currentRow(), 1);
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(list()->currentRow(), 0) << "Up on a later page only moves the selection";
    EXPECT_TRUE(picker()->isVisible());
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_FALSE(picker()->isVisible()) << "Up on the first page closes the picker";
    EXPECT_EQ(f.window->focusWidget(), box());

    ASSERT_TRUE(openWithDown(2));
    ASSERT_TRUE(
        WaitForLoad(f.window->pageView().view(), [&] { QTest::keyClick(list(), Qt::Key_Return); }));
    EXPECT_EQ(box()->text().toStdString(), devTools.url("/b.html"));
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_EQ(f.window->pageView().locationUrl(), devTools.url("/b.html"));

    ASSERT_TRUE(openWithDown(2));
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Escape); // picks, like Enter
    EXPECT_EQ(box()->text(), "http://c.example/");
    EXPECT_FALSE(picker()->isVisible());
}

TEST_F(PickerTest, aMousePressPicksThePressedPage) {
    tabs({devTools.url("/b.html"), "http://c.example/"});
    create(0);
    QTest::mouseClick(box(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return list()->count() == 2; }));
    const QRect second = list()->visualItemRect(list()->item(1));
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(box()->text(), "http://c.example/");
    EXPECT_FALSE(picker()->isVisible());
}

TEST_F(PickerTest, withNeitherSourceNothingDropsDown) {
    SilentServer silent; // no browser answers there
    create(silent.port());
    QSignalSpy filled(qobject_cast<pg::app::OpenPagesPicker*>(picker()),
                      &pg::app::OpenPagesPicker::filled);
    box()->setFocus();
    QTest::keyClick(box(), Qt::Key_Down);
    EXPECT_TRUE(picker()->isVisible()) << "the picker opens at once";
    EXPECT_EQ(picker()->height(), 0);
    ASSERT_TRUE(WaitUntil([&] { return filled.count() > 0; })) << "the browsers were asked";
    EXPECT_EQ(list()->count(), 0);
    // Nothing to pick: the keyboard stays in the address box, and the hint says why.
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_EQ(f.window->focusWidget(), box());
    EXPECT_EQ(f.child<QLabel>("LblHint")->text(),
              QString::fromUtf8("没有找到其他浏览器打开的网页"));
    const QString before = box()->text();
    QTest::keyClick(list(), Qt::Key_Return); // nothing selected: nothing happens
    EXPECT_EQ(box()->text(), before);
}

// A click drops the list down as Down does, and says so as Down does when it would be empty;
// the next page clears the hint.
TEST_F(PickerTest, aClickWithNothingToPickSaysSoAndTheNextPageClearsIt) {
    SilentServer silent; // no browser answers there
    create(silent.port());
    QSignalSpy filled(qobject_cast<pg::app::OpenPagesPicker*>(picker()),
                      &pg::app::OpenPagesPicker::filled);
    QTest::mouseClick(box(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return filled.count() > 0; })) << "the browsers were asked";
    auto* hint = f.child<QLabel>("LblHint");
    EXPECT_FALSE(picker()->isVisible());
    EXPECT_EQ(hint->text(), QString::fromUtf8("没有找到其他浏览器打开的网页"));

    box()->setText(QString::fromStdString(devTools.url("/b.html")));
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return hint->text().isEmpty(); }));
}

TEST_F(PickerTest, nineEntriesShowWholeAndTenScroll) {
    for (const int count : {9, 10}) {
        Strings addresses;
        for (int i = 0; i < count; ++i)
            addresses.push_back("http://p" + std::to_string(i) + ".example/");
        tabs(addresses);
        create(0);
        ASSERT_TRUE(openWithDown(count));
        EXPECT_EQ(picker()->height(), count == 9 ? 153 : 165) << count << " entries";
    }
}

// Any program of the user's can write a session file or answer on the DevTools port: entries
// that would run script or read local files are never listed, and the rest show what they are.
TEST_F(PickerTest, hostileEntriesAreLeftOutAndHiddenCharactersShown) {
    tabs({"javascript:fetch('file:///etc/hostname')//http://x.example/",
          "data:text/html,<script>alert(1)</script>http://x.example/",
          "file:///etc/hostname?http://x.example/", "view-source:http://x.example/",
          "http://e.example/rtl\u202Egnp.exe"});
    devToolsList = R"([{"type":"page","url":"javascript:alert(1)//http://x.example/"},
                       {"type":"page","url":"http://d.example/a\nb"}])";
    create(devTools.port());
    ASSERT_TRUE(openWithDown(2));
    EXPECT_EQ(entries(),
              (Strings{"http://d.example/a%0Ab", "http://e.example/rtl%E2%80%AEgnp.exe"}));
    list()->setCurrentRow(1);
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(box()->text().toStdString(), "http://e.example/rtl%E2%80%AEgnp.exe")
        << "the picked entry is navigated as it is shown";
}

// A tab of a Firefox profile that keeps the site's login: the window asks whether to use it,
// and the page is asked for with the session cookie on 是, without it on 否.
TEST_F(PickerTest, aFirefoxTabOpensLoggedInWhenTheUserSaysSo) {
    std::mutex seenMutex;
    std::vector<std::string> cookiesSeen;
    TestServer members;
    members.server().Get("/members.html", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(seenMutex);
        cookiesSeen.push_back(req.get_header_value("Cookie"));
        res.set_content("<p>members</p>", "text/html");
    });
    members.start();
    pg::browser::CookieMirror mirror{http.cookies()};
    TempFolder::Write(f.folder.file("defualt.ini"), "[default]\nDevToolsPort=0\n");
    auto services = f.services();
    services.browserPages = &source;
    services.addBrowserCookies = [&](const std::vector<pg::platform::Cookie>& cookies) {
        mirror.load(cookies);
    };
    struct Case {
        bool yes;
        std::string page;
        std::string value; // of the session cookie Firefox keeps
    };
    // One browser store serves the whole test program: each answer has a cookie of its own.
    for (const auto& c : {Case{true, "/members.html?yes", "logged-in-yes"},
                          Case{false, "/members.html?no", "logged-in-no"}}) {
        SCOPED_TRACE(c.yes);
        tabs({members.url(c.page)});
        pg::testing::WriteFirefoxCookies(firefox.path().string() + "/x.default/cookies.sqlite",
                                         {{"127.0.0.1", "session", c.value}});
        f.messages.answer = c.yes;
        f.messages.asked.clear();
        f.create(services);
        ASSERT_TRUE(openWithDown(1));
        ASSERT_TRUE(WaitForLoad(f.window->pageView().view(),
                                [&] { QTest::keyClick(list(), Qt::Key_Return); }));
        EXPECT_EQ(f.messages.asked, Strings{"是否使用 Firefox 中该网站的登录状态打开？"});
        std::lock_guard lock(seenMutex);
        ASSERT_FALSE(cookiesSeen.empty());
        EXPECT_EQ(cookiesSeen.back().find("session=" + c.value) != std::string::npos, c.yes)
            << cookiesSeen.back();
    }
}
