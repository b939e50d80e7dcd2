/*
 * Drives a real Dispatcher and Extractor against a fake window, browser and HTTP client, from a
 * click on a kind to the finished lists and report. A click makes the dispatcher show the page,
 * load an address or start the extractor, which reads the browser's snapshot, works off the test's
 * thread and posts its news back through the owner queue. Nothing posted reaches the window until
 * a test runs that queue, so results are checked after finish() or runUntil(). The window fake
 * takes both the dispatcher's orders and the extractor's output, and the page lists are shared by
 * the fixture, the extractor and the checks.
 */
#include "extract/dispatcher.h"
#include "extract/extractor.h"
#include "support/fake_http.h"
#include "support/fake_web_view.h"
#include "support/owner_queue.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace pg::extract;

namespace {

// The main window as the kind list's flow and the extractor see it.
class FakeWindow : public DispatchWindow, public ExtractionOutput {
public:
    int selectedKind() const override { return kind; }
    void clearText() override { text.clear(); }
    void switchPane(bool browserPane) override { browserPaneShown = browserPane; }
    void hidePicker() override { pickerShown = false; }
    std::string addressBoxText() const override { return addressBox; }
    void showMessage(const std::string& message) override { messages.push_back(message); }

    // The announced total is kept apart from the steps counted later, so a test can compare
    // promise and delivery.
    void extractionStarted(DocKind started, int steps) override {
        startedKinds.push_back(started);
        progressTotal = steps;
    }
    void extractionStepped() override { ++steps; }
    void extractionScrolling() override { ++scrolls; }
    // Only a text result replaces the text. The other kinds leave it alone and are found in
    // results, so a check on text says nothing about them.
    void extractionFinished(const ExtractionResult& result) override {
        results.push_back(result);
        if (result.kind == DocKind::Text)
            text = result.text;
    }
    void extractionFailed(const ExtractionFailure& failure) override {
        failures.push_back(failure);
    }

    // The text, the pane and the picker start in the state a click should change, so a test can
    // tell a call that was made from one that was not.
    int kind = 0;
    std::string text = "old text";
    bool browserPaneShown = true;
    bool pickerShown = true;
    std::string addressBox;
    std::vector<std::string> messages;
    std::vector<DocKind> startedKinds;
    // A total of -1 means no extraction has started, which a start that announces zero steps could
    // not be confused with.
    int progressTotal = -1, steps = 0, scrolls = 0;
    std::vector<ExtractionResult> results;
    std::vector<ExtractionFailure> failures;
};

// Wires the parts together anew for each test: one readable page at example.org, empty lists, and
// a dispatcher that hears when the browser completes a document.
class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreatePageLists(lists);
        browser.location = "http://example.org/";
        browser.snapshot.url = "http://example.org/";
        browser.snapshot.hasBody = true;
        browser.snapshot.title = "A";
        browser.snapshot.bodyText = "B";
        // The third handler is the one that matters here: completeDocument() on the fake browser
        // reaches the dispatcher through it, which is how a pending extraction gets started.
        browser.setEvents({{}, {}, [this](bool) { dispatcher.onDocumentComplete(); }});
    }

    // Builds a fresh set on each call, so a test can alter its copy or give it to an extractor of
    // its own. The callbacks capture the fixture, which therefore has to outlive such an
    // extractor.
    ExtractorServices services() {
        ExtractorServices s;
        s.http = &http;
        s.pictureFolder = [this] { return pictureFolder(); };
        s.post = owner.post();
        return s;
    }
    // Names the folder without creating it, so its mere existence shows that something was saved.
    std::string pictureFolder() const { return folder.slashed() + "web"; }

    // Runs the owner's side until the extraction under way has ended.
    bool finish() {
        // With nothing running the condition holds from the start, so a true answer alone does not
        // prove that an extraction took place. The tests look at results as well.
        return owner.runUntil([this] { return !extractor.running(); });
    }

    // The order of these members matters. Initializing the extractor calls services(), which needs
    // http and owner, and takes references to browser, lists and window. Members are destroyed in
    // reverse, so the dispatcher and the extractor with its worker are gone before anything they
    // refer to.
    pg::testing::TempFolder folder;
    pg::testing::FakeHttp http;
    pg::testing::FakeWebView browser;
    pg::testing::OwnerQueue owner;
    FakeWindow window;
    PageLists lists;
    Extractor extractor{browser, lists, window, services()};
    Dispatcher dispatcher{window, browser, extractor};
};

