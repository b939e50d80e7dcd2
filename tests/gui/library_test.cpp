// The saved-file library in the window: the picture path box, the two folder buttons, the
// folder chooser and the new-folder dialog, and what a click, a double click and the Delete
// key do to the listed files. Real files in a temporary folder, the real trash of the test's
// own home folder.

#include "core/file_url.h"
#include "dialogs/folder_rules.h"
#include "gui_helpers.h"
#include "library/library_pane.h"
#include "library/preview_decoding.h"
#include "library/saved_files.h"
#include "platform/file_origin.h"
#include "support/hostile_files.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace pg::testing;

namespace {

// Each test drives the saved-file pane through real widgets, found in the window by object name,
// over real files in a temporary folder. The usual path is put() to write a file, leaveBox() to
// make the pane read the folder again, then click() or a key press, and last a look at the status
// line, the preview or the fakes in `f`. A file written after the last leaveBox() is on disk but
// not yet in the list. Googletest builds a new fixture for every test, so window, folder and
// recorded messages start fresh.
class LibraryTest : public ::testing::Test {
protected:
    // The window must exist before box() can find anything in it. Leaving the box then creates the
    // `web` folder, so a test starts from an existing, empty picture folder.
    void SetUp() override {
        f.create();
        box()->setText(QString::fromStdString(web()));
        leaveBox();
    }

    QLineEdit* box() const { return f.child<QLineEdit>("EdtPicPath"); }
    QListWidget* list() const { return f.child<QListWidget>("BitmapListBox"); }
    QWidget* previewPane() const { return f.child<QWidget>("PnlImgPreview"); }
    QLabel* picture() const { return f.child<QLabel>("ImgPreview"); }
    // Carries no trailing slash, unlike folder.slashed(), so callers add their own before a file
    // name. The path is compared as an exact string with what the opener was given.
    std::string web() const { return f.folder.slashed() + "web"; }
    std::string hint() const { return f.child<QLabel>("LblHint")->text().toStdString(); }

    // The signal is emitted by hand, so the window reacts even if no real change of focus takes
    // place. Tests read listed() straight afterwards and so rely on the list being refilled by the
    // time the signal returns.
    void leaveBox() {
        box()->setFocus();
        emit box()->editingFinished();
    }
    // Keeps the row order, so comparisons with it check the sorting as well as the names.
    QStringList listed() const {
        QStringList names;
        for (int row = 0; row < list()->count(); ++row)
            names << list()->item(row)->text();
        return names;
    }
    void put(const std::string& name, const std::string& bytes) {
        TempFolder::Write(web() + "/" + name, bytes);
    }
    void putFromSite(const std::string& name, const std::string& siteFile) {
        put(name, TempFolder::Read(SourceSitePath() + siteFile));
    }
    // Clicks a listed file and waits until its preview has been decoded and shown.
    void click(const QString& name) {
        const auto items = list()->findItems(name, Qt::MatchExactly);
        // Guards the items[0] below. A failed ASSERT leaves only this helper, not the test that
        // called it, which runs on with the failure recorded.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        const QRect rect = list()->visualItemRect(items[0]);
        auto* pane = f.window->findChild<pg::library::LibraryPane*>("PnlLibrary");
        // The spy has to be in place before the mouse click: it counts from its construction on,
        // and a signal sent earlier would leave the wait below running to its limit.
        QSignalSpy settled(pane, &pg::library::LibraryPane::previewSettled);
        // List items are drawn on the viewport and visualItemRect() answers in its coordinates, so
        // the click goes there and not to the list widget itself.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_TRUE(WaitUntil([&] { return settled.count() > 0; })) << name.toStdString();
    }

    MainWindowFixture f;
};

} // namespace

