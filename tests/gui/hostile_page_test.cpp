// Pages that fight back: a picture, frame or style sheet whose server never answers, script
// dialogs on load, and a page too busy to be read. None of them may hang the window.

#include "extract/extractor.h"
#include "gui_helpers.h"
#include "support/hostile_server.h"

#include <QLineEdit>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <gtest/gtest.h>
#include <memory>

using namespace pg::testing;

namespace {

class HostilePageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = new HostileServer();
        const auto page = [](std::string body) {
            return [body](const httplib::Request&, httplib::Response& res) {
                res.set_content("<html><head><meta charset=\"utf-8\"></head><body>"
                                "<img src=\"/ok.gif\">" +
                                    body + "<script>document.title = 'x';</script></body></html>",
                                "text/html");
            };
        };
        auto& http = s_server->server();
        http.Get("/stalled-picture.html", page("<img src=\"/hang/stalled.png\">"));
        http.Get("/stalled-frame.html", page("<iframe src=\"/hang/frame.html\"></iframe>"));
        http.Get("/stalled-sheet.html", page("<link rel=stylesheet href=\"/hang/site.css\">"));
        http.Get("/dialogs.html", page("<script>alert('你好'); window.c = confirm('c');"
                                       "window.p = prompt('p', 'x');</script>"));
        s_server->start();
    }
    static void TearDownTestSuite() { delete s_server; }

    // Opens the window with nothing loaded and picks the picture kind for the address: the
    // page loads, then the extraction runs.
    bool extractPictures(const std::string& path) {
        f.create();
        f.window->pageView().setLoadGrace(500);
        f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(s_server->url(path)));
        return f.extract(2);
    }

    MainWindowFixture f;
    static HostileServer* s_server;
};

HostileServer* HostilePageTest::s_server = nullptr;

} // namespace

TEST_F(HostilePageTest, aStalledPictureFrameOrStyleSheetDoesNotSinkThePage) {
    for (const char* path :
         {"/stalled-picture.html", "/stalled-frame.html", "/stalled-sheet.html"}) {
        ASSERT_TRUE(extractPictures(path)) << path;
        ASSERT_GE(f.lists.PictureList->count(), 1u) << path;
        EXPECT_EQ(f.lists.PictureList->at(0), s_server->url("/ok.gif")) << path;
        EXPECT_TRUE(f.messages.shown.empty()) << path;
    }
}

TEST_F(HostilePageTest, scriptDialogsAreAnsweredAtOnceAndTheAlertIsShownWithoutWaiting) {
    ASSERT_TRUE(extractPictures("/dialogs.html"));
    EXPECT_EQ(f.lists.PictureList->entries(), (std::vector<std::string>{s_server->url("/ok.gif")}));
    EXPECT_EQ(f.messages.notices, (std::vector<std::string>{"你好"}));
}

TEST_F(HostilePageTest, aPageTooBusyToBeReadIsSaidToBeSo) {
    f.create();
    f.window->pageView().setReadTimeout(1000);
    f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(s_server->url("/dialogs.html")));
    ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
        QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
    }));
    ASSERT_TRUE(f.extract(2)); // a picture report, which stays on show
    // The page's own script keeps it busy for a while: long past the read's patience, but not
    // for ever. The kind is picked once the page has stopped answering.
    auto* page = f.window->pageView().view()->page();
    page->runJavaScript("setTimeout(function () { var end = Date.now() + 8000; "
                        "while (Date.now() < end) {} }, 0)");
    bool busy = false;
    for (int tries = 0; tries < 100 && !busy; ++tries) {
        auto probe = std::make_shared<bool>(false);
        page->runJavaScript("1", QWebEngineScript::ApplicationWorld,
                            [probe](const QVariant&) { *probe = true; });
        busy = !WaitUntil([probe] { return *probe; }, 500);
    }
    ASSERT_TRUE(busy) << "the page never got busy";
    f.clickKind(3);
    ASSERT_TRUE(WaitUntil([&] { return !f.messages.shown.empty(); }));
    EXPECT_EQ(f.messages.shown, (std::vector<std::string>{pg::extract::kUnreadablePageMessage}));
    EXPECT_FALSE(f.window->extractionRunning());
    // The Flash kind that failed showed no report: save-all still saves what the report on
    // show lists.
    EXPECT_TRUE(f.resources->savesPictures());
}
