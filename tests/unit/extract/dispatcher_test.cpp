#include "extract/dispatcher.h"
#include "support/fake_http.h"
#include "support/fake_web_view.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace pg::extract;

namespace {

// The main window as the dispatcher sees it: panes, text pane, address box, messages.
class FakeHost : public ExtractionHost {
public:
    int SelectedKind() const override { return kind; }
    void ClearMessage() override { message.clear(); }
    void SetMessageText(const std::string& text) override { message = text; }
    void SwitchPane(bool browserPane) override { browserPaneShown = browserPane; }
    void HideBrowserPages() override { pickerShown = false; }
    std::string AddressBoxText() const override { return addressBox; }
    pg::platform::WebView& Browser() override { return browser; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowPreview() override { previewShown = true; }
    void StartProgress(int total) override {
        progressTotal = total;
        steps = 0;
    }
    void StepProgress() override { ++steps; }
    void FinishProgress() override { finished = true; }
    void ShowReport(const std::string& text, bool local) override {
        report = text;
        reportOfLocalPage = local;
    }
    std::string PictureFolder() override { return folder.slashed() + "web"; }
    void RefreshSavedList() override { ++refreshes; }
    pg::platform::HttpClient& Http() override { return http; }
    void ProcessEvents() override {}

    int kind = 0;
    std::string message = "old text";
    bool browserPaneShown = true;
    bool pickerShown = true;
    std::string addressBox;
    std::vector<std::string> messages;
    pg::testing::FakeWebView browser;
    pg::testing::FakeHttp http;
    pg::testing::TempFolder folder;
    bool previewShown = false;
    int progressTotal = -1, steps = 0, refreshes = 0;
    bool finished = false;
    std::string report;
    bool reportOfLocalPage = false;
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreatePageLists(doc);
        host.browser.location = "http://example.org/";
        host.browser.snapshot.url = "http://example.org/";
        host.browser.snapshot.hasBody = true;
        host.browser.snapshot.title = "A";
        host.browser.snapshot.bodyText = "B";
        host.browser.setEvents({{}, {}, [this](bool) { dispatcher.DocumentComplete(); }});
    }
    FakeHost host;
    TWebPageDOC doc;
    Dispatcher dispatcher{host, doc};
};

} // namespace

TEST_F(DispatcherTest, textKindShowsTitleAndTextInTheTextPane) {
    host.kind = 1;
    dispatcher.LBDocTypeClick();
    EXPECT_EQ(doc.CurrentPageText, "AB");
    EXPECT_EQ(host.message, "AB");
    EXPECT_FALSE(host.browserPaneShown);
    EXPECT_FALSE(host.pickerShown);

    host.kind = 0;
    dispatcher.LBDocTypeClick();
    EXPECT_EQ(host.message, "");
    EXPECT_TRUE(host.browserPaneShown);
}

TEST_F(DispatcherTest, noKindClearsTheTextAndShowsThePageLeavingListsAlone) {
    doc.appendPicture("http://example.org/a.gif");
    host.kind = -1;
    host.browserPaneShown = false;
    dispatcher.ExtractFormWebpage();
    EXPECT_EQ(host.message, "");
    EXPECT_TRUE(host.browserPaneShown);
    EXPECT_EQ(doc.PictureList->count(), 1u);
}

TEST_F(DispatcherTest, aBodylessDocumentGivesAnEmptyText) {
    host.kind = 1;
    host.browser.snapshot.hasBody = false;
    dispatcher.ExtractFormWebpage();
    EXPECT_EQ(host.message, "");
    EXPECT_FALSE(host.browserPaneShown);
}

TEST_F(DispatcherTest, withoutAPageAClickLoadsTheTypedTextAndExtractsOnceWhenItCompletes) {
    host.browser.location.clear();
    host.addressBox = " example.org ";
    host.kind = 1;
    dispatcher.LBDocTypeClick();
    EXPECT_TRUE(dispatcher.ExtractPending());
    EXPECT_EQ(host.browser.navigations, (std::vector<std::string>{" example.org "}));
    EXPECT_EQ(host.message, "old text") << "nothing is extracted before the document completes";

    host.browser.location = "http://example.org/";
    host.browser.completeDocument();
    EXPECT_FALSE(dispatcher.ExtractPending());
    EXPECT_EQ(host.message, "AB");

    host.message = "untouched";
    host.browser.completeDocument();
    EXPECT_EQ(host.message, "untouched") << "a later document completes without extracting";
}

TEST_F(DispatcherTest, withoutAPageAndABlankBoxItAsksForAPageAndStaysArmed) {
    host.browser.location.clear();
    host.addressBox = "   ";
    host.kind = 1;
    dispatcher.LBDocTypeClick();
    EXPECT_EQ(host.messages, (std::vector<std::string>{"请选择一个网页"}));
    EXPECT_TRUE(host.browser.navigations.empty());
    EXPECT_TRUE(dispatcher.ExtractPending());

    host.kind = 0; // the kind selected when the page completes is the one extracted
    host.browserPaneShown = false;
    host.browser.location = "http://example.org/";
    host.browser.completeDocument();
    EXPECT_TRUE(host.browserPaneShown);
    EXPECT_FALSE(dispatcher.ExtractPending());
}

