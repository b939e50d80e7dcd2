// Every extraction kind in the window, with the real browser, on sites served on 127.0.0.1
// and on the bundled start page.

#include "core/file_url.h"
#include "extract/dispatcher.h"
#include "extract/page_lists.h"
#include "gui_helpers.h"
#include "support/growing_gallery.h"
#include "support/test_server.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace pg::testing;
using Strings = std::vector<std::string>;

namespace {

// Runs the extraction kinds through the real window and compares the resulting lists, report
// markup, messages and saved files. Two local servers, started once for the suite, supply the
// pages; the second holds the frames, so addresses have to be resolved against the frame's own
// server. A test normally calls load(), which creates the window and opens the page, then picks a
// kind by number: 1 for text, 2 pictures, 3 Flash, 4 style sheets, 5 other files. Oversized and
// growing pages, and a kind picked while another runs, are covered as well.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The site: a page whose frame lives on a second server, a style sheet with pictures and a
// Flash movie of its own, a style sheet that is not there, one that breaks off, files.
class ExtractionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_frames = new TestServer();
        s_frames->server().Get(
            "/frames/frame.html", [](const httplib::Request& req, httplib::Response& res) {
                // Both addresses are relative to /frames/: the picture becomes /frames/inner.png,
                // and the movie, one folder up, /movies/f.swf.
                res.set_content("<html><body><img src=\"inner.png\"><embed src=\"../movies/f.swf\">"
                                "</body></html>",
                                "text/html");
                (void)req;
            });
        // Answers the browser, but keeps the program's own fetch waiting past its time limit.
        // The browser says what it loads the frame for; the program's own fetch does not.
        s_frames->server().Get("/frames/slow.html",
                               [](const httplib::Request& req, httplib::Response& res) {
                                   // The delay also keeps an extraction of the index page running
                                   // long enough for a test to click a second kind. The picture in
                                   // this frame, slow.png, is in no expected list.
                                   if (!req.has_header("Sec-Fetch-Dest"))
                                       std::this_thread::sleep_for(std::chrono::seconds(3));
                                   res.set_content("<img src=\"slow.png\">", "text/html");
                               });
        s_frames->start();

        // Paths without a handler come from the fixture folder, as css/site.css does.
        s_site = new TestServer(FixturePath("pipeline"));
        auto& http = s_site->server();
        // The page mixes what should be listed with what should not: links to a pdf and a zip
        // beside links to a page and an anchor, and one sheet that loads beside two that fail. The
        // frame addresses are built when the page is requested, by which time the second server
        // has its port.
        http.Get("/index.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<!DOCTYPE html><html><head><meta charset=utf-8><title>站点</title>"
                "<link rel=stylesheet href=\"css/site.css\">"
                "<link rel=stylesheet href=\"css/missing.css\">"
                "<link rel=stylesheet href=\"css/cut.css\"></head><body>"
                "<img src=\"img/a.gif\"><img src=\"img/b.png\" srcset=\"img/b-2x.png 2x\">"
                "<img src=\"img/c.jpg?x=1&amp;y=2\" loading=\"lazy\">"
                "<img src=\"img/d.jpg\"><img src=\"img/e.webp\">"
                "<a href=\"files/doc.pdf\">pdf</a><a href=\"files/pack.zip\">zip</a>"
                "<a href=\"page2.html\">page</a><a href=\"#top\">top</a>"
                "<iframe src=\"" +
                    s_frames->url("/frames/frame.html") +
                    "\"></iframe>"
                    "<iframe src=\"" +
                    s_frames->url("/frames/slow.html") +
                    "\"></iframe>"
                    "</body></html>",
                "text/html");
        });
        // The sheet names half.gif, but since its body never arrives whole, the picture test
        // expects no such entry.
        ServeBodyThatBreaksOff(http, "/css/cut.css", ".x{background:url(half.gif)}", "text/css");
        http.Get("/big.html", [](const httplib::Request&, httplib::Response& res) {
            std::string page = "<html><body><img src=\"first.gif\">";
            const std::string filler(1000, 'x');
            // Each paragraph adds 1008 characters, so nearly 20,000 of them lie between the first
            // picture and the last.
            while (page.size() < 20'000'000)
                page += "<p>" + filler + "</p>\n";
            page += "<img src=\"last.png\"></body></html>";
            res.set_content(page, "text/html");
        });
        http.Get("/movies.html", [](const httplib::Request&, httplib::Response& res) {
            std::string page = "<html><body><p>";
            // The names run from m0.swf to m10049.swf, 50 more than the 10000 entries the Flash
            // test expects.
            for (int i = 0; i < 10050; ++i)
                page += " m" + std::to_string(i) + ".swf";
            res.set_content(page + "</p></body></html>", "text/html");
        });
        ServeGrowingGallery(http, "/waterfall.html");
        s_site->start();
    }
    static void TearDownTestSuite() {
        delete s_site;
        delete s_frames;
    }

    // Creates the window before touching its widgets, then types the address and presses Return as
    // a user would. The test bodies use the fixture's window, lists and resources only after this
    // call.
    void load(const std::string& address) {
        f.create();
        f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(address));
        ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
            QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
        }));
    }
    std::string site(const std::string& path) const { return s_site->url(path); }
    // Saved files are expected in the web folder below the fixture's temporary folder.
    std::string pictureFolder() const { return f.folder.slashed() + "web/"; }

    MainWindowFixture f;
    static TestServer* s_site;
    static TestServer* s_frames;
};

