#pragma once

#include "app/main_window.h"
#include "browser/cookie_mirror.h"
#include "browser/page_view.h"
#include "browser/report_view.h"
#include "browser/request_identity.h"
#include "dialogs/folder_chooser.h"
#include "dialogs/new_folder_dialog.h"
#include "extract/page_lists.h"
#include "extract/page_snapshot.h"
#include "library/library_pane.h"
#include "platform/browser_pages.h"
#include "platform/desktop_trash.h"
#include "platform/site_pages.h"
#include "report/resource_window.h"
#include "support/fakes.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace pg::testing {

// The picture's bytes as a PNG file holds them.
inline std::string PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A PNG picture of one colour, real enough for the probes and the saves; the default size is
// large enough that the report scales it down.
inline std::string PicturePng(Qt::GlobalColor colour, int width = 400, int height = 300) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return PngBytes(image);
}

// Lets the event loop run until `done` holds. The limit only stops a test that is broken;
// a working one never comes near it.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = 60000) {
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

// Waits for the next completed load of a browser view.
inline bool WaitForLoad(QWebEngineView* view, const std::function<void()>& start) {
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    start();
    return WaitUntil([&] { return finished.count() > 0; });
}

// Reads the view's document the way an extraction does.
inline std::optional<extract::PageSnapshot> ReadSnapshot(extract::WebView& view) {
    std::optional<extract::PageSnapshot> result;
    view.readDocument([&](const extract::PageSnapshot& page) { result = page; });
    if (!WaitUntil([&] { return result.has_value(); }))
        return std::nullopt;
    return result;
}

// Runs a script in the view's page and waits for its answer.
inline QVariant RunInView(QWebEngineView* view, const QString& script) {
    QVariant answer;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& v) {
        answer = v;
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return done; }));
    return answer;
}

// Clicks the centre of the view's element that `element` (a script expression) names, of its
// first line for a link that wraps, as the user would: through the view's own input.
inline void ClickInView(QWebEngineView* view, const QString& element) {
    const QVariantList centre =
        RunInView(view, "(function () { var e = " + element +
                            "; e.scrollIntoView({block: 'center'}); var r = "
                            "e.getClientRects()[0]; return [r.left + r.width / 2, r.top + "
                            "r.height / 2]; })()")
            .toList();
    ASSERT_EQ(centre.size(), 2);
    const QPoint at(qRound(centre[0].toDouble()), qRound(centre[1].toDouble()));
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, at);
}

// The report's picture of an address, as a script expression.
inline QString PictureElement(const std::string& address) {
    return QString::fromStdString("document.querySelector('img[src=\"" + address + "\"]')");
}

inline std::string SourceSitePath() {
    return std::string(PG_SOURCE_DIR) + "/resources/site/";
}

// A main window with its settings in a temporary folder and fakes for messages and opening.
class MainWindowFixture {
public:
    app::MainWindowServices services() {
        app::MainWindowServices s;
        s.settingsFolder = folder.slashed();
        s.settingsPath = folder.file("defualt.ini");
        s.homeFolder = "/home/tester/";
        s.site = platform::SitePagesIn(SourceSitePath());
        s.messages = &messages;
        s.opener = &opener;
        s.browserPages = &pages;
        s.http = &http;
        s.fetchPolicy.lowSpeedSeconds = 1; // a silent server is given up on quickly
        s.folderChooser = &chooser;
        s.trash = &trash;
        return s;
    }

    report::ResourceWindowServices resourceServices() {
        report::ResourceWindowServices s;
        s.opener = &opener;
        s.messages = &messages;
        s.folderChooser = &chooser;
        s.lists = &lists;
        s.http = &http;
        s.faqPageUrl = "file:///faq.html";
        return s;
    }

    ~MainWindowFixture() { window.reset(); }

    app::MainWindow& create(std::optional<app::MainWindowServices> custom = {}) {
        if (!resources) {
            resources = std::make_unique<report::ResourceWindow>(resourceServices());
            // A report counts as shown once loaded, or soon after, if one of its pictures
            // never arrives.
            resources->reportView().setLoadGrace(500);
            resources->reportView().setEvents({{}, {}, [this](bool) { ++reportsShown; }});
        }
        window.reset(); // a window frees the lists as it closes: the old one goes first
        window =
            std::make_unique<app::MainWindow>(custom ? *custom : services(), lists, *resources);
        // The saved files are listed off the window's thread at start; tests begin once they are.
        QSignalSpy listed(window->findChild<library::LibraryPane*>("PnlLibrary"),
                          &library::LibraryPane::listFilled);
        window->show();
        WaitUntil([&] { return listed.count() > 0; });
        return *window;
    }

    template <class W> W* child(const char* name) const { return window->findChild<W*>(name); }

    void clickKind(int row) {
        auto* kinds = child<QListWidget>("LBDocType");
        const QRect rect = kinds->visualItemRect(kinds->item(row));
        QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Picks a kind and waits until its extraction has ended (and its report has loaded, and
    // the probes of its items are in).
    bool extract(int kind, bool report = true) {
        const int shownBefore = reportsShown;
        clickKind(kind);
        return WaitUntil([&] {
            return !window->extractionRunning() &&
                   (!report || (reportsShown > shownBefore && !resources->probing()));
        });
    }

    // The report's live markup, as the resource window shows it.
    std::string reportMarkup() {
        const auto page = ReadSnapshot(resources->reportView());
        return page ? page->source : std::string();
    }

    TempFolder folder;
    // The program's one client, which speaks as the browser and carries its cookies.
    platform::CurlHttpClient http{browser::BrowserRequestIdentity()};
    browser::CookieMirror cookies{http.cookies()};
    RecordingMessages messages;
    RecordingOpener opener;
    platform::NoBrowserPages pages;
    platform::DesktopTrash trash{folder.slashed() + ".local/share"};
    dialogs::NewFolderDialog newFolder{messages};
    dialogs::FolderChooser chooser{messages, newFolder};
    extract::PageLists lists;
    int reportsShown = 0;
    std::unique_ptr<report::ResourceWindow> resources;
    std::unique_ptr<app::MainWindow> window;
};

} // namespace pg::testing
