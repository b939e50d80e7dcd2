// The main window with the real browser, against pages served on 127.0.0.1.

#include "app/window_geometry.h"
#include "browser/fit_browser.h"
#include "extract/document_readers.h"
#include "extract/frame_list.h"
#include "gui_helpers.h"
#include "support/test_server.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <gtest/gtest.h>

using namespace pg::testing;
using pg::app::MainWindow;

namespace {

// Drives the main window through its own widgets with simulated keys and clicks, and checks what
// it shows, loads and saves. One TestServer is started for the whole suite, while gtest builds a
// new fixture, and so a new MainWindowFixture, for each test. Tests that need particular settings
// write the file before f.create(); browser() and typeAndEnter() go through f.window and so work
// only after it. Loads and document reads finish later on the event loop, so tests wait for them
// before checking results. Saved settings are read back only after f.window.reset().
class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = new TestServer(FixturePath("site"));
        s_server->start();
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    static std::string url(const std::string& path) { return s_server->url(path); }

    QLineEdit* edtUrl() const { return f.child<QLineEdit>("EdtURL"); }
    QWebEngineView* browser() const { return f.window->pageView().view(); }

    // Types an address into the box and presses Enter, waiting for the page.
    bool typeAndEnter(const std::string& text) {
        // True means that a load completed, not that it succeeded: errorPageTestPlacesTheView gets
        // true for an address answered with 404 as well. The key press is passed in as a callback
        // so that the wait can surround it.
        edtUrl()->setText(QString::fromStdString(text));
        return WaitForLoad(browser(), [&] { QTest::keyClick(edtUrl(), Qt::Key_Return); });
    }

    // Call this after f.window.reset(): the window has written its settings by the time it is
    // destroyed, even if it was never closed by its button.
    std::string settingsText() const { return TempFolder::Read(f.folder.file("defualt.ini")); }

    MainWindowFixture f;
    static TestServer* s_server;
};

TestServer* MainWindowTest::s_server = nullptr;

} // namespace