// A page with one picture in its markup, a style sheet with two more (one of them the same as
// in the markup) and a Flash movie, and a frame with a picture and a movie of its own.
void ServeSamplePage(pg::testing::FakeWebView& browser, pg::testing::FakeHttp& http) {
    auto& page = browser.snapshot;
    page.url = "http://example.org/a/index.html";
    browser.location = page.url;
    page.source =
        "<html><head><link rel=stylesheet href=\"css/site.css\"></head><body>"
        "<img src=\"img/a.gif\"><embed src=\"m/intro.swf\">"
        "<a href=\"files/x.zip\">x</a><iframe src=\"f/frame.html\"></iframe></body></html>";
    // The links are handed over ready-made, apart from the markup, so linked.swf can turn up for
    // the kind that looks at links though the source does not mention it.
    page.links = {"http://example.org/a/files/x.zip", "http://example.org/a/page.html",
                  "http://example.org/a/m/linked.swf"};
    // The root of the tree is the page itself; its one child is the frame that gets scanned.
    page.frameTree = {true, page.url, {{true, "http://example.org/a/f/frame.html", {}}}};
    // Addresses in a sheet resolve against the sheet, so ../img/A.GIF becomes /a/img/A.GIF. That
    // differs from the picture in the markup by case alone and has to count as the same one.
    http.serve("http://example.org/a/css/site.css",
               "body{background:url(../img/A.GIF)}\n.x{background:url(../img/bg.png)}\n"
               ".b{background:url(../m/banner.swf)}");
    http.serve("http://example.org/a/f/frame.html", "<img src=pic.jpg><embed src=inner.swf>",
               "text/html");
}

} // namespace

// The text is the title, a line break and the body text, here "A" and "B". Kind 0 is no extraction
// at all: it clears the text and brings the page back, with nothing left running.
TEST_F(DispatcherTest, textKindGivesTitleAndTextAndThePageKindShowsThePage) {
    window.kind = 1;
    dispatcher.onKindClicked();
    EXPECT_FALSE(window.pickerShown);
    ASSERT_TRUE(finish());
    EXPECT_EQ(lists.CurrentPageText, "A\nB");
    EXPECT_EQ(window.text, "A\nB");

    window.kind = 0;
    window.browserPaneShown = false;
    dispatcher.onKindClicked();
    EXPECT_EQ(window.text, "");
    EXPECT_TRUE(window.browserPaneShown);
    EXPECT_FALSE(extractor.running());
}

// A selection of -1 is treated like the page kind, and a picture already listed must survive
// because no harvest begins.
TEST_F(DispatcherTest, noKindClearsTheTextAndShowsThePageLeavingListsAlone) {
    lists.appendPicture("http://example.org/a.gif");
    window.kind = -1;
    window.browserPaneShown = false;
    dispatcher.extractSelectedKind();
    EXPECT_EQ(window.text, "");
    EXPECT_TRUE(window.browserPaneShown);
    EXPECT_FALSE(extractor.running());
    EXPECT_EQ(lists.PictureList->count(), 1u);
}