TestServer* ExtractionTest::s_site = nullptr;
TestServer* ExtractionTest::s_frames = nullptr;

} // namespace

// With "滚动加载全部" the page is scrolled to its end first, so a gallery that adds pictures as
// it is scrolled gives all of them; the window says so meanwhile and goes on answering.
TEST_F(ExtractionTest, scrollingFirstListsWhatAPageAddsAsItIsScrolled) {
    load(site("/waterfall.html"));
    // Counts only addresses below /grow/, so any other picture on the page cannot disturb the
    // totals.
    const auto gallery = [&] {
        int pictures = 0;
        for (const auto& address : f.lists.PictureList->entries())
            pictures += address.starts_with(site("/grow/"));
        return pictures;
    };
    // The first run, with the box unchecked, sets the baseline: the 20 pictures that are there
    // without scrolling.
    ASSERT_TRUE(f.extract(2));
    EXPECT_EQ(gallery(), 20);

    auto* box = f.child<QCheckBox>("ChkScrollLoad");
    EXPECT_EQ(box->text().toStdString(), "滚动加载全部");
    EXPECT_FALSE(box->isChecked()) << "off by default";
    box->setChecked(true);
    // Taken before the click, so that the wait below can tell the new report from the one already
    // shown by the first extraction.
    const int shownBefore = f.reportsShown;
    f.clickKind(2);
    auto* status = f.child<QLabel>("LblHint");
    // The hint is awaited first, so the typing that follows falls within the scroll and not before
    // it.
    ASSERT_TRUE(WaitUntil([&] { return status->text() == "正在滚动加载…"; }));
    // The window takes typing while the page scrolls.
    auto* address = f.child<QLineEdit>("EdtURL");
    QTest::keyClicks(address, "typed");
    EXPECT_TRUE(address->text().endsWith("typed"));
    EXPECT_TRUE(f.window->extractionRunning()) << "the scroll was still under way";
    // Three things must hold together: no extraction is running, a report newer than the first has
    // appeared, and the window has finished probing the pictures. An idle window alone would not
    // prove that the second report had come.
    ASSERT_TRUE(WaitUntil([&] {
        return !f.window->extractionRunning() && f.reportsShown > shownBefore &&
               !f.resources->probing();
    }));
    EXPECT_EQ(gallery(), kGrowingGalleryPictures);
    EXPECT_NE(status->text(), "正在滚动加载…");
    EXPECT_EQ(f.window->pageView().view()->page()->scrollPosition().y(), 0)
        << "the reader's place is put back";
}