TEST_F(LibraryTest, theLeftPaneCarriesItsTitleAndMenu) {
    EXPECT_EQ(f.child<QLabel>("ImgSavedTitle")->text(), QString::fromUtf8("已保存资源列表"));
    auto* menu = f.window->findChild<QMenu*>("PmSavedRES");
    ASSERT_TRUE(menu);
    QStringList items;
    for (auto* action : menu->actions())
        items << action->text();
    // The order matters beyond looks: aSavedFileTellsItsPageAndTheMenuOpensIt takes the last entry
    // as the one that opens the source page.
    EXPECT_EQ(items,
              (QStringList{QString::fromUtf8("打开文件"), QString::fromUtf8("打开文件夹"),
                           QString::fromUtf8("删除文件"), QString::fromUtf8("打开来源网页")}));
    EXPECT_FALSE(previewPane()->isVisible());
}

TEST_F(LibraryTest, leavingThePathBoxCreatesAndListsBlanksAskAndRelativeIsBelowTheSettings) {
    // Neither `new` nor `deeper` exists yet, so both levels have to be made in one go.
    box()->setText(QString::fromStdString(f.folder.slashed() + "new/deeper"));
    leaveBox();
    EXPECT_TRUE(std::filesystem::is_directory(f.folder.slashed() + "new/deeper"));
    EXPECT_EQ(list()->count(), 0);

    box()->setText("   ");
    leaveBox();
    EXPECT_EQ(box()->text(), "");
    EXPECT_EQ(f.messages.shown, (std::vector<std::string>{"请输入路径"}));

    // Written to web() while the box still holds an empty text. The relative "web" must lead to
    // this same folder, which finding x.gif in the list proves.
    put("x.gif", "GIF89a");
    box()->setText("web");
    leaveBox();
    EXPECT_EQ(listed(), (QStringList{"x.gif"})) << "relative to the settings file's folder";
    EXPECT_FALSE(std::filesystem::exists("web")) << "never the working folder";
}

TEST_F(LibraryTest, aBlankPathBoxCreatesNothingWhereverTheFolderIsUsed) {
    box()->setText("   ");
    QTest::mouseClick(f.child<QPushButton>("BtnOpenCurPath"), Qt::LeftButton);
    EXPECT_EQ(hint(), "请选择一个合法的文件夹名称");
    EXPECT_TRUE(f.opener.opened.empty());
    // Three blanks are a valid relative name on Linux, so a folder made from them by mistake would
    // turn up in the working folder.
    EXPECT_FALSE(std::filesystem::exists("   "));
}

TEST_F(LibraryTest, theFolderButtonCreatesAndOpensThePictureFolder) {
    // SetUp has already made the folder. It is removed so that the button has to create it again
    // before opening it.
    std::filesystem::remove_all(web());
    QTest::mouseClick(f.child<QPushButton>("BtnOpenCurPath"), Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::is_directory(web()));
    EXPECT_EQ(f.opener.opened, (std::vector<std::string>{web()}));
}