// An empty location means no page is loaded. The click then arms a pending extraction and
// navigates to the typed text, spaces included, and the completed document both starts the
// extraction and disarms it.
TEST_F(DispatcherTest, withoutAPageAClickLoadsTheTypedTextAndExtractsOnceWhenItCompletes) {
    browser.location.clear();
    window.addressBox = " example.org ";
    window.kind = 1;
    dispatcher.onKindClicked();
    EXPECT_TRUE(dispatcher.extractPending());
    EXPECT_EQ(browser.navigations, (std::vector<std::string>{" example.org "}));
    EXPECT_FALSE(extractor.running()) << "nothing is extracted before the document completes";

    // The test sets the location by hand before completing the document, because the dispatcher
    // needs a page to extract from by then.
    browser.location = "http://example.org/";
    browser.completeDocument();
    EXPECT_FALSE(dispatcher.extractPending());
    ASSERT_TRUE(finish());
    EXPECT_EQ(window.text, "A\nB");

    browser.completeDocument();
    EXPECT_FALSE(extractor.running()) << "a later document completes without extracting";
    EXPECT_EQ(window.results.size(), 1u);
}

// A blank address box leads to a message and no navigation, but the request stays armed, so a page
// that completes later by some other route still serves it.
TEST_F(DispatcherTest, withoutAPageAndABlankBoxItAsksForAPageAndStaysArmed) {
    browser.location.clear();
    window.addressBox = "   ";
    window.kind = 1;
    dispatcher.onKindClicked();
    EXPECT_EQ(window.messages, (std::vector<std::string>{"请选择一个网页"}));
    EXPECT_TRUE(browser.navigations.empty());
    EXPECT_TRUE(dispatcher.extractPending());

    window.kind = 0; // the kind selected when the page completes is the one extracted
    window.browserPaneShown = false;
    browser.location = "http://example.org/";
    browser.completeDocument();
    EXPECT_TRUE(window.browserPaneShown);
    EXPECT_FALSE(dispatcher.extractPending());
}

TEST_F(DispatcherTest, aPickWhileAnExtractionRunsIsIgnored) {
    // Holding the read back keeps the extractor running between the two clicks. The second click
    // must neither queue another read nor change the kind of the first.
    browser.answerReadsAtOnce = false;
    window.kind = 1;
    dispatcher.onKindClicked();
    EXPECT_TRUE(extractor.running());
    window.kind = 2;
    dispatcher.onKindClicked();
    EXPECT_EQ(browser.pendingReads.size(), 1u);
    browser.answerPendingReads();
    ASSERT_TRUE(finish());
    ASSERT_EQ(window.results.size(), 1u);
    EXPECT_EQ(window.results[0].kind, DocKind::Text);
}

TEST_F(DispatcherTest, pictureKindScansMarkupStyleSheetsAndFramesIntoAReport) {
    ServeSamplePage(browser, http);
    window.kind = 2;
    // A movie listed beforehand shows whether the picture kind touches a list that is not its own.
    lists.FlashList->append("http://example.org/kept.swf");
    dispatcher.onKindClicked();
    ASSERT_TRUE(finish());
    ASSERT_EQ(window.results.size(), 1u);
    const ExtractionResult& result = window.results[0];
    EXPECT_EQ(window.startedKinds, (std::vector<DocKind>{DocKind::Pictures}));
    // The order is markup, then style sheets, then frames. The sheet's A.GIF is dropped as a
    // repeat of a.gif, whose first spelling stays, and banner.swf is no picture, so bg.png is all
    // the sheet adds.
    EXPECT_EQ(lists.PictureList->entries(),
              (std::vector<std::string>{"http://example.org/a/img/a.gif",
                                        "http://example.org/a/img/bg.png",
                                        "http://example.org/a/f/pic.jpg"}));
    EXPECT_EQ(lists.PictureListCopy->entries(), lists.PictureList->entries());
    EXPECT_EQ(lists.FlashList->count(), 1u) << "the picture kind leaves the Flash list alone";
    // That makes 35 steps: 16 for the page's markup, 2 plus 1 for its single style sheet and 16
    // for its single frame.
    EXPECT_EQ(window.progressTotal, 16 + 2 + 1 + 16);
    EXPECT_EQ(window.steps, window.progressTotal) << "every step arrives before the result";
    ASSERT_TRUE(result.report);
    EXPECT_NE(result.report->find("图片提取"), std::string::npos);
    EXPECT_NE(result.report->find("<img src=\"http://example.org/a/f/pic.jpg\""),
              std::string::npos);
    EXPECT_FALSE(result.reach.localFiles);
    EXPECT_FALSE(result.savedFilesChanged) << "style sheets are read, not saved";
    EXPECT_FALSE(std::filesystem::exists(pictureFolder()));
}

