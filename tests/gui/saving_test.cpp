// Saving from the resource window, with the real browser and a site served on 127.0.0.1:
// clicks in the reports, save-all and save-all-as.

#include "core/file_url.h"
#include "gui_helpers.h"
#include "support/test_server.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWebEnginePage>
#include <gtest/gtest.h>
#include <mutex>

using namespace pg::testing;
using Strings = std::vector<std::string>;

namespace {

// The site: a page with six pictures (two of one name, one missing, one with a page's
// address), two movies (one missing) and links to a document, an archive and a page. Every
// request is logged.
class SavingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_site = new TestServer();
        auto& http = s_site->server();
        http.Get("/gallery.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>"
                            "<img src=\"img/one.png\"><img src=\"img/two.png\">"
                            "<img src=\"a/same.png\"><img src=\"b/same.png\">"
                            "<img src=\"img/missing.png\"><img src=\"img/view.php.png\">"
                            "<embed src=\"media/m.swf\"><embed src=\"media/gone.swf\">"
                            "<a href=\"files/doc.pdf\">pdf</a><a href=\"files/pack.zip\">zip</a>"
                            "<a href=\"page2.html\">page</a>"
                            "</body></html>",
                            "text/html");
        });
        ServeText(http, "/img/one.png", PicturePng(Qt::red), "image/png");
        ServeText(http, "/img/two.png", PicturePng(Qt::green), "image/png");
        ServeText(http, "/a/same.png", PicturePng(Qt::blue), "image/png");
        ServeText(http, "/b/same.png", PicturePng(Qt::yellow), "image/png");
        ServeText(http, "/img/view.php.png", PicturePng(Qt::gray), "image/png");
        ServeText(http, "/media/m.swf", "FWS-movie", "application/x-shockwave-flash");
        ServeText(http, "/files/doc.pdf", "%PDF-1.4", "application/pdf");
        ServeText(http, "/files/pack.zip", "PK", "application/zip");
        ServeText(http, "/page2.html", "<p>two</p>", "text/html");
        ServeText(http, "/secret.png", PicturePng(Qt::black), "image/png");
        // A page of its own, so the gallery's counts stay as they are.
        ServeText(http, "/notpic.html", "<html><body><img src=\"img/notpic.jpg\"></body></html>",
                  "text/html");
        ServeText(http, "/img/notpic.jpg", "<html><body>a page</body></html>", "image/jpeg");
        // A photo before a PNG, and a link far longer than a cell is wide.
        ServeText(http, "/ordered.html",
                  "<html><body><img src=\"img/photo.jpg\"><img src=\"img/one.png\">"
                  "<a href=\"files/" +
                      std::string(300, 'x') +
                      ".zip\">long</a>"
                      "<embed src=\"media/m.swf\"></body></html>",
                  "text/html");
        // A page with a title a name cannot hold as it is.
        ServeText(http, "/titled.html",
                  "<html><head><title>Cats / Dogs</title></head><body>"
                  "<img src=\"img/one.png\"><img src=\"img/two.png\"></body></html>",
                  "text/html");
        http.set_logger([](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard lock(s_mutex);
            s_requests.push_back(req.path);
        });
        s_site->start();
    }
    static void TearDownTestSuite() { delete s_site; }

    static std::string site(const std::string& path) { return s_site->url(path); }
    static int requestsFor(const std::string& path) {
        std::lock_guard lock(s_mutex);
        return static_cast<int>(std::count(s_requests.begin(), s_requests.end(), path));
    }

    void SetUp() override {
        f.create();
        f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(site("/gallery.html")));
        ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
            QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
        }));
    }

    std::string web() const { return f.folder.slashed() + "web/"; }
    QString hint() const { return f.resources->hintLabel()->text(); }
    QWebEngineView* report() const { return f.resources->reportView().view(); }
    void press(const char* button) {
        QTest::mouseClick(f.resources->findChild<QPushButton*>(button), Qt::LeftButton);
    }

    QVariant inReport(const QString& script) { return RunInView(report(), script); }
    void clickInReport(const QString& element) { ClickInView(report(), element); }
    static QString picture(const std::string& address) { return PictureElement(address); }
    static QString link(const std::string& address, const std::string& text) {
        return QString::fromStdString("Array.from(document.querySelectorAll('a')).find(function "
                                      "(a) { return a.getAttribute('href') === '" +
                                      address + "' && a.textContent === '" + text + "'; })");
    }

    MainWindowFixture f;
    static TestServer* s_site;
    static std::mutex s_mutex;
    static Strings s_requests;
};

