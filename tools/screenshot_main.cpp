// Opens the main window on the bundled start page, the way the program starts, and saves a
// picture of the screen. Run it under Xvfb through scripts/screenshot.

#include "app/chinese_locale.h"
#include "app/guarded_application.h"
#include "app/main_window.h"
#include "browser/engine.h"
#include "browser/page_view.h"
#include "browser/report_view.h"
#include "dialogs/folder_chooser.h"
#include "dialogs/new_folder_dialog.h"
#include "extract/page_lists.h"
#include "extras/site_pages.h"
#include "library/library_pane.h"
#include "platform/browser_pages.h"
#include "platform/desktop_opener.h"
#include "platform/home_trash.h"
#include "platform/message_boxes.h"
#include "save/resource_window.h"

#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Opening pages with the desktop is not wanted while taking a picture.
class NoOpener : public pg::platform::DesktopOpener {
public:
    void open(const std::string&) override {}
};
} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: pagegleaner-screenshot SITE_FOLDER OUTPUT.png [KIND|library|saved]\n");
        return 2;
    }
    // A kind's number picks it once the page is there; "library" previews a saved picture;
    // "saved" saves every picture of the picture report and shows the resource window.
    const std::string mode = argc == 4 ? argv[3] : "";
    const bool library = mode == "library";
    const bool saved = mode == "saved";
    const int kind = saved ? 2 : argc == 4 && !library ? std::atoi(argv[3]) : -1;
    const pg::browser::EngineLifetime engine;
    pg::app::GuardedApplication app(argc, argv);
    pg::app::SpeakChinese(app);
    QTemporaryDir settings;
    pg::platform::QtMessageBoxes messages(pg::app::kApplicationTitle);
    NoOpener opener;
    pg::platform::NoBrowserPages pages;

    pg::app::MainWindowServices services;
    services.settingsFolder = settings.path().toStdString() + "/";
    services.settingsPath = services.settingsFolder + pg::app::kSettingsFileName;
    services.homeFolder = services.settingsFolder;
    services.site = pg::extras::SitePagesIn(argv[1]);
    services.messages = &messages;
    services.opener = &opener;
    services.browserPages = &pages;

    pg::platform::HomeTrash trash(services.settingsFolder + "trash");
    pg::dialogs::NewFolderDialog newFolder(messages);
    pg::dialogs::FolderChooser chooser(messages, newFolder);
    services.trash = &trash;
    services.folderChooser = &chooser;
    if (library) {
        // A picture folder with a few saved files of the start page.
        const std::string web = services.settingsFolder + "web/";
        std::filesystem::create_directories(web);
        for (const char* name : {"photo.jpg", "city-small.jpg", "logo.png", "flower.webp"})
            std::filesystem::copy_file(std::string(argv[1]) + "/img/" + name, web + name);
        std::filesystem::copy_file(std::string(argv[1]) + "/css/site.css", web + "site.css");
    }

    pg::extract::PageLists lists;
    pg::save::ResourceWindowServices saving;
    saving.opener = &opener;
    saving.messages = &messages;
    saving.lists = &lists;
    saving.faqPageUrl = services.site.FaqPageUrl;
    pg::save::ResourceWindow resources(saving);
    pg::app::MainWindow window(services, lists, resources);
    window.showMaximized();
    const QString output = QString::fromLocal8Bit(argv[2]);
    // Give a page a moment to paint its pictures, then take the picture of the screen, or of
    // the resource window alone.
    const auto grabSoon = [&] {
        QTimer::singleShot(1500, &app, [&] {
            const QRect area = saved ? resources.frameGeometry() : QRect(0, 0, -1, -1);
            const bool written =
                window.screen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(output, "PNG");
            app.exit(written ? 0 : 1);
        });
    };
    auto* saveDone = new QTimer(&app);
    QObject::connect(saveDone, &QTimer::timeout, &app, [&] {
        if (!resources.saving()) {
            saveDone->stop();
            grabSoon();
        }
    });
    QObject::connect(resources.reportView().view(), &QWebEngineView::loadFinished, &app, [&] {
        if (!saved) {
            grabSoon();
            return;
        }
        if (saveDone->isActive())
            return;
        resources.onSaveAllClicked();
        saveDone->start(100);
    });
    QObject::connect(window.pageView().view(), &QWebEngineView::loadFinished, &app, [&] {
        if (library) {
            auto* saved = window.findChild<QListWidget*>("BitmapListBox");
            const auto photo = saved->findItems("photo.jpg", Qt::MatchExactly);
            if (!photo.isEmpty())
                saved->setCurrentItem(photo.front());
            window.findChild<pg::library::LibraryPane*>("PnlLibrary")->previewCurrent();
            grabSoon();
            return;
        }
        if (kind < 0) {
            grabSoon();
            return;
        }
        window.findChild<QListWidget*>("LBDocType")->setCurrentRow(kind);
        window.onKindClicked();
    });
    QTimer::singleShot(60000, &app, [&] { app.exit(1); });
    window.openWebpage();
    return app.exec();
}