TEST_F(DispatcherTest, flashKindFindsMoviesOfTheMarkupStyleSheetsAndFrames) {
    ServeSamplePage(browser, http);
    window.kind = 3;
    dispatcher.onKindClicked();
    ASSERT_TRUE(finish());
    // One movie comes from each source, in the same order as pictures do, and each is resolved
    // against the document that names it: the page, the sheet in css/ and the frame in f/.
    EXPECT_EQ(lists.FlashList->entries(),
              (std::vector<std::string>{"http://example.org/a/m/intro.swf",
                                        "http://example.org/a/m/banner.swf",
                                        "http://example.org/a/f/inner.swf"}));
    ASSERT_TRUE(window.results.at(0).report);
    EXPECT_NE(window.results[0].report->find(
                  "<a href=\"http://example.org/a/m/banner.swf\" target=\"_blank\">banner.swf</a>"),
              std::string::npos);
    // The Flash kind announces the style-sheet steps alone, 3 in all, with none for the markup or
    // the frame.
    EXPECT_EQ(window.progressTotal, 2 + 1);
}

TEST_F(DispatcherTest, styleSheetKindSavesThemAndNamesWhatItSavedAndWhatFailed) {
    ServeSamplePage(browser, http);
    browser.snapshot.source += "<link rel=stylesheet href=\"/missing.css\">";
    window.kind = 4;
    dispatcher.onKindClicked();
    ASSERT_TRUE(finish());
    const ExtractionResult& result = window.results.at(0);
    EXPECT_EQ(result.message, "已保存site.css，你可以在『已保存资源列表』中找到。\n"
                              "保存失败：http://example.org/missing.css（下载失败）");
    EXPECT_FALSE(result.report);
    EXPECT_TRUE(std::filesystem::exists(pictureFolder() + "/site.css"));
    EXPECT_FALSE(std::filesystem::exists(pictureFolder() + "/missing.css"));
}

TEST_F(DispatcherTest, otherKindReportsTheLinkedFiles) {
    ServeSamplePage(browser, http);
    window.kind = 5;
    dispatcher.onKindClicked();
    ASSERT_TRUE(finish());
    // Links are sorted by what they point to: the archive goes to the other resources, the movie
    // to the Flash list, and page.html to neither.
    EXPECT_EQ(lists.OtherResourceList->entries(),
              (std::vector<std::string>{"http://example.org/a/files/x.zip"}));
    EXPECT_EQ(lists.FlashList->entries(),
              (std::vector<std::string>{"http://example.org/a/m/linked.swf"}));
    ASSERT_TRUE(window.results.at(0).report);
    EXPECT_NE(window.results[0].report->find("其他提取"), std::string::npos);
    EXPECT_FALSE(window.results[0].savedFilesChanged);
}

TEST_F(DispatcherTest, aCancelledExtractionDeliversNothingAndLeavesTheListsAsTheyWere) {
    ServeSamplePage(browser, http);
    lists.appendPicture("http://example.org/old.gif");
    {
        // This extractor lives in its own block so that its destructor has joined the worker
        // before the checks. Whatever it posted by then is already in the queue.
        Extractor cancelled(browser, lists, window, services());
        cancelled.start(DocKind::Pictures);
        cancelled.cancel();
        EXPECT_FALSE(cancelled.running());
    } // waits for the worker, whatever it was doing
    // Running the queue now gives leftovers of the cancelled work their chance to arrive, without
    // which the checks below would pass for the wrong reason.
    owner.runPending();
    EXPECT_TRUE(window.results.empty());
    EXPECT_EQ(window.steps, 0) << "no step of a cancelled extraction reaches the window";
    EXPECT_EQ(lists.PictureList->entries(),
              (std::vector<std::string>{"http://example.org/old.gif"}));
}