TestServer* SavingTest::s_site = nullptr;
std::mutex SavingTest::s_mutex;
Strings SavingTest::s_requests;

} // namespace

TEST_F(SavingTest, aClickOnAPictureOrItsSaveLinkSavesItWithHintAndMessage) {
    ASSERT_TRUE(f.extract(2));
    clickInReport(picture(site("/img/one.png")));
    ASSERT_TRUE(WaitUntil([&] { return f.messages.shown.size() == 1; }));
    const std::string one = web() + "one.png";
    EXPECT_EQ(TempFolder::Read(one), PicturePng(Qt::red));
    EXPECT_EQ(hint().toStdString(), "已保存到" + one);
    EXPECT_EQ(f.messages.shown.back(), "已保存到" + one);
    EXPECT_TRUE(
        f.child<QListWidget>("BitmapListBox")->findItems("one.png", Qt::MatchExactly).size());

    const QUrl reportAddress = report()->url();
    clickInReport(link(site("/img/two.png"), "保存本图片"));
    ASSERT_TRUE(WaitUntil([&] { return f.messages.shown.size() == 2; }));
    EXPECT_EQ(f.messages.shown.back(), "已保存到" + web() + "two.png");
    EXPECT_EQ(TempFolder::Read(web() + "two.png"), PicturePng(Qt::green));
    EXPECT_EQ(report()->url(), reportAddress) << "the save link itself goes nowhere";
    EXPECT_TRUE(f.opener.opened.empty());

    // A click save never replaces a file: other bytes under its name keep it, and the
    // picture goes under the next free one.
    TempFolder::Write(one, "older");
    clickInReport(picture(site("/img/one.png")));
    ASSERT_TRUE(WaitUntil([&] { return f.messages.shown.size() == 3; }));
    EXPECT_EQ(TempFolder::Read(one), "older");
    EXPECT_EQ(TempFolder::Read(web() + "one (2).png"), PicturePng(Qt::red));
    EXPECT_EQ(f.messages.shown.back(), "已保存到" + web() + "one (2).png");

    // A picture whose address names a page is never saved.
    const int fetchedBefore = requestsFor("/img/view.php.png");
    clickInReport(picture(site("/img/view.php.png")));
    clickInReport(picture(site("/img/two.png")));
    ASSERT_TRUE(WaitUntil([&] { return f.messages.shown.size() == 4; }));
    EXPECT_EQ(f.messages.shown.back(), "已保存到" + web() + "two.png");
    EXPECT_FALSE(std::filesystem::exists(web() + "view.php.png"));
    EXPECT_EQ(requestsFor("/img/view.php.png"), fetchedBefore);

    // A failed click save says why in the hint, and nothing else.
    clickInReport(picture(site("/img/missing.png")));
    ASSERT_TRUE(WaitUntil([&] { return hint().startsWith(QString::fromUtf8("保存失败：")); }));
    EXPECT_TRUE(hint().contains(QString::fromStdString(site("/img/missing.png"))));
    EXPECT_EQ(f.messages.shown.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(web() + "missing.png"));
}

// Bytes that are no picture, whatever the name says, are not kept, and the click says so.
TEST_F(SavingTest, aClickSaveOfBytesThatAreNoPictureKeepsNothing) {
    f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(site("/notpic.html")));
    ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
        QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
    }));
    ASSERT_TRUE(f.extract(2));
    clickInReport(link(site("/img/notpic.jpg"), "保存本图片"));
    ASSERT_TRUE(WaitUntil([&] { return !f.messages.shown.empty(); }));
    EXPECT_EQ(f.messages.shown, (Strings{"这不是图片，未保存"}));
    EXPECT_EQ(hint(), QString::fromUtf8("这不是图片，未保存"));
    EXPECT_FALSE(std::filesystem::exists(web() + "notpic.jpg"));
}

