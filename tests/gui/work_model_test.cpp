// Long work in the window runs off its thread: while a fetch is held back, the window keeps
// answering, and closing it ends the extraction without waiting for the server.

#include "gui_helpers.h"
#include "support/gate.h"
#include "support/test_server.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace pg::testing;

namespace {

// A page with a picture, whose markup names a style sheet that only the extraction fetches
// (the browser has no reason to): that fetch waits at the gate.
class WorkModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><img src=\"a.gif\"><p data-theme=\"held.css\">x</p>"
                            "</body></html>",
                            "text/html");
        });
        server.server().Get("/held.css", [this](const httplib::Request&, httplib::Response& res) {
            gate.wait();
            res.set_content(".b{background:url(b.png)}", "text/css");
        });
        server.start();
        f.create();
        f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(server.url("/page.html")));
        ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
            QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
        }));
        f.clickKind(2);
        ASSERT_TRUE(WaitUntil([this] { return gate.arrived(); }));
    }

    TestServer server;
    Gate gate; // after the server: opened before the server stops
    MainWindowFixture f;
};

} // namespace

TEST_F(WorkModelTest, theWindowAnswersWhileAFetchIsHeldBack) {
    bool answered = false;
    QMetaObject::invokeMethod(
        f.window.get(), [&] { answered = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([&] { return answered; }));
    EXPECT_TRUE(f.window->extractionRunning()) << "the fetch is still held back";

    gate.open();
    ASSERT_TRUE(WaitUntil([&] { return !f.window->extractionRunning(); }));
    EXPECT_EQ(f.lists.PictureList->entries(),
              (std::vector<std::string>{server.url("/a.gif"), server.url("/b.png")}));
}

TEST_F(WorkModelTest, closingTheWindowEndsTheExtractionWithoutWaitingForTheServer) {
    f.window->close();
    f.window.reset(); // waits for the extraction's worker
    EXPECT_TRUE(f.lists.PictureList == nullptr) << "the window freed the lists as it closed";
    gate.open(); // only now does the server answer
}

// While the style sheet is held back the report window says an extraction runs, and nothing
// can be saved from what it showed before, until the new report is there.
TEST_F(WorkModelTest, theReportWindowShowsProgressAndHoldsItsSaveButtonsMeanwhile) {
    auto& resources = *f.resources;
    ASSERT_TRUE(resources.isVisible());
    auto* saveAll = resources.findChild<QPushButton*>("BtnSaveAll");
    auto* saveAllAs = resources.findChild<QPushButton*>("BtnSaveAllAs");
    EXPECT_EQ(resources.hintLabel()->text(), QString::fromUtf8("正在提取…"));
    EXPECT_FALSE(saveAll->isEnabled());
    EXPECT_FALSE(saveAllAs->isEnabled());
    EXPECT_GT(resources.progressBar()->maximum(), 0);

    const int shown = f.reportsShown;
    gate.open();
    ASSERT_TRUE(WaitUntil([&] { return f.reportsShown > shown; }));
    EXPECT_TRUE(saveAll->isEnabled());
    EXPECT_TRUE(saveAllAs->isEnabled());
    EXPECT_EQ(resources.hintLabel()->text(), "");
    EXPECT_EQ(resources.progressBar()->value(), resources.progressBar()->maximum());
}