// Asked to, the extractor has the page scrolled to its end before it reads it; a cancel stops
// the scroll, and a scroll that ends after the cancel starts nothing.
TEST_F(DispatcherTest, thePageIsScrolledFirstWhenAskedAndACancelStopsTheScroll) {
    // The callback reads this variable when asked, so changing it further down affects the next
    // start on the same extractor.
    bool scrollFirst = true;
    ExtractorServices asked = services();
    asked.scrollFirst = [&] { return scrollFirst; };
    {
        Extractor scrolling(browser, lists, window, asked);
        scrolling.start(DocKind::Text);
        EXPECT_EQ(window.scrolls, 1);
        ASSERT_TRUE(browser.scrolled);
        EXPECT_TRUE(window.startedKinds.empty()) << "the page is read only after the scroll";
        // The stored callback is emptied before it is called, so a later look at browser.scrolled
        // sees a new scroll and not this one.
        std::exchange(browser.scrolled, nullptr)();
        ASSERT_TRUE(owner.runUntil([&] { return !scrolling.running(); }));
        ASSERT_EQ(window.results.size(), 1u);

        scrolling.start(DocKind::Text);
        // A copy is kept so that the end of the scroll can still be announced after the cancel, as
        // a browser might do.
        auto late = browser.scrolled;
        scrolling.cancel();
        EXPECT_EQ(browser.scrollsStopped, 1);
        late();
        owner.runPending();
        EXPECT_EQ(window.results.size(), 1u) << "nothing of the cancelled extraction";

        scrollFirst = false;
        scrolling.start(DocKind::Text);
        EXPECT_FALSE(browser.scrolled);
        ASSERT_TRUE(owner.runUntil([&] { return !scrolling.running(); }));
        EXPECT_EQ(window.results.size(), 2u);
        // Three further facts meet here: the finished scroll and the cancelled one were both
        // announced, and the start that was not asked to scroll added none.
        EXPECT_EQ(window.scrolls, 2);
    }
}

TEST_F(DispatcherTest, anExtractionThatCannotRunIsReportedAsAFailure) {
    // Taking the lists away leaves the extraction nowhere to put its finds. That has to come back
    // as an Internal failure, with the extractor free again.
    FreePageLists(lists);
    window.kind = 2;
    dispatcher.onKindClicked();
    ASSERT_TRUE(owner.runUntil([this] { return !window.failures.empty(); }));
    EXPECT_EQ(window.failures[0].cause, ExtractionFailure::Cause::Internal);
    EXPECT_FALSE(extractor.running());
    EXPECT_TRUE(window.results.empty());
}

// The read fails before the kind is announced as started, so the lists have not been cleared and
// the old picture is still there.
TEST_F(DispatcherTest, aPageThatDoesNotAnswerTheReadIsAFailureNotAnEmptyResult) {
    lists.appendPicture("http://example.org/old.gif");
    browser.snapshot.unreadable = true;
    window.kind = 2;
    dispatcher.onKindClicked();
    ASSERT_TRUE(owner.runUntil([this] { return !window.failures.empty(); }));
    EXPECT_EQ(window.failures[0].cause, ExtractionFailure::Cause::PageUnreadable);
    EXPECT_TRUE(window.results.empty());
    EXPECT_TRUE(window.startedKinds.empty());
    EXPECT_EQ(lists.PictureList->count(), 1u);
    EXPECT_FALSE(extractor.running());
}