TEST_F(SavingTest, otherResourceLinksOpenInTheBrowserAndArchivesAreNotSaved) {
    ASSERT_TRUE(f.extract(5));
    ASSERT_EQ(f.lists.OtherResourceList->entries(),
              (Strings{site("/files/doc.pdf"), site("/files/pack.zip")}));
    clickInReport(link(site("/files/pack.zip"), site("/files/pack.zip")));
    clickInReport(link(site("/files/doc.pdf"), site("/files/doc.pdf")));
    // Clicks are handled in turn: once the last one is saved, the others had their go.
    ASSERT_TRUE(
        WaitUntil([&] { return f.messages.shown.size() == 1 && f.opener.opened.size() == 2; }));
    EXPECT_EQ(f.messages.shown, (Strings{"已保存到" + web() + "doc.pdf"}));
    EXPECT_EQ(f.opener.opened, (Strings{site("/files/pack.zip"), site("/files/doc.pdf")}));
    EXPECT_FALSE(std::filesystem::exists(web() + "pack.zip"));
    EXPECT_EQ(requestsFor("/files/pack.zip"), 0);
}

TEST_F(SavingTest, aReportCannotMakeTheProgramFetchWhatItDidNotList) {
    ASSERT_TRUE(f.extract(2));
    const std::string secret = site("/secret.png");
    // The page's own scripts see no channel, and a scripted click is not the user's.
    EXPECT_EQ(inReport("typeof qt").toString(), "undefined");
    inReport(QString::fromStdString(
        "var a = document.createElement('a'); a.id = 'unlisted'; a.href = '" + secret +
        "'; a.textContent = 'SECRET'; a.style.fontSize = '40px';"
        " a.onclick = function () { return false; }; document.body.prepend(a); a.click(); 1"));
    // A real click on an address the extraction did not list saves nothing either.
    clickInReport("document.getElementById('unlisted')");
    // Clicks are handled in turn; this one shows the others were seen and passed over.
    clickInReport(picture(site("/img/one.png")));
    ASSERT_TRUE(WaitUntil([&] { return f.messages.shown.size() == 1; }));
    EXPECT_EQ(f.messages.shown, (Strings{"已保存到" + web() + "one.png"}));
    EXPECT_EQ(requestsFor("/secret.png"), 0);
    EXPECT_FALSE(std::filesystem::exists(web() + "secret.png"));
}

// The missing picture's probe found it missing: save-all leaves it out and counts it.
TEST_F(SavingTest, saveAllKeepsSameNamedPicturesAndLeavesOutTheMissingOne) {
    ASSERT_TRUE(f.extract(2));
    TempFolder::Write(web() + "missing.png", "older");
    press("BtnSaveAll");
    ASSERT_TRUE(WaitUntil([&] { return hint().contains(QString::fromUtf8("失败")); }));
    EXPECT_EQ(hint(), QString::fromUtf8("已保存 4 个文件，0 个失败，1 个未选"));
    EXPECT_EQ(TempFolder::Read(web() + "one.png"), PicturePng(Qt::red));
    EXPECT_EQ(TempFolder::Read(web() + "two.png"), PicturePng(Qt::green));
    EXPECT_EQ(TempFolder::Read(web() + "same.png"), PicturePng(Qt::blue));
    EXPECT_EQ(TempFolder::Read(web() + "same (2).png"), PicturePng(Qt::yellow));
    EXPECT_EQ(TempFolder::Read(web() + "missing.png"), "older");
    Strings files;
    for (const auto& entry : std::filesystem::directory_iterator(web()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (Strings{"missing.png", "one.png", "same (2).png", "same.png", "two.png"}))
        << "no partial file is left";
    EXPECT_TRUE(f.messages.shown.empty()) << "save-all shows no message box";
    auto* bar = f.resources->progressBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(f.child<QListWidget>("BitmapListBox")->count(), 5);

    // A second save-all writes nothing, and says the files are there already.
    press("BtnSaveAll");
    ASSERT_TRUE(WaitUntil([&] { return hint().contains(QString::fromUtf8("已存在")); }));
    EXPECT_EQ(hint(), QString::fromUtf8("已保存 0 个文件，4 个已存在，0 个失败，1 个未选"));
    EXPECT_EQ(f.child<QListWidget>("BitmapListBox")->count(), 5);
}

TEST_F(SavingTest, saveAllFollowsTheLastPictureOrFlashExtraction) {
    ASSERT_TRUE(f.extract(3));
    ASSERT_TRUE(f.extract(5)); // the other-resource report on screen does not change it
    press("BtnSaveAll");
    press("BtnClose"); // closing the window lets the save go on
    ASSERT_TRUE(WaitUntil([&] { return hint().contains(QString::fromUtf8("失败")); }));
    EXPECT_EQ(hint(), QString::fromUtf8("已保存 1 个文件，1 个失败"));
    EXPECT_EQ(TempFolder::Read(web() + "m.swf"), "FWS-movie");
    EXPECT_FALSE(std::filesystem::exists(web() + "one.png"));
    EXPECT_FALSE(std::filesystem::exists(web() + "doc.pdf"));
    EXPECT_FALSE(f.resources->isVisible());
    EXPECT_EQ(f.child<QListWidget>("BitmapListBox")->findItems("m.swf", Qt::MatchExactly).size(),
              1);
}

// Save-all reaches only as far as the report on show: Flash movies listed on a local page
// are not read from disk once a served page's report is shown.
TEST_F(SavingTest, saveAllReachesNoFurtherThanTheReportOnShow) {
    f.child<QLineEdit>("EdtURL")->setText(
        QString::fromStdString(pg::core::FileUrl(SourceSitePath() + "index.html")));
    ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
        QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
    }));
    ASSERT_TRUE(f.extract(3));
    ASSERT_FALSE(f.lists.FlashList->entries().empty());
    f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(site("/gallery.html")));
    ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
        QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
    }));
    ASSERT_TRUE(f.extract(5));
    press("BtnSaveAll");
    ASSERT_TRUE(WaitUntil([&] { return hint().contains(QString::fromUtf8("失败")); }));
    for (const char* movie : {"intro.swf", "banner.swf"})
        EXPECT_FALSE(std::filesystem::exists(web() + movie)) << movie;
}