TEST_F(LibraryTest, previewsJpegPngADamagedJpegAndAMovie) {
    // The copy gets an upper-case extension on purpose: the preview must know a JPEG by `.JPG` as
    // well as by `.jpg`.
    putFromSite("photo.JPG", "img/photo.jpg");
    putFromSite("logo.png", "img/logo.png");
    put("broken.JPG", "not a jpeg");
    put("intro.swf", "FWS");
    leaveBox();
    EXPECT_EQ(listed(), (QStringList{"broken.JPG", "intro.swf", "logo.png", "photo.JPG"}));

    click("photo.JPG");
    EXPECT_TRUE(previewPane()->isVisible());
    EXPECT_TRUE(picture()->isVisible());
    EXPECT_FALSE(picture()->pixmap().isNull());
    // The size in the status line is the picture's own, 320×200, and not that of the scaled copy
    // in the pane.
    EXPECT_EQ(hint(), "当前文件:" + web() + "/photo.JPG（320×200 像素）");

    click("logo.png");
    EXPECT_TRUE(picture()->isVisible());
    const QSize box = f.child<QScrollArea>("ScrollBox1")->viewport()->size();
    // The expected size is worked out from the pane's real viewport with the library's own
    // FittedSize, so the check holds whatever size the window gets on this machine.
    EXPECT_EQ(picture()->pixmap().size(), pg::library::FittedSize({240, 80}, box))
        << "the whole picture, within the pane";
    EXPECT_EQ(hint(), "当前文件:" + web() + "/logo.png（240×80 像素）");

    click("broken.JPG");
    EXPECT_TRUE(previewPane()->isVisible()) << "left empty";
    EXPECT_FALSE(picture()->isVisible());
    // click() waits for previewSettled alone. The browser's move to the damaged file is a load of
    // its own and may show in the address later, hence the second wait.
    EXPECT_TRUE(WaitUntil([&] {
        return f.window->pageView().locationUrl().find("broken.JPG") != std::string::npos;
    })) << "the main browser shows the damaged file";

    click("intro.swf");
    EXPECT_FALSE(previewPane()->isVisible());
    // Comparing the whole list also proves that none of the three earlier clicks, the damaged
    // JPEG's included, handed its file to the desktop.
    EXPECT_EQ(f.opener.opened, (std::vector<std::string>{web() + "/intro.swf"}));
}

TEST_F(LibraryTest, aPictureClaimingBillionsOfPixelsIsNotDecodedAndTheStatusLineSaysWhy) {
    // 65500 × 65500 is 4,290,250,000 pixels, about 17 GB at four bytes each, so the size has to be
    // judged before any decoding starts.
    put("bomb.JPG", JpegBomb(65500, 65500));
    putFromSite("photo.JPG", "img/photo.jpg");
    leaveBox();
    // A good picture goes first so that the pane is open. Otherwise the hidden pane checked below
    // could simply be one that was never shown.
    click("photo.JPG");
    ASSERT_TRUE(previewPane()->isVisible());
    click("bomb.JPG");
    EXPECT_FALSE(previewPane()->isVisible());
    EXPECT_EQ(hint(), "图片太大，无法预览（65500×65500 像素）");
    EXPECT_TRUE(f.opener.opened.empty()) << "nor handed to another program";
}

TEST_F(LibraryTest, doubleClickAndAClickOnThePreviewOpenTheFile) {
    putFromSite("photo.jpg", "img/photo.jpg");
    leaveBox();
    click("photo.jpg");
    QTest::mouseClick(picture(), Qt::LeftButton);
    const auto item = list()->findItems("photo.jpg", Qt::MatchExactly)[0];
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {},
                       list()->visualItemRect(item).center());
    // The first entry comes from the click on the preview and the last from the double click. The
    // exact count is left open; aDoubleClickOpensAFileThatIsNoPictureOnce is the test that pins
    // it, for files that are no pictures.
    ASSERT_GE(f.opener.opened.size(), 2u);
    EXPECT_EQ(f.opener.opened[0], web() + "/photo.jpg");
    EXPECT_EQ(f.opener.opened.back(), web() + "/photo.jpg");
}

// A file that is no picture goes to the desktop on a click; the double click that click was
// part of does not send it a second time.
TEST_F(LibraryTest, aDoubleClickOpensAFileThatIsNoPictureOnce) {
    // The clock stands still: however slow the machine, the clicks fall within a double click.
    const pg::core::TestClock clock(1000000);
    auto services = f.services();
    services.clock = &clock;
    // This replaces the window SetUp made, so its steps are repeated below for the new one. box()
    // and list() look the widgets up on every call and therefore find the new window's; a pointer
    // kept from before would dangle.
    f.create(services);
    f.opener.opened.clear(); // the first window's exit page
    box()->setText(QString::fromStdString(web()));
    put("notes.pdf", "%PDF-1.4");
    leaveBox();
    auto* pane = f.window->findChild<pg::library::LibraryPane*>("PnlLibrary");
    // click() is not used here because it waits for the preview, which would let the first click
    // run its course before the double click arrives. The events are sent back to back and the
    // wait comes after both.
    QSignalSpy settled(pane, &pg::library::LibraryPane::previewSettled);
    const auto item = list()->findItems("notes.pdf", Qt::MatchExactly)[0];
    const QPoint at = list()->visualItemRect(item).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    // The clicks are all in; once the preview has been decided on, so is what they do.
    ASSERT_TRUE(WaitUntil([&] { return settled.count() > 0; }));
    EXPECT_EQ(f.opener.opened, (std::vector<std::string>{web() + "/notes.pdf"}));
}

