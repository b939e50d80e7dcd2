// The window's own fetches (style sheets, frames, saves) speak as the browser on screen: its
// agent, the Referer it would send, and its cookies, those the page set a moment ago included.

#include "gui_helpers.h"
#include "support/test_server.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <mutex>

using namespace pg::testing;

namespace {

// A logged-in page as real sites serve it: the page sets an HttpOnly session cookie and its
// script sets another; every item answers only a browser (no bot agent) with both cookies,
// and pictures only with the Referer the browser would send.
class FetchAsBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& http = site.server();
        http.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "sid=s1; Path=/; HttpOnly");
            res.set_content("<html><head><script>document.cookie = 'js=j2; path=/';</script>"
                            "<link rel=stylesheet href=css/site.css></head><body>"
                            "<img src=hot.png><iframe src=frame.html></iframe></body></html>",
                            "text/html");
        });
        serve("/css/site.css", ".a{background:url(sheet.png)}", "text/css", "");
        serve("/frame.html", "<html><body><img src=framed.png></body></html>", "text/html", "");
        serve("/hot.png", PicturePng(Qt::red), "image/png", "/page.html");
        serve("/css/sheet.png", PicturePng(Qt::green), "image/png", "/css/site.css");
        serve("/framed.png", PicturePng(Qt::blue), "image/png", "/frame.html");
        site.start();
    }

    // Serves `path` to the browser with both cookies, and, when `refererPath` is given, only
    // with that Referer.
    void serve(const std::string& path, std::string body, std::string type,
               std::string refererPath) {
        site.server().Get(path, [this, body, type, refererPath](const httplib::Request& req,
                                                                httplib::Response& res) {
            const std::string agent = req.get_header_value("User-Agent");
            const std::string cookies = req.get_header_value("Cookie");
            const bool allowed =
                agent.find("Chrome/") != std::string::npos &&
                agent.find("Indy Library") == std::string::npos &&
                cookies.find("sid=s1") != std::string::npos &&
                cookies.find("js=j2") != std::string::npos &&
                (refererPath.empty() || req.get_header_value("Referer") == site.url(refererPath));
            if (!allowed) {
                res.status = 403;
                return;
            }
            res.set_content(body, type);
        });
    }

    std::string web() const { return f.folder.slashed() + "web/"; }
    QString hint() const { return f.resources->hintLabel()->text(); }

    TestServer site;
    MainWindowFixture f;
};

} // namespace

TEST_F(FetchAsBrowserTest, everyPictureIsFoundAndSavedByClickAndBySaveAll) {
    f.create();
    f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(site.url("/page.html")));
    ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
        QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
    }));
    ASSERT_TRUE(f.extract(2));
    const std::vector<std::string> pictures = {site.url("/hot.png"), site.url("/css/sheet.png"),
                                               site.url("/framed.png")};
    EXPECT_EQ(f.lists.PictureList->entries(), pictures);

    ClickInView(f.resources->reportView().view(), PictureElement(site.url("/css/sheet.png")));
    ASSERT_TRUE(WaitUntil([&] { return f.messages.shown.size() == 1; })) << hint().toStdString();
    EXPECT_EQ(TempFolder::Read(web() + "sheet.png"), PicturePng(Qt::green));

    std::filesystem::remove(web() + "sheet.png");
    QTest::mouseClick(f.resources->findChild<QPushButton*>("BtnSaveAll"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return hint().contains(QString::fromUtf8("失败")); }));
    EXPECT_EQ(hint(), QString::fromUtf8("已保存 3 个文件，0 个失败"));
    EXPECT_EQ(TempFolder::Read(web() + "hot.png"), PicturePng(Qt::red));
    EXPECT_EQ(TempFolder::Read(web() + "sheet.png"), PicturePng(Qt::green));
    EXPECT_EQ(TempFolder::Read(web() + "framed.png"), PicturePng(Qt::blue));
}

// A picture of a site the user is logged in to, shown on a page of another site: the report's
// probes and the save, like the browser, leave the site's cookies at home, a SameSite=Strict
// one and one with no SameSite alike (the browser takes it as Lax).
TEST(FetchAsBrowserCookies, aSitesCookiesStayOffFetchesForAnotherSitesPage) {
    TestServer site;
    std::mutex mutex;
    std::vector<std::string> cookiesSent; // with each request for the picture
    site.server().Get("/login.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "strict=1; Path=/; SameSite=Strict");
        res.set_header("Set-Cookie", "session=1; Path=/");
        res.set_content("<html><body>in</body></html>", "text/html");
    });
    site.server().Get("/page.html", [&](const httplib::Request&, httplib::Response& res) {
        // The same server under its other name is another site.
        res.set_content("<html><body><img src=\"http://localhost:" + std::to_string(site.port()) +
                            "/pic.png\"></body></html>",
                        "text/html");
    });
    site.server().Get("/pic.png", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            cookiesSent.push_back(req.get_header_value("Cookie"));
        }
        res.set_content(PicturePng(Qt::red), "image/png");
    });
    site.start();
    MainWindowFixture f;
    f.create();
    const auto open = [&](const std::string& address) {
        f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(address));
        return WaitForLoad(f.window->pageView().view(),
                           [&] { QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return); });
    };
    ASSERT_TRUE(open("http://localhost:" + std::to_string(site.port()) + "/login.html"));
    ASSERT_TRUE(open(site.url("/page.html")));
    ASSERT_TRUE(f.extract(2));
    QTest::mouseClick(f.resources->findChild<QPushButton*>("BtnSaveAll"), Qt::LeftButton);
    const auto hint = [&] { return f.resources->hintLabel()->text(); };
    ASSERT_TRUE(WaitUntil([&] { return hint().contains(QString::fromUtf8("失败")); }));
    EXPECT_EQ(hint(), QString::fromUtf8("已保存 1 个文件，0 个失败"));
    std::lock_guard lock(mutex);
    EXPECT_GE(cookiesSent.size(), 1u);
    for (const std::string& cookies : cookiesSent)
        EXPECT_EQ(cookies, "");
}