TEST_F(SavingTest, saveAllAsSavesIntoTheChosenFolderAndOpensIt) {
    ASSERT_TRUE(f.extract(3));
    TempFolder target;
    press("BtnSaveAllAs");
    ASSERT_TRUE(WaitUntil([&] { return f.chooser.isVisible(); }));
    EXPECT_EQ(std::filesystem::path(f.chooser.selectedFolder()),
              std::filesystem::path(web()).parent_path())
        << "it opens at the picture folder";
    QTest::mouseClick(f.chooser.findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !f.chooser.isVisible(); }));
    // A save-all started by the cancel would open its folder too; the next one shows none did.
    EXPECT_TRUE(f.opener.opened.empty()) << "a cancel saves and opens nothing";
    EXPECT_EQ(f.window->defaultSavePath(), "/home/tester/");

    press("BtnSaveAllAs");
    ASSERT_TRUE(WaitUntil([&] { return f.chooser.isVisible(); }));
    ASSERT_TRUE(f.chooser.selectFolder(target.path().string()));
    QTest::mouseClick(f.chooser.findChild<QPushButton*>("BtnConfirm"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !f.opener.opened.empty(); }));
    EXPECT_EQ(f.opener.opened, (Strings{target.path().string()}));
    EXPECT_EQ(TempFolder::Read(target.file("m.swf")), "FWS-movie");
    EXPECT_EQ(f.window->defaultSavePath(), target.path().string());
    EXPECT_EQ(f.resources->saveFolder(), target.path().string());
    EXPECT_FALSE(std::filesystem::exists(web() + "m.swf")) << "the picture folder stays as it was";
}