TEST_F(LibraryTest, aDoubleClickOnAFileNoApplicationOpensSaysSo) {
    const pg::core::TestClock clock(1000000);
    auto services = f.services();
    services.clock = &clock;
    f.create(services);
    box()->setText(QString::fromStdString(web()));
    put("data.bin", std::string("\x01\x02\x03", 3));
    leaveBox();
    // Must match the path the window hands over character for character, so it is built from web()
    // just like the expected paths in the other tests.
    f.opener.noApplicationFor = web() + "/data.bin";
    auto* pane = f.window->findChild<pg::library::LibraryPane*>("PnlLibrary");
    QSignalSpy settled(pane, &pg::library::LibraryPane::previewSettled);
    const auto item = list()->findItems("data.bin", Qt::MatchExactly)[0];
    const QPoint at = list()->visualItemRect(item).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitUntil([&] { return settled.count() > 0; }));
    EXPECT_EQ(f.messages.shown, (std::vector<std::string>{"没有可以打开此文件的程序"}))
        << "once for the double click";
}

// The preview follows the current file as the arrow keys move it, shows a large picture
// whole within the pane, and hands nothing to the desktop on the way.
TEST_F(LibraryTest, thePreviewFollowsTheKeyboardAndShowsAWidePictureWhole) {
    // The names put the wide picture, the movie and the small picture in rows 0, 1 and 2, so each
    // press of Down below reaches the next case.
    put("a.png", PicturePng(Qt::red, 2000, 1000));
    put("b.swf", "FWS");
    put("c.png", PicturePng(Qt::blue, 16, 16));
    leaveBox();
    auto* pane = f.window->findChild<pg::library::LibraryPane*>("PnlLibrary");
    // This spy lives through the whole test, beside the one click() makes for itself. Its count
    // therefore adds up: 1 after the click, 2 and 3 after the two key presses.
    QSignalSpy settled(pane, &pg::library::LibraryPane::previewSettled);
    click("a.png");
    ASSERT_EQ(settled.count(), 1);
    const QSize shown = picture()->pixmap().size();
    const QSize box = f.child<QScrollArea>("ScrollBox1")->viewport()->size();
    EXPECT_TRUE(shown.width() <= box.width() && shown.height() <= box.height()) << shown.width();
    // The picture is 2:1, but both sides are whole pixels: a width of 301 goes with a height of
    // 150 or 151, and twice that is 300 or 302. The tolerance of 2 takes up such rounding.
    EXPECT_NEAR(shown.width(), 2 * shown.height(), 2) << "its proportions kept";
    EXPECT_EQ(hint(), "当前文件:" + web() + "/a.png（2000×1000 像素）");

    QTest::keyClick(list(), Qt::Key_Down);
    ASSERT_TRUE(WaitUntil([&] { return settled.count() == 2; }));
    EXPECT_FALSE(previewPane()->isVisible());
    // A file that is no picture gets its path alone, with no size in pixels.
    EXPECT_EQ(hint(), "当前文件:" + web() + "/b.swf");
    EXPECT_TRUE(f.opener.opened.empty()) << "only a click hands a file to the desktop";

    QTest::keyClick(list(), Qt::Key_Down);
    ASSERT_TRUE(WaitUntil([&] { return settled.count() == 3; }));
    EXPECT_TRUE(picture()->isVisible());
    EXPECT_EQ(picture()->pixmap().size(), QSize(16, 16)) << "a small picture is not enlarged";
}