TEST_F(DispatcherTest, aPickWhileTheDocumentIsBeingReadIsIgnored) {
    host.browser.answerReadsAtOnce = false;
    host.kind = 1;
    dispatcher.LBDocTypeClick();
    EXPECT_TRUE(dispatcher.Running());
    host.kind = 0;
    dispatcher.LBDocTypeClick();
    EXPECT_EQ(host.browser.pendingReads.size(), 1u);
    host.browser.answerPendingReads();
    EXPECT_FALSE(dispatcher.Running());
    EXPECT_EQ(host.message, "AB");
    EXPECT_FALSE(host.browserPaneShown);
}

namespace {

// A page with one picture in its markup, a style sheet with two more (one of them the same as
// in the markup) and a Flash movie, and a frame with a picture and a movie of its own.
void ServeSamplePage(FakeHost& host) {
    auto& page = host.browser.snapshot;
    page.url = "http://example.org/a/index.html";
    host.browser.location = page.url;
    page.source =
        "<html><head><link rel=stylesheet href=\"css/site.css\"></head><body>"
        "<img src=\"img/a.gif\"><embed src=\"m/intro.swf\">"
        "<a href=\"files/x.zip\">x</a><iframe src=\"f/frame.html\"></iframe></body></html>";
    page.links = {"http://example.org/a/files/x.zip", "http://example.org/a/page.html",
                  "http://example.org/a/m/linked.swf"};
    page.frameTree = {true, page.url, {{true, "http://example.org/a/f/frame.html", {}}}};
    host.http.serve("http://example.org/a/css/site.css",
                    "body{background:url(../img/A.GIF)}\n.x{background:url(../img/bg.png)}\n"
                    ".b{background:url(../m/banner.swf)}");
    host.http.serve("http://example.org/a/f/frame.html", "<img src=pic.jpg><embed src=inner.swf>",
                    "text/html");
}

} // namespace

TEST_F(DispatcherTest, pictureKindScansMarkupStyleSheetsAndFramesIntoAReport) {
    ServeSamplePage(host);
    host.kind = 2;
    doc.FlashList->append("http://example.org/kept.swf");
    dispatcher.LBDocTypeClick();
    EXPECT_TRUE(SaveAllPictures);
    EXPECT_TRUE(host.previewShown);
    EXPECT_EQ(doc.PictureList->entries(),
              (std::vector<std::string>{"http://example.org/a/img/a.gif",
                                        "http://example.org/a/img/bg.png",
                                        "http://example.org/a/f/pic.jpg"}));
    EXPECT_EQ(doc.PictureListCopy->entries(), doc.PictureList->entries());
    EXPECT_EQ(doc.FlashList->count(), 1u) << "the picture kind leaves the Flash list alone";
    EXPECT_EQ(host.progressTotal, 16 + 2 + 1 + 16);
    EXPECT_EQ(host.steps, host.progressTotal);
    EXPECT_TRUE(host.finished);
    EXPECT_NE(host.report.find("图片提取"), std::string::npos);
    EXPECT_NE(host.report.find("<img src=\"http://example.org/a/f/pic.jpg\""), std::string::npos);
    EXPECT_FALSE(host.reportOfLocalPage);
    EXPECT_EQ(pg::testing::TempFolder::Read(host.PictureFolder() + "/site.css").substr(0, 4),
              "body");
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_FALSE(dispatcher.Running());
}

TEST_F(DispatcherTest, flashKindFindsMoviesOfTheMarkupStyleSheetsAndFrames) {
    ServeSamplePage(host);
    host.kind = 3;
    SaveAllPictures = true;
    dispatcher.LBDocTypeClick();
    EXPECT_FALSE(SaveAllPictures);
    EXPECT_EQ(doc.FlashList->entries(),
              (std::vector<std::string>{"http://example.org/a/m/intro.swf",
                                        "http://example.org/a/m/banner.swf",
                                        "http://example.org/a/f/inner.swf"}));
    EXPECT_NE(host.report.find("Flash提取"), std::string::npos);
    EXPECT_NE(host.report.find("<embed src=\"http://example.org/a/m/banner.swf\">"),
              std::string::npos);
    EXPECT_TRUE(host.browserPaneShown);
}

TEST_F(DispatcherTest, styleSheetKindSavesThemAndNamesThemAll) {
    ServeSamplePage(host);
    host.browser.snapshot.source += "<link rel=stylesheet href=\"/missing.css\">";
    host.kind = 4;
    host.browserPaneShown = false;
    dispatcher.LBDocTypeClick();
    EXPECT_EQ(host.messages, (std::vector<std::string>{"已保存http://example.org/a/css/site.css\r\n"
                                                       "http://example.org/missing.css\r\n"
                                                       ",你可以在『已保存资源列表』中找到。"}));
    EXPECT_FALSE(host.previewShown);
    EXPECT_FALSE(host.browserPaneShown) << "the pane is not changed";
    EXPECT_TRUE(std::filesystem::exists(host.PictureFolder() + "/site.css"));
    EXPECT_FALSE(std::filesystem::exists(host.PictureFolder() + "/missing.css"));
}

TEST_F(DispatcherTest, otherKindReportsTheLinkedFiles) {
    ServeSamplePage(host);
    host.kind = 5;
    SaveAllPictures = true;
    dispatcher.LBDocTypeClick();
    EXPECT_TRUE(SaveAllPictures) << "only the picture and Flash kinds choose what save-all saves";
    EXPECT_EQ(doc.OtherResourceList->entries(),
              (std::vector<std::string>{"http://example.org/a/files/x.zip"}));
    EXPECT_EQ(doc.FlashList->entries(),
              (std::vector<std::string>{"http://example.org/a/m/linked.swf"}));
    EXPECT_NE(host.report.find("其他提取"), std::string::npos);
    EXPECT_TRUE(host.previewShown);
}
