// The picture report tells what each picture is as its probe comes back, the filters choose
// what it shows, and save-all saves what is shown; the Flash report names each movie and its
// size.

#include "gui_helpers.h"
#include "report/picture_filter_bar.h"
#include "support/test_server.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWebEnginePage>
#include <csignal>
#include <gtest/gtest.h>

using namespace pg::testing;

namespace {

class PictureDetailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServeText(site.server(), "/page.html",
                  "<html><body><img src=plain.png><img src=large.png><img src=progressive.jpg>"
                  "<img src=gone.png><img src=not-a-picture.png><img src=copy-of-plain.png>"
                  "<embed src=movie.swf></body></html>",
                  "text/html");
        // A gallery's thumbnail whose link leads to its full size.
        ServeText(site.server(), "/gallery.html",
                  "<html><body><a href=large.png data-lightbox=set><img src=plain.png></a>"
                  "<img src=progressive.jpg></body></html>",
                  "text/html");
        ServeText(site.server(), "/movie.swf", std::string(3000, 'F'),
                  "application/x-shockwave-flash");
        site.start();
        f.create();
        f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(site.url("/page.html")));
        ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
            QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
        }));
    }

    // The text of each cell's details, once every probe is in and written.
    std::string cellTexts(const char* selector) {
        QString texts;
        const QString script =
            QString("Array.from(document.querySelectorAll('%1')).map(function (d) {"
                    " return d.textContent + (d.closest('td').style.opacity ? ' (grey)' : ''); })"
                    ".join(' | ')")
                .arg(selector);
        WaitUntil([&] {
            texts = RunInView(f.resources->reportView().view(), script).toString();
            return !f.resources->probing() && !texts.isEmpty() &&
                   !texts.contains(QString::fromUtf8("—"));
        });
        return texts.toStdString();
    }

    QString hint() const { return f.resources->hintLabel()->text(); }

    TestServer site{FixturePath("pictures")};
    MainWindowFixture f;
};

} // namespace

TEST_F(PictureDetailsTest, detailsFillInAndFiltersChooseWhatIsShownAndSaved) {
    ASSERT_TRUE(f.extract(2));
    // In the page's order, though the text scans list pictures of each kind of name together.
    EXPECT_EQ(cellTexts(".pg-details"), "40×30 · 521 B · PNG | 200×150 · 88 KB · PNG | "
                                        "320×200 · 20 KB · JPEG | 无效 (grey) | 无效 (grey) | "
                                        "40×30 · 521 B · PNG");

    // At least 100 pixels wide, no duplicates: the invalid ones stay on show, greyed, as
    // their size is unknown, but save-all leaves them out.
    f.resources->findChild<QCheckBox*>("HideDuplicates")->setChecked(true);
    f.resources->findChild<QSpinBox*>("MinWidth")->setValue(100);
    ASSERT_TRUE(WaitUntil([&] {
        return RunInView(f.resources->reportView().view(),
                         "document.querySelectorAll('a.moreintro').length")
                   .toInt() == 4;
    }));
    EXPECT_EQ(cellTexts(".pg-details"),
              "200×150 · 88 KB · PNG | 320×200 · 20 KB · JPEG | 无效 (grey) | 无效 (grey)");
    QTest::mouseClick(f.resources->findChild<QPushButton*>("BtnSaveAll"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return hint().contains(QString::fromUtf8("失败")); }));
    EXPECT_EQ(hint(), QString::fromUtf8("已保存 2 个文件，0 个失败，4 个未选"));
    const std::string web = f.folder.slashed() + "web/";
    EXPECT_TRUE(std::filesystem::exists(web + "large.png"));
    EXPECT_TRUE(std::filesystem::exists(web + "progressive.jpg"));
    EXPECT_FALSE(std::filesystem::exists(web + "plain.png"));

    // The filters are kept in the settings.
    f.window.reset(); // the program's end writes the settings
    const std::string ini = TempFolder::Read(f.folder.file("defualt.ini"));
    EXPECT_NE(ini.find("PictureMinWidth=100"), std::string::npos) << ini;
}

// A thumbnail tells of the full size behind it, and "只保留最大尺寸" keeps that one only.
TEST_F(PictureDetailsTest, aThumbnailTellsOfItsFullSizeAndLargestOnlyKeepsThat) {
    f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(site.url("/gallery.html")));
    ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
        QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
    }));
    ASSERT_TRUE(f.extract(2));
    // The page names the full size first, in its link.
    EXPECT_EQ(cellTexts(".pg-details"), "200×150 · 88 KB · PNG | 大图 200×150 · 88 KB · PNG | "
                                        "320×200 · 20 KB · JPEG");
    f.resources->findChild<QCheckBox*>("LargestOnly")->setChecked(true);
    ASSERT_TRUE(WaitUntil([&] {
        return RunInView(f.resources->reportView().view(),
                         "document.querySelectorAll('a.moreintro').length")
                   .toInt() == 2;
    }));
    EXPECT_EQ(cellTexts(".pg-details"), "200×150 · 88 KB · PNG | 320×200 · 20 KB · JPEG");
}

TEST_F(PictureDetailsTest, theFlashReportNamesEachMovieAndItsSize) {
    ASSERT_TRUE(f.extract(3));
    EXPECT_EQ(cellTexts(".pg-size"), "3 KB") << "a movie is no picture, and no less valid";
    EXPECT_NE(f.reportMarkup().find(">movie.swf</a>"), std::string::npos);
    EXPECT_FALSE(f.resources->filterBar().isVisible()) << "the filters are for pictures";
}

// A closed report window lets the report's renderer go; shown again, the report is back with
// every detail written.
TEST_F(PictureDetailsTest, aClosedReportLetsItsRendererGoAndComesBackWhole) {
    ASSERT_TRUE(f.extract(2));
    const std::string before = cellTexts(".pg-details");
    auto* page = f.resources->reportView().view()->page();
    const qint64 renderer = page->renderProcessPid();
    ASSERT_GT(renderer, 0);
    QTest::mouseClick(f.resources->findChild<QPushButton*>("BtnClose"), Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return f.resources->reportView().released(); }));
    EXPECT_TRUE(WaitUntil([&] { return ::kill(static_cast<pid_t>(renderer), 0) != 0; }))
        << "the renderer ends";

    f.resources->showAndRaise();
    EXPECT_FALSE(f.resources->reportView().released());
    EXPECT_EQ(cellTexts(".pg-details"), before);
}