// After a delete the next file is the current one and previewed; the preview of a file that
// is gone, or of another folder's, is cleared with its status line.
TEST_F(LibraryTest, afterADeleteTheNextFileIsPreviewedAndAGoneFilesPreviewIsCleared) {
    for (const char* name : {"a.png", "b.png", "c.png"})
        put(name, PicturePng(Qt::green, 40, 30));
    leaveBox();
    click("b.png");
    auto* pane = f.window->findChild<pg::library::LibraryPane*>("PnlLibrary");
    // Made after click("b.png"), so b's own preview is not counted and the first signal seen
    // belongs to the file that follows the delete.
    QSignalSpy settled(pane, &pg::library::LibraryPane::previewSettled);
    QTest::keyClick(list(), Qt::Key_Delete);
    // The list and the current row are checked without waiting, as they change during the key
    // press. The new preview is decoded later and has to be waited for.
    EXPECT_EQ(listed(), (QStringList{"a.png", "c.png"}));
    EXPECT_EQ(list()->currentItem()->text(), "c.png");
    EXPECT_TRUE(list()->currentItem()->isSelected());
    ASSERT_TRUE(WaitUntil([&] { return settled.count() == 1; }));
    EXPECT_EQ(hint(), "当前文件:" + web() + "/c.png（40×30 像素）");

    // Deleting the last file leaves nothing to preview.
    QTest::keyClick(list(), Qt::Key_Delete);
    // c.png was in row 1, the last one, so no file follows it and the current row falls back to
    // row 0.
    EXPECT_EQ(list()->currentItem()->text(), "a.png") << "the last row moves up";
    ASSERT_TRUE(WaitUntil([&] { return settled.count() == 2; }));
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(previewPane()->isVisible());
    EXPECT_EQ(hint(), "");

    // The pane is empty by now, so a fresh file is needed to have a preview on show when the
    // folder changes.
    put("d.png", PicturePng(Qt::green, 40, 30));
    leaveBox();
    click("d.png");
    ASSERT_TRUE(previewPane()->isVisible());
    box()->setText(QString::fromStdString(f.folder.slashed() + "elsewhere"));
    leaveBox();
    EXPECT_FALSE(previewPane()->isVisible()) << "another folder";
    EXPECT_EQ(hint(), "");
}

TEST_F(LibraryTest, deleteSendsTheSelectedFilesToTheTrashAndRefreshes) {
    // The folder is still empty here, so nothing can be selected and the key must lead to a
    // message, not to a delete.
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(f.messages.shown, (std::vector<std::string>{"请选择一个或多个文件。"}));

    for (const char* name : {"a.gif", "b.gif", "c.gif", "kept.gif"})
        put(name, "GIF89a");
    leaveBox();
    // Rows 0 to 2 are a.gif, b.gif and c.gif because the list is sorted; kept.gif in row 3 stays
    // unselected and must survive.
    for (int row = 0; row < 3; ++row)
        list()->item(row)->setSelected(true);
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(listed(), (QStringList{"kept.gif"}));
    // The fixture's trash is rooted at `.local/share` in the temporary folder, and the desktop's
    // trash layout keeps the files themselves under `Trash/files`.
    const std::string trash = f.folder.slashed() + ".local/share/Trash/files/";
    for (const char* name : {"a.gif", "b.gif", "c.gif"})
        EXPECT_TRUE(std::filesystem::exists(trash + name)) << "nothing is lost by a slip: " << name;
}