// Save-all-as names the files from a template, into a folder named by the page, previews the
// first name as the user types, keeps a template it cannot read from being used, and keeps
// the choices for the next time.
TEST_F(SavingTest, saveAllAsNamesFilesByATemplateInAFolderPerPage) {
    f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(site("/titled.html")));
    ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
        QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
    }));
    ASSERT_TRUE(f.extract(2));
    TempFolder target;
    press("BtnSaveAllAs");
    ASSERT_TRUE(WaitUntil([&] { return f.chooser.isVisible(); }));
    auto* names = f.chooser.findChild<QLineEdit*>("EdtNameTemplate");
    auto* preview = f.chooser.findChild<QLabel*>("LblNamePreview");
    auto* perPage = f.chooser.findChild<QCheckBox*>("ChkFolderPerPage");
    ASSERT_TRUE(names && preview && perPage);
    EXPECT_TRUE(names->isVisible());
    EXPECT_EQ(names->text(), "{name}{ext}");
    EXPECT_EQ(preview->text().toStdString(), "第一个文件：one.png");
    names->setText("{page}-{n:02}{ext}");
    EXPECT_EQ(preview->text().toStdString(), "第一个文件：Cats _ Dogs-01.png");
    perPage->setChecked(true);
    EXPECT_EQ(preview->text().toStdString(), "第一个文件：Cats _ Dogs/Cats _ Dogs-01.png");

    names->setText("{title}{ext}");
    EXPECT_TRUE(preview->text().startsWith("模板有误")) << preview->text().toStdString();
    ASSERT_TRUE(f.chooser.selectFolder(target.path().string()));
    QTest::mouseClick(f.chooser.findChild<QPushButton*>("BtnConfirm"), Qt::LeftButton);
    EXPECT_EQ(f.messages.shown, (Strings{"文件名模板有误，请修改"}));
    EXPECT_TRUE(f.chooser.isVisible()) << "the chooser stays open";

    names->setText("{page}-{n:02}{ext}");
    QTest::mouseClick(f.chooser.findChild<QPushButton*>("BtnConfirm"), Qt::LeftButton);
    const std::string folder = target.file("Cats _ Dogs");
    ASSERT_TRUE(WaitUntil([&] { return !f.opener.opened.empty(); }));
    EXPECT_EQ(f.opener.opened, (Strings{folder})) << "the folder the files went into opens";
    EXPECT_EQ(TempFolder::Read(folder + "/Cats _ Dogs-01.png"), PicturePng(Qt::red));
    EXPECT_EQ(TempFolder::Read(folder + "/Cats _ Dogs-02.png"), PicturePng(Qt::green));
    EXPECT_EQ(f.resources->saveAllNameTemplate(), "{page}-{n:02}{ext}");
    EXPECT_TRUE(f.resources->saveAllFolderPerPage());

    // The picture folder's chooser has no naming choices.
    f.chooser.choose(web(), [](std::optional<std::string>) {});
    EXPECT_FALSE(names->isVisible());
    f.chooser.reject();
}

// The picture report shows the pictures as the page does, whatever their types; only it
// carries the pictures' hint; a long address wraps inside its cell.
TEST_F(SavingTest, picturesShowInPageOrderAndLongAddressesWrap) {
    f.child<QLineEdit>("EdtURL")->setText(QString::fromStdString(site("/ordered.html")));
    ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
        QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
    }));
    auto* pictureHint = f.resources->findChild<QLabel*>("LblOpenHelp");
    ASSERT_TRUE(f.extract(2));
    EXPECT_EQ(f.lists.PictureList->entries(),
              (Strings{site("/img/one.png"), site("/img/photo.jpg")}))
        << "the list goes by type";
    EXPECT_EQ(inReport("Array.from(document.images).map(function (i) { return "
                       "i.getAttribute('src'); }).join(' ')")
                  .toString()
                  .toStdString(),
              site("/img/photo.jpg") + " " + site("/img/one.png"));
    EXPECT_TRUE(pictureHint->isVisible());

    ASSERT_TRUE(f.extract(3));
    EXPECT_FALSE(pictureHint->isVisible()) << "no pictures in a Flash report";

    ASSERT_TRUE(f.extract(5));
    EXPECT_FALSE(pictureHint->isVisible());
    EXPECT_TRUE(inReport("Array.from(document.querySelectorAll('td')).every(function (td) { "
                         "return td.scrollWidth <= td.clientWidth; })")
                    .toBool());
    EXPECT_LE(inReport("document.documentElement.scrollWidth").toInt(),
              inReport("document.documentElement.clientWidth").toInt());
}

TEST_F(SavingTest, theReportFitsTheWindowsFirstSize) {
    ASSERT_TRUE(f.extract(2));
    ASSERT_TRUE(WaitUntil([&] {
        return inReport("Array.from(document.images).every(function (i) { return i.complete; })")
            .toBool();
    }));
    EXPECT_LE(inReport("document.documentElement.scrollWidth").toInt(),
              inReport("document.documentElement.clientWidth").toInt());
}
