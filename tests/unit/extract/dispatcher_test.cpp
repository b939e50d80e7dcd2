#include "extract/dispatcher.h"
#include "support/fake_web_view.h"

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

    int kind = 0;
    std::string message = "old text";
    bool browserPaneShown = true;
    bool pickerShown = true;
    std::string addressBox;
    std::vector<std::string> messages;
    pg::testing::FakeWebView browser;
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