TEST_F(LibraryTest, whatNoTrashTakesIsRemovedOnlyAfterTheUserSaysYesOnce) {
    // A trash that cannot be made: a file stands where its folder would.
    std::filesystem::create_directories(f.folder.slashed() + ".local/share");
    // With a plain file named `Trash` in the way, no folder can be made there and every move to
    // the trash fails, whatever rights the test runs with.
    TempFolder::Write(f.folder.slashed() + ".local/share/Trash", "not a folder");
    for (const char* name : {"a.gif", "b.gif"})
        put(name, "GIF89a");
    leaveBox();
    list()->selectAll();
    QTest::keyClick(list(), Qt::Key_Delete);
    ASSERT_EQ(f.messages.asked.size(), 1u) << "one question for all the files";
    EXPECT_EQ(f.messages.asked[0], "以下文件无法移到回收站，要永久删除吗？\na.gif\nb.gif");
    EXPECT_EQ(listed(), (QStringList{"a.gif", "b.gif"})) << "No keeps them";

    // The fake's answer was No for the first round. The same delete is now repeated with Yes,
    // after selecting the files anew.
    f.messages.answer = true;
    list()->selectAll();
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(listed(), QStringList{});
    EXPECT_FALSE(std::filesystem::exists(web() + "/a.gif"));
}

TEST_F(LibraryTest, theChooserConfirmsOrCancelsAndCancelNeverHandsBackAnOlderFolder) {
    std::filesystem::create_directories(f.folder.slashed() + "chosen");
    QTest::mouseClick(f.child<QPushButton>("BtnSelectPath"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return f.chooser.isVisible(); }));
    ASSERT_TRUE(f.chooser.selectFolder(f.folder.slashed() + "chosen"));
    QTest::mouseClick(f.chooser.findChild<QPushButton*>("BtnConfirm"), Qt::LeftButton);
    EXPECT_FALSE(f.chooser.isVisible());
    EXPECT_EQ(box()->text().toStdString(), f.folder.slashed() + "chosen");

    // The box now differs from the folder confirmed last. If the chooser held on to `chosen`, the
    // checks of its opening folder and of the box after the cancel would both show it.
    box()->setText(QString::fromStdString(web()));
    QTest::mouseClick(f.child<QPushButton>("BtnSelectPath"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return f.chooser.isVisible(); }));
    EXPECT_EQ(f.chooser.selectedFolder(), web()) << "the chooser opens at the picture folder";
    QTest::mouseClick(f.chooser.findChild<QPushButton*>("BtnCancel"), Qt::LeftButton);
    EXPECT_EQ(box()->text().toStdString(), web()) << "a cancel hands back nothing";

    QTest::mouseClick(f.child<QPushButton>("BtnSelectPath"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return f.chooser.isVisible(); }));
    f.chooser.close(); // the close box is a cancel too
    EXPECT_EQ(box()->text().toStdString(), web());
}

TEST_F(LibraryTest, theNewFolderDialogMakesTwoLevelsRefusesEscapesAndTakesEnter) {
    // Stays empty until the chooser calls back, so the comparison at the end fails if the confirm
    // never reports a folder. The chooser is opened directly here, without the window's button.
    std::optional<std::string> chosen;
    f.chooser.choose(f.folder.path().string(), [&](std::optional<std::string> c) { chosen = c; });
    ASSERT_TRUE(f.chooser.selectFolder(f.folder.path().string()));

    auto* name = f.newFolder.findChild<QLineEdit*>("EdtName");
    QTest::mouseClick(f.chooser.findChild<QPushButton*>("BtnAddPath"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return f.newFolder.isVisible(); }));
    // Two steps up from the chosen folder: with /a/b/c selected the name would lead to /a/escaped.
    // That is the place checked further down.
    name->setText("../../escaped");
    QTest::mouseClick(f.newFolder.findChild<QPushButton*>("BtnConfirm"), Qt::LeftButton);
    EXPECT_TRUE(f.newFolder.isVisible()) << "refused: the dialog stays open";
    EXPECT_EQ(f.messages.shown.back(), "请输入一个文件夹");

    // The blanks around the name are dropped and the slash is accepted, so `one` and `two` are
    // both created, and the chooser moves on to the inner folder.
    name->setText("  one/two  ");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(f.newFolder.isVisible());
    EXPECT_TRUE(std::filesystem::is_directory(f.folder.slashed() + "one/two"));
    EXPECT_EQ(f.chooser.selectedFolder(), f.folder.slashed() + "one/two");
    EXPECT_FALSE(std::filesystem::exists(f.folder.path().parent_path().parent_path() / "escaped"));

    QTest::mouseClick(f.chooser.findChild<QPushButton*>("BtnAddPath"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return f.newFolder.isVisible(); }));
    EXPECT_EQ(name->text(), "  one/two  ") << "the dialog keeps its last name";
    name->setText("never");
    f.newFolder.close(); // the close box is a cancel
    // The chooser's selection is `one/two` by now, so that is where a folder made in spite of the
    // cancel would appear.
    EXPECT_FALSE(std::filesystem::exists(f.folder.slashed() + "one/two/never"));

    QTest::mouseClick(f.chooser.findChild<QPushButton*>("BtnConfirm"), Qt::LeftButton);
    EXPECT_EQ(chosen, f.folder.slashed() + "one/two");
}