TEST_F(MainWindowTest, startUpStateWithoutASettingsFile) {
    MainWindow& w = f.create();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Zelko采页通1.3"));
    auto* kinds = f.child<QListWidget>("LBDocType");
    // ASSERT, not EXPECT: with fewer rows item(i) would return null in the loop below. The order
    // matters too, as clickKind() and the saved DocType refer to kinds by row, 0 to 5.
    ASSERT_EQ(kinds->count(), 6);
    const char* texts[] = {"原始网页", "文字提取", "图片提取", "Flash提取", "CSS提取", "其他提取"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(kinds->item(i)->text(), QString::fromUtf8(texts[i]));
    EXPECT_EQ(kinds->currentRow(), 0);
    EXPECT_TRUE(f.child<QWidget>("PnlMain")->isVisible());
    EXPECT_FALSE(f.child<QWidget>("MmMessage")->isVisible());
    EXPECT_EQ(f.child<QLineEdit>("EdtPicPath")->text().toStdString(), f.folder.slashed() + "web");
    EXPECT_EQ(f.child<QLineEdit>("EdtPicPath")->toolTip(),
              QString::fromUtf8("图片列表为此路径下的图片"));
    EXPECT_EQ(edtUrl()->text().toStdString(), f.services().site.HomePageUrl);
    EXPECT_EQ(w.defaultSavePath(), "/home/tester/");
    EXPECT_EQ(w.curPicName(), "");
    // value(0) gives 0 for an empty list, so a splitter without panes fails the comparison instead
    // of reading out of range.
    EXPECT_EQ(f.child<QSplitter>("Splitter1")->sizes().value(0), 180);
    EXPECT_FALSE(w.extractPending());
    EXPECT_TRUE(w.pageView().locationUrl().empty()) << "nothing loads by itself";
}

TEST_F(MainWindowTest, browserStaysEightPixelsInsideItsPane) {
    MainWindow& w = f.create();
    for (const QSize size : {QSize(900, 700), QSize(1100, 800)}) {
        w.resize(size);
        // Lets the event loop deliver the resize, so that pane and browser have their new geometry
        // before they are compared.
        QTest::qWait(50);
        auto* pane = f.child<QWidget>("PnlMain");
        // Eight pixels on both sides take 16 off each dimension: a pane 700 wide holds a browser
        // 684 wide, starting at x 8.
        EXPECT_EQ(browser()->geometry(), QRect(8, 8, pane->width() - 16, pane->height() - 16));
    }
    w.switchPane(false);
    EXPECT_FALSE(f.child<QWidget>("PnlMain")->isVisible());
    EXPECT_TRUE(f.child<QWidget>("MmMessage")->isVisible());
    w.switchPane(true);
    auto* pane = f.child<QWidget>("PnlMain");
    EXPECT_EQ(browser()->geometry(), QRect(8, 8, pane->width() - 16, pane->height() - 16));
}

TEST_F(MainWindowTest, closingOpensTheExitPageAndWritesTheKeysInOrder) {
    f.create();
    // The spy has to exist before the click, since it counts only signals emitted after it is
    // connected.
    QSignalSpy closed(f.window.get(), &MainWindow::closed);
    QTest::mouseClick(f.child<QPushButton>("SpeedButton9"), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    f.window.reset();
    EXPECT_EQ(f.opener.opened, (std::vector<std::string>{f.services().site.ExitPageUrl}));
    // The whole file is compared, so a new key, a changed default or a different order fails here.
    EXPECT_EQ(settingsText(), "[default]\nPicPath=" + f.folder.slashed() +
                                  "web\nURLPath=" + f.services().site.HomePageUrl +
                                  "\nDefaultSavePath=/home/tester/\nCurPicName=\nDocType=0\n"
                                  "LeftPanelWidth=180\nPictureMinWidth=0\nPictureMinHeight=0\n"
                                  "PictureTypes=jpeg,png,gif,webp,avif,svg,other\n"
                                  "PictureLargestOnly=0\nPictureHideDuplicates=0\n"
                                  "PictureOrder=0\nSaveAllNameTemplate={name}{ext}\n"
                                  "SaveAllFolderPerPage=0\nScrollLoadAll=0\n");
    EXPECT_TRUE(f.messages.shown.empty());
}

TEST_F(MainWindowTest, settingsFileValuesAndOddities) {
    struct Case {
        const char* file;
        int selectedRow;
        const char* box;
        const char* writtenDocType;
    };
    // A null box leaves the address unchecked. Row 7 is past the last kind, so nothing is selected
    // and -1 is written back; text that is no number falls back to row 0. An URLPath that is
    // present but empty gives an empty box, not the home page used when there is no file.
    const Case cases[] = {
        {"[default]\nDocType=7\n", -1, nullptr, "DocType=-1"},
        {"[default]\nDocType=abc\n", 0, nullptr, "DocType=0"},
        {"[default]\nDocType=3\nURLPath=\nCurPicName=a.gif\n", 3, "", "DocType=3"},
    };
    for (const auto& c : cases) {
        TempFolder::Write(f.folder.file("defualt.ini"), c.file);
        f.create();
        // The selection is asked first because a list can have a current row with nothing
        // selected; that state counts as -1 here.
        EXPECT_EQ(f.child<QListWidget>("LBDocType")->selectedItems().isEmpty()
                      ? -1
                      : f.child<QListWidget>("LBDocType")->currentRow(),
                  c.selectedRow)
            << c.file;
        if (c.box) {
            EXPECT_EQ(edtUrl()->text().toStdString(), c.box);
        }
        f.window.reset();
        const std::string written = settingsText();
        EXPECT_NE(written.find(c.writtenDocType), std::string::npos) << written;
        if (std::string(c.file).find("CurPicName=a.gif") != std::string::npos) {
            EXPECT_NE(written.find("CurPicName=a.gif\n"), std::string::npos);
        }
    }
}

TEST_F(MainWindowTest, aSettingsFolderThatCannotBeWrittenEndsQuietly) {
    TempFolder::Write(f.folder.file("not-a-folder"), "x");
    auto services = f.services();
    // The parent of this path is a regular file, so the settings file can't be created whatever
    // rights the test runs with. A read-only folder would not stop a privileged user.
    services.settingsPath = f.folder.file("not-a-folder/defualt.ini");
    f.create(services);
    EXPECT_NO_THROW(f.window.reset());
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(TempFolder::Read(f.folder.file("not-a-folder")), "x");
}

TEST_F(MainWindowTest, enterLoadsAServedPageAndTheReadersSeeIt) {
    f.create();
    ASSERT_TRUE(typeAndEnter(url("/simple.html")));
    const auto page = ReadSnapshot(f.window->pageView());
    ASSERT_TRUE(page);
    EXPECT_EQ(pg::extract::ReadPageUrl(*page), url("/simple.html"));
    const std::string source = pg::extract::ReadPageSource(*page);
    // The source begins at the html element, so the doctype and the comment that precede it in the
    // served file are left out.
    EXPECT_TRUE(source.starts_with("<html>")) << source;
    EXPECT_EQ(source.find("DOCTYPE"), std::string::npos);
    EXPECT_EQ(source.find("a comment before"), std::string::npos);
    EXPECT_NE(source.find("<p>正文X</p>"), std::string::npos);
    EXPECT_EQ(pg::extract::ReadPageText(*page), "标题T\n正文X");
    auto* progress = f.child<QProgressBar>("ProgressBar1");
    EXPECT_EQ(progress->value(), progress->maximum());
}

TEST_F(MainWindowTest, aHostWithoutSchemeGetsHttpWrittenIntoTheBox) {
    f.create();
    const std::string bare = url("/simple.html").substr(7);
    ASSERT_TRUE(typeAndEnter("  " + bare + "  "));
    EXPECT_EQ(edtUrl()->text().toStdString(), "http://" + bare);
    EXPECT_EQ(f.window->pageView().locationUrl(), "http://" + bare);
    EXPECT_FALSE(f.child<QWidget>("PnlBrowserPages")->isVisible())
        << "the program writing the box drops nothing open";
    // An edit of the user's opens the picker; a click on the band closes it.
    QTest::keyClick(edtUrl(), Qt::Key_Space);
    EXPECT_TRUE(f.child<QWidget>("PnlBrowserPages")->isVisible());
    QTest::mouseClick(f.child<QWidget>("SbPicName"), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(f.child<QWidget>("PnlBrowserPages")->isVisible());
}

// A saved empty address is written into the box at start-up: nothing drops open over the kinds.
TEST_F(MainWindowTest, theSavedAddressOpensNoPickerAtStartUp) {
    pg::testing::TempFolder::Write(f.folder.file("defualt.ini"), "[default]\nURLPath=http://\n");
    f.create();
    EXPECT_EQ(edtUrl()->text(), "http://");
    EXPECT_FALSE(f.child<QWidget>("PnlBrowserPages")->isVisible());
}

TEST_F(MainWindowTest, aBadAddressShowsTheFormatMessage) {
    f.create();
    // The bracket opens an IPv6 host that is never closed, so this can't be parsed as an address.
    // There is no wait after the key press: the message must be shown before the key handler
    // returns.
    edtUrl()->setText("http://[::1");
    QTest::keyClick(edtUrl(), Qt::Key_Return);
    EXPECT_EQ(f.messages.shown, (std::vector<std::string>{"此网页格式错误：http://[::1"}));
}

TEST_F(MainWindowTest, textKindShowsTitleAndTextInTheTextPane) {
    f.create();
    ASSERT_TRUE(typeAndEnter(url("/simple.html")));
    f.clickKind(1);
    auto* text = f.child<QPlainTextEdit>("MmMessage");
    // The text arrives some time after the click, so the pane is waited for. Going back to row 0
    // further down is checked at once, and must also empty the text.
    ASSERT_TRUE(WaitUntil([&] { return text->isVisible(); }));
    EXPECT_EQ(text->toPlainText(), QString::fromUtf8("标题T\n正文X"));
    EXPECT_FALSE(f.child<QWidget>("PnlMain")->isVisible());
    f.clickKind(0);
    EXPECT_TRUE(f.child<QWidget>("PnlMain")->isVisible());
    EXPECT_TRUE(text->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, aKindPickedBeforeAnyPageExtractsWhenTheTypedPageCompletes) {
    f.create();
    edtUrl()->setText(QString::fromStdString(url("/simple.html")));
    auto* text = f.child<QPlainTextEdit>("MmMessage");
    // With no page loaded, the click on the kind itself starts loading the address in the box. The
    // extraction stays pending meanwhile, which is why it is checked right after the click, and it
    // runs once the load completes.
    ASSERT_TRUE(WaitForLoad(browser(), [&] {
        f.clickKind(1);
        EXPECT_TRUE(f.window->extractPending());
    }));
    ASSERT_TRUE(WaitUntil([&] { return text->isVisible(); }));
    EXPECT_FALSE(f.window->extractPending());
    EXPECT_EQ(text->toPlainText(), QString::fromUtf8("标题T\n正文X"));
}

TEST_F(MainWindowTest, aKindPickedWithNoPageAndABlankBoxAsksForAPage) {
    f.create();
    edtUrl()->setText("   ");
    f.clickKind(1);
    EXPECT_EQ(f.messages.shown, (std::vector<std::string>{"请选择一个网页"}));
    // The request stays pending although nothing is loading; the message only asks for a page.
    EXPECT_TRUE(f.window->extractPending());
    EXPECT_TRUE(f.window->pageView().locationUrl().empty());
}

TEST_F(MainWindowTest, framesetAndBodylessDocuments) {
    f.create();
    ASSERT_TRUE(typeAndEnter(url("/frameset.html")));
    auto page = ReadSnapshot(f.window->pageView());
    ASSERT_TRUE(page);
    const std::string source = pg::extract::ReadPageSource(*page);
    EXPECT_TRUE(source.starts_with("<html>")) << source;
    EXPECT_NE(source.find("<frameset"), std::string::npos);
    // Both frames show the same address and both are listed: duplicates are kept.
    EXPECT_EQ(pg::extract::ListFrames(*page),
              (std::vector<std::string>{url("/simple.html"), url("/simple.html")}));

    // An SVG document has no html element and no body. It still yields a snapshot with its
    // address, but source and text are empty strings.
    ASSERT_TRUE(typeAndEnter(url("/drawing.svg")));
    page = ReadSnapshot(f.window->pageView());
    ASSERT_TRUE(page);
    EXPECT_EQ(pg::extract::ReadPageUrl(*page), url("/drawing.svg"));
    EXPECT_EQ(pg::extract::ReadPageSource(*page), "");
    EXPECT_EQ(pg::extract::ReadPageText(*page), "");
}

TEST_F(MainWindowTest, aFailureInAClickHandlerShowsNothingAndTheProgramGoesOn) {
    QPushButton button("throws");
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw std::runtime_error("a handler that forgot to catch"); });
    button.show();
    // The test has no catch of its own, so reaching f.create() shows that the exception was
    // stopped before mouseClick returned.
    QTest::mouseClick(&button, Qt::LeftButton);
    f.create();
    EXPECT_TRUE(f.messages.shown.empty());
    EXPECT_EQ(f.window->windowTitle(), QString::fromUtf8("Zelko采页通1.3"));
}

TEST_F(MainWindowTest, errorPageTestPlacesTheView) {
    f.create();
    QWebEngineView* view = browser();
    // Turns the callback's answer into a return value. A missing answer already fails at
    // WaitUntil; value_or only keeps the empty optional from being read.
    const auto fit = [&](int w, int h) {
        std::optional<bool> result;
        pg::browser::FitBrowserIfLoaded(f.window->pageView(), w, h,
                                        [&](bool loaded) { result = loaded; });
        EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }));
        return result.value_or(true);
    };
    const QRect before = view->geometry();
    EXPECT_FALSE(fit(300, 200)) << "nothing loaded";
    EXPECT_EQ(view->geometry(), before);

    ASSERT_TRUE(typeAndEnter(url("/simple.html")));
    EXPECT_TRUE(fit(300, 200));
    // The view reaches four pixels past the requested area on every side: it starts at -4, and 300
    // by 200 becomes 308 by 208.
    EXPECT_EQ(view->geometry(), QRect(-4, -4, 308, 208));

    ASSERT_TRUE(typeAndEnter(url("/notfound.html")));
    EXPECT_FALSE(fit(300, 200));
    // An error page moves the view out of sight and flattens it, unlike the case with nothing
    // loaded, which left the geometry alone.
    EXPECT_EQ(view->x(), -2000);
    EXPECT_EQ(view->height(), 0);

    // A good page in between shows that the earlier verdict doesn't stick, and that the next false
    // comes from the 404 itself.
    ASSERT_TRUE(typeAndEnter(url("/simple.html")));
    EXPECT_TRUE(fit(300, 200));
    ASSERT_TRUE(typeAndEnter(url("/no-such-page.html")));
    EXPECT_FALSE(fit(300, 200)) << "a load answered with 404 is an error page";
}