TEST_F(ExtractionTest, pictureReportOfMarkupStyleSheetAndFrameOnASecondServer) {
    load(site("/index.html"));
    ASSERT_TRUE(f.extract(2));
    // The order is part of the check: the page's own markup from top to bottom, with the srcset
    // entry right after its img, then the style sheet's background, then the frame's picture. The
    // &amp; in the markup of c.jpg must come out as a plain &.
    const Strings expected = {site("/img/a.gif"),    site("/img/b.png"),
                              site("/img/b-2x.png"), site("/img/c.jpg?x=1&y=2"),
                              site("/img/d.jpg"),    site("/img/e.webp"),
                              site("/img/bg.gif"),   s_frames->url("/frames/inner.png")};
    EXPECT_EQ(f.lists.PictureList->entries(), expected);
    // The copy has to match the list entry for entry, order included.
    EXPECT_EQ(f.lists.PictureListCopy->entries(), expected);
    EXPECT_TRUE(f.resources->savesPictures());
    EXPECT_TRUE(f.resources->isVisible());
    auto* bar = f.resources->progressBar();
    EXPECT_EQ(bar->value(), bar->maximum());

    const std::string report = f.reportMarkup();
    // Eight pictures give eight cells, which at four to a row make the two rows counted below.
    EXPECT_EQ(Count(report, "<td width=\"100\""), 8); // greyed where no picture came back
    EXPECT_EQ(Count(report, "<tr>"), 3) << "a heading row and two rows of four";
    EXPECT_EQ(Count(report, ">保存本图片</a>"), 8);
    EXPECT_NE(report.find("<a href=\"" + s_frames->url("/frames/inner.png") + "\""),
              std::string::npos);
    EXPECT_NE(report.find("图片提取"), std::string::npos);
    // The style sheets were read on the way, and nothing was written.
    EXPECT_FALSE(std::filesystem::exists(pictureFolder() + "site.css"));
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST_F(ExtractionTest, flashReportShowsAMovieNamedOnlyInAStyleSheet) {
    load(site("/index.html"));
    ASSERT_TRUE(f.extract(3));
    // The style sheet's movie comes before the frame's, whose address lies on the second server
    // and has lost its "../".
    EXPECT_EQ(f.lists.FlashList->entries(),
              (Strings{site("/media/only-in-css.swf"), s_frames->url("/movies/f.swf")}));
    EXPECT_FALSE(f.resources->savesPictures());
    const std::string report = f.reportMarkup();
    EXPECT_NE(report.find("<a href=\"" + site("/media/only-in-css.swf") +
                          "\" target=\"_blank\">only-in-css.swf</a>"),
              std::string::npos);
    EXPECT_EQ(Count(report, ">保存本Flash</a>"), 2);
}

TEST_F(ExtractionTest, otherResourcesReportListsTheLinkedFiles) {
    load(site("/index.html"));
    ASSERT_TRUE(f.extract(5));
    // The links to page2.html and #top are left out; only the pdf and the zip count as files.
    EXPECT_EQ(f.lists.OtherResourceList->entries(),
              (Strings{site("/files/doc.pdf"), site("/files/pack.zip")}));
    const std::string report = f.reportMarkup();
    EXPECT_NE(report.find("其他提取"), std::string::npos);
    EXPECT_NE(report.find(">" + site("/files/pack.zip") + "</a>"), std::string::npos);
}

TEST_F(ExtractionTest, styleSheetsAreSavedAndNamedInTheMessage) {
    load(site("/index.html"));
    ASSERT_TRUE(f.extract(4, false));
    // A single message covers all three sheets, one line each. The two failures are worded
    // differently: missing.css is reported as a file that does not exist, cut.css as a failed
    // download.
    EXPECT_EQ(f.messages.shown,
              (Strings{"已保存site.css，你可以在『已保存资源列表』中找到。\n保存失败：" +
                       site("/css/missing.css") + "（文件不存在）\n保存失败：" +
                       site("/css/cut.css") + "（下载失败）"}));
    // The saved sheet is compared with the fixture it was served from, so nothing in it may be
    // rewritten on the way.
    EXPECT_EQ(TempFolder::Read(pictureFolder() + "site.css"),
              TempFolder::Read(FixturePath("pipeline/css/site.css")));
    EXPECT_FALSE(f.resources->isVisible()) << "the style-sheet kind shows no report";
    auto* saved = f.child<QListWidget>("BitmapListBox");
    // Just the sheet that was saved whole enters the list; the two failed ones leave no entry.
    ASSERT_EQ(saved->count(), 1);
    EXPECT_EQ(saved->item(0)->text(), "site.css");
}

TEST_F(ExtractionTest, aPageOfTwentyMegabytes) {
    load(site("/big.html"));
    ASSERT_TRUE(f.extract(2));
    // One picture stands before the filler and one after it, so a page cut short anywhere would
    // lose last.png.
    EXPECT_EQ(f.lists.PictureList->entries(), (Strings{site("/first.gif"), site("/last.png")}));
}

TEST_F(ExtractionTest, morePagesOfFlashHitsThanOneScanLooksAt) {
    load(site("/movies.html"));
    ASSERT_TRUE(f.extract(3));
    // The list stops at 10000 of the 10050 names. Counting starts at 0, so the last entry is
    // m9999.swf, and m10000.swf to m10049.swf are absent.
    ASSERT_EQ(f.lists.FlashList->count(), 10000u);
    EXPECT_EQ(f.lists.FlashList->entries().back(), site("/m9999.swf"));
    const std::string report = f.reportMarkup();
    EXPECT_EQ(Count(report, ">保存本Flash</a>"), 10000) << "a report past the 2 MB text limit";
}

TEST_F(ExtractionTest, aKindPickedWhileAnExtractionRunsIsIgnored) {
    load(site("/index.html"));
    QSignalSpy reportLoaded(f.resources->reportView().view(), &QWebEngineView::loadFinished);
    f.clickKind(2);
    // The second click has to land while the first extraction runs, so its start is awaited before
    // clicking again.
    ASSERT_TRUE(WaitUntil([&] { return f.window->extractionRunning(); }));
    f.clickKind(1); // while the slow frame is still being fetched
    ASSERT_TRUE(WaitUntil([&] { return !f.window->extractionRunning(); }));
    // Kind 1 shows its text in this box, so a hidden box means the second click had no effect.
    EXPECT_FALSE(f.child<QPlainTextEdit>("MmMessage")->isVisible());
    // The first extraction still ends with its full result, the same eight pictures as in the
    // picture test.
    EXPECT_EQ(f.lists.PictureList->count(), 8u);
}

TEST_F(ExtractionTest, everyKindWorksOnTheBundledStartPageOffline) {
    // The start page is opened as a file address, so neither test server takes part.
    load(pg::core::FileUrl(SourceSitePath() + "index.html"));
    const std::string img = pg::core::FileUrl(SourceSitePath() + "img/");

    f.clickKind(1);
    // Kind 1 puts its result into a text box, so the box is awaited here where the other kinds go
    // through extract().
    ASSERT_TRUE(WaitUntil([&] { return f.child<QPlainTextEdit>("MmMessage")->isVisible(); }));
    EXPECT_TRUE(f.child<QPlainTextEdit>("MmMessage")
                    ->toPlainText()
                    .contains(QString::fromUtf8("PageGleaner start page\n欢迎使用 Zelko采页通")))
        << "the title on a line of its own";

    ASSERT_TRUE(f.extract(2));
    const auto& pictures = f.lists.PictureList->entries();
    // Presence is enough here; neither the order nor further pictures are checked.
    for (const char* name :
         {"logo.png", "photo.jpg", "flower.webp", "pattern.gif", "city-small.jpg", "city-large.jpg",
          "lazy.png", "bg-header.png", "frame-pic.png"})
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), img + name), pictures.end()) << name;

    ASSERT_TRUE(f.extract(3));
    // The Flash list is compared whole, so an extra movie or a different order fails the test.
    EXPECT_EQ(f.lists.FlashList->entries(),
              (Strings{pg::core::FileUrl(SourceSitePath() + "media/intro.swf"),
                       pg::core::FileUrl(SourceSitePath() + "media/banner.swf")}));

    ASSERT_TRUE(f.extract(5));
    EXPECT_EQ(f.lists.OtherResourceList->entries(),
              (Strings{pg::core::FileUrl(SourceSitePath() + "files/sample.zip"),
                       pg::core::FileUrl(SourceSitePath() + "files/guide.pdf")}));

    ASSERT_TRUE(f.extract(4, false));
    EXPECT_EQ(f.messages.shown, (Strings{"已保存site.css，你可以在『已保存资源列表』中找到。"}));
    EXPECT_TRUE(std::filesystem::exists(pictureFolder() + "site.css"));
}