TEST_F(LibraryTest, aBlankPathBoxSavesNoStyleSheetAnywhere) {
    const auto before = std::filesystem::current_path();
    box()->setText("   ");
    f.child<QLineEdit>("EdtURL")->setText(
        QString::fromStdString(pg::core::FileUrl(SourceSitePath() + "index.html")));
    ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] {
        QTest::keyClick(f.child<QLineEdit>("EdtURL"), Qt::Key_Return);
    }));
    // The false leaves out the wait for a report and its probes: with no folder to save to, the
    // test needs just the end of the extraction.
    ASSERT_TRUE(f.extract(4, false));
    EXPECT_EQ(hint(), "请选择一个合法的文件夹名称");
    // Two slips are possible: taking the blanks as a folder name, or dropping them and writing the
    // style sheet straight into the working folder.
    EXPECT_FALSE(std::filesystem::exists(before / "   "));
    EXPECT_FALSE(std::filesystem::exists(before / "site.css"));
}

// A saved file that names the page it came from shows it in the status line, and the menu
// opens that page in the window's browser.
TEST_F(LibraryTest, aSavedFileTellsItsPageAndTheMenuOpensIt) {
    const std::string page = pg::core::FileUrl(SourceSitePath() + "index.html");
    put("kept.png", PicturePng(Qt::red, 40, 30));
    put("plain.png", PicturePng(Qt::red, 40, 30));
    {
        // "r+" opens the existing file for writing without emptying it, so the PNG stays whole
        // while its origin is marked. The file is closed before the folder is listed.
        std::FILE* file = std::fopen((web() + "/kept.png").c_str(), "r+");
        ASSERT_TRUE(file);
        // The first address is the picture's own and the second that of its page. The status line
        // and the menu are expected to use the second.
        pg::platform::MarkOrigin(file, {"http://example.org/kept.png", page});
        std::fclose(file);
    }
    leaveBox();
    click("kept.png");
    EXPECT_EQ(hint(), "当前文件:" + web() + "/kept.png（40×30 像素），来源：" + page);
    auto* menu = f.window->findChild<QMenu*>("PmSavedRES");
    QAction* openSource = menu->actions().back();
    // The menu is never popped up in the test, so the signal that precedes its showing is sent by
    // hand. Whether the entry is enabled is read after it, here and again for plain.png.
    emit menu->aboutToShow();
    ASSERT_TRUE(openSource->isEnabled());
    ASSERT_TRUE(WaitForLoad(f.window->pageView().view(), [&] { openSource->trigger(); }));
    EXPECT_EQ(f.window->pageView().locationUrl(), page);

    // The entry is still enabled from kept.png, so this also proves that the state is worked out
    // anew for each file and not left over.
    click("plain.png");
    EXPECT_EQ(hint(), "当前文件:" + web() + "/plain.png（40×30 像素）");
    emit menu->aboutToShow();
    EXPECT_FALSE(openSource->isEnabled()) << "a file that names no page";
}
