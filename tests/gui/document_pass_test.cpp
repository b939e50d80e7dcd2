// What the live document shows beyond the text of its markup: each source of the document
// pass, on pages served on 127.0.0.1, with the real browser. The addresses have no extension,
// so the text scans cannot find them.

#include "gui_helpers.h"
#include "support/test_server.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace pg::testing;

namespace {

// Drives the main window over small pages that each hide one address where a scan of the markup
// text would miss it, then looks for that address in the list of the extracted kind. The table
// kCases feeds both sides: the local server builds a page from a row's body, and the test loads
// that page by the row's index and expects the row's found address. One server is shared by the
// whole suite, while each test gets a window fixture of its own. A second test follows a style
// sheet's import through to the saved file.
struct Case {
    const char* what;
    const char* body;
    int kind; // 2 pictures, 3 Flash
    const char* found;
};

// A row's position is its address: row 3, the multi-layer background, is served as /case/3.html. A
// new row therefore needs no handler of its own, unless its body refers to a further page or
// sheet, as the frame row does.
const Case kCases[] = {
    {"srcset without spaces", "<img src=/img/a srcset=\"/img/one 1x,/img/two 2x\">", 2, "/img/two"},
    {"<picture> source", "<picture><source srcset=\"/img/source\"><img src=/img/a></picture>", 2,
     "/img/source"},
    {"extensionless img", "<img src=\"/img/photo\">", 2, "/img/photo"},
    {"multi-layer background",
     "<div style=\"width:9px;height:9px;background-image:url(/img/layer1),url(/img/layer2)\">"
     "</div>",
     2, "/img/layer2"},
    {"::before content", "<style>.b::before{content:url(/img/before)}</style><div class=b></div>",
     2, "/img/before"},
    {"a background in a frame's style sheet", "<iframe src=/frame.html></iframe>", 2,
     "/img/frame-bg"},
    {"a picture preloaded by script", "<script>new Image().src = '/img/preloaded';</script>", 2,
     "/img/preloaded"},
    {"svg image", "<svg width=9 height=9><image href=/img/svg width=9 height=9 /></svg>", 2,
     "/img/svg"},
    {"video poster", "<video poster=/img/poster></video>", 2, "/img/poster"},
    {"input type=image", "<input type=image src=/img/button>", 2, "/img/button"},
    {"icon", "<link rel=\"shortcut icon\" href=/img/icon>", 2, "/img/icon"},
    {"og:image", "<meta property=og:image content=/img/og>", 2, "/img/og"},
    {"open shadow root",
     "<div id=h></div><script>document.getElementById('h').attachShadow({mode: 'open'})"
     ".innerHTML = '<img src=/img/shadow>';</script>",
     2, "/img/shadow"},
    {"embed src", "<embed src=/media/embedded>", 3, "/media/embedded"},
    {"object data", "<object data=/media/object></object>", 3, "/media/object"},
    {"param movie", "<object><param name=movie value=/media/param></object>", 3, "/media/param"},
};

class DocumentPassTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The handlers are registered before start(),
    // and any path below /img/ or /media/ gets an answer, so rows can invent names freely.
    static void SetUpTestSuite() {
        s_site = new TestServer();
        auto& http = s_site->server();
        const std::string picture = PicturePng(Qt::red, 4, 4);
        http.Get(R"(/img/.*)", [picture](const httplib::Request&, httplib::Response& res) {
            res.set_content(picture, "image/png");
        });
        http.Get(R"(/media/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("FWS", "application/x-shockwave-flash");
        });
        // The digits caught by the pattern pick the row whose body is wrapped into a whole page.
        http.Get(R"(/case/(\d+)\.html)", [](const httplib::Request& req, httplib::Response& res) {
            const Case& c = kCases[std::stoul(req.matches[1])];
            res.set_content(std::string("<!DOCTYPE html><html><body>") + c.body + "</body></html>",
                            "text/html");
        });
        // The frame row needs two hops: its iframe loads this page, whose linked sheet names
        // /img/frame-bg.
        ServeText(http, "/frame.html",
                  "<link rel=stylesheet href=/css/frame.css><div class=x>frame</div>", "text/html");
        ServeText(http, "/css/frame.css", ".x{width:9px;height:9px;background:url(/img/frame-bg)}",
                  "text/css");
        ServeText(http, "/sheets.html", "<link rel=stylesheet href=/css/main.css><p>sheets</p>",
                  "text/html");
        // The import is relative to the sheet, not to the page, so it leads to /css/deep.css.
        ServeText(http, "/css/main.css", "@import \"deep.css\";\np{color:red}", "text/css");
        ServeText(http, "/css/deep.css", "p{margin:1px}", "text/css");
        s_site->start();
    }
    static void TearDownTestSuite() { delete s_site; }

    MainWindowFixture f;
    static TestServer* s_site;
};

TestServer* DocumentPassTest::s_site = nullptr;

} // namespace

TEST_F(DocumentPassTest, eachSourceAddsWhatTheTextScansCannotSee) {
    f.create();
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        f.child<QLineEdit>("EdtURL")->setText(
            QString::fromStdString(s_site->url("/case/" + std::to_string(i) + ".html")));
        // The key press is passed in as an action, so the load being waited for is the one it
        // starts.
        ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
            QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
        })) << c.what;
        ASSERT_TRUE(f.extract(c.kind)) << c.what;
        // Kind 2 fills the picture list; the table's other kind, 3, fills the Flash list.
        const auto& list = c.kind == 2 ? *f.lists.PictureList : *f.lists.FlashList;
        const auto& entries = list.entries();
        // Only presence is checked, because a page may rightly list more: the srcset row also
        // names /img/a and /img/one.
        EXPECT_NE(std::find(entries.begin(), entries.end(), s_site->url(c.found)), entries.end())
            << c.what;
    }
}

TEST_F(DocumentPassTest, theCssKindSavesImportedSheetsToo) {
    f.create();
    f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(s_site->url("/sheets.html")));
    ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
        QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
    }));
    ASSERT_TRUE(f.extract(4, false));
    // The whole list is compared, so the order counts too: the linked sheet comes before the one
    // it imports.
    EXPECT_EQ(f.lists.CssList->entries(), (std::vector<std::string>{s_site->url("/css/main.css"),
                                                                    s_site->url("/css/deep.css")}));
    // The imported sheet must also reach the disk, under its own file name and with its content
    // unchanged.
    EXPECT_EQ(TempFolder::Read(f.folder.slashed() + "web/deep.css"), "p{margin:1px}");
}
