// Takes the pictures of the README and the help page under Xvfb (scripts/screenshot): the main
// window on the bundled start page, the way the program starts, in one of several states; or
// one page rendered whole.
//
//   pagegleaner-screenshot SITE OUTPUT.png [KIND|library|saved|picker|help]
//   pagegleaner-screenshot --page PAGE.html OUTPUT.png WIDTH

#include "app/chinese_locale.h"
#include "app/guarded_application.h"
#include "app/main_window.h"
#include "browser/composition.h"
#include "browser/engine.h"
#include "browser/page_view.h"
#include "browser/report_view.h"
#include "browser/request_identity.h"
#include "dialogs/folder_chooser.h"
#include "dialogs/new_folder_dialog.h"
#include "extract/page_lists.h"
#include "extras/help_window.h"
#include "library/library_pane.h"
#include "platform/browser_pages.h"
#include "platform/desktop_opener.h"
#include "platform/desktop_trash.h"
#include "platform/message_boxes.h"
#include "platform/site_pages.h"
#include "report/resource_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Opening pages with the desktop is not wanted while taking a picture.
class NoOpener : public pg::platform::DesktopOpener {
public:
    void open(const std::string&, NoApplication) override {}
};

// A few pages "open in other browsers", for the picture of the picker.
class SamplePages : public pg::platform::BrowserPageSource {
public:
    std::vector<pg::platform::OpenBrowserPage>
    openPages(const pg::platform::OpenPagesQuery&) override {
        std::vector<pg::platform::OpenBrowserPage> pages;
        for (const char* address :
             {"https://news.example.org/today.html", "https://www.example.com/gallery/",
              "http://photos.example.net/album/2026", "https://docs.example.org/guide/"})
            pages.push_back({address, true, {}});
        return pages;
    }
};

// Grabs a window's area of the screen into the file, and ends the program.
void GrabAndExit(QApplication& app, QWidget& window, const QRect& area, const QString& output) {
    const bool written = window.screen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .save(output, "PNG");
    app.exit(written ? 0 : 1);
}

// Loads one page into a view `width` wide and as tall as the page, then grabs it.
int RenderPage(QApplication& app, const QString& page, const QString& output, int width) {
    QWebEngineView view;
    view.setWindowFlag(Qt::FramelessWindowHint);
    view.setGeometry(0, 0, width, 400);
    view.show();
    QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&] {
        view.page()->runJavaScript(
            "document.documentElement.scrollHeight", [&](const QVariant& height) {
                const int tall = std::min(height.toInt(), view.screen()->size().height());
                view.setGeometry(0, 0, width, tall);
                QTimer::singleShot(1500, &app,
                                   [&] { GrabAndExit(app, view, view.geometry(), output); });
            });
    });
    QTimer::singleShot(60000, &app, [&] { app.exit(1); });
    view.load(QUrl::fromLocalFile(page));
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    const bool page = argc == 5 && std::string(argv[1]) == "--page";
    if (!page && argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: pagegleaner-screenshot SITE_FOLDER OUTPUT.png "
                             "[KIND|library|saved|details|picker|help]\n"
                             "       pagegleaner-screenshot --page PAGE.html OUTPUT.png WIDTH\n");
        return 2;
    }
    const pg::browser::EngineLifetime engine;
    pg::app::GuardedApplication app(argc, argv);
    pg::app::SpeakChinese(app);
    pg::browser::ComposeInRasterOnSoftwareOpenGl(); // as the program does
    if (page)
        return RenderPage(app, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          std::atoi(argv[4]));

    // A kind's number picks it once the page is there; "library" previews a saved picture;
    // "saved" saves every picture of the picture report; "details" shows the picture report
    // with its details, filtered to pictures 100 pixels wide or more; "picker" drops the
    // open-window picker down; "help" opens the help window.
    const std::string mode = argc == 4 ? argv[3] : "";
    const bool library = mode == "library", saved = mode == "saved", picker = mode == "picker",
               help = mode == "help", detailed = mode == "details";
    const int kind = (saved || detailed)                       ? 2
                     : (argc == 4 && std::isdigit(argv[3][0])) ? std::atoi(argv[3])
                                                               : -1;
    // The settings live in PG_SCREENSHOT_HOME's settings folder when it is given (a home
    // folder that shows no one's name), else in a temporary folder.
    QTemporaryDir scratch;
    const char* home = std::getenv("PG_SCREENSHOT_HOME");
    const std::string settingsFolder =
        home ? std::string(home) + "/.config/pagegleaner/" : scratch.path().toStdString() + "/";
    std::filesystem::create_directories(settingsFolder);
    pg::platform::QtMessageBoxes messages(pg::app::kApplicationTitle);
    NoOpener opener;
    SamplePages pages;

    pg::app::MainWindowServices services;
    services.settingsFolder = settingsFolder;
    services.settingsPath = services.settingsFolder + pg::settings::kSettingsFileName;
    services.homeFolder = home ? std::string(home) + "/" : services.settingsFolder;
    pg::platform::CurlHttpClient http(pg::browser::BrowserRequestIdentity());
    services.http = &http;
    services.site = pg::platform::SitePagesIn(argv[1]);
    services.messages = &messages;
    services.opener = &opener;
    services.browserPages = &pages;

    pg::platform::DesktopTrash trash(services.settingsFolder + "trash");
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
    pg::report::ResourceWindowServices saving;
    saving.opener = &opener;
    saving.messages = &messages;
    saving.lists = &lists;
    saving.http = &http;
    saving.faqPageUrl = services.site.FaqPageUrl;
    pg::report::ResourceWindow resources(saving);
    pg::app::MainWindow window(services, lists, resources);
    window.showMaximized();
    const QString output = QString::fromLocal8Bit(argv[2]);
    // Give a page (and the banner, loaded a second after start) a moment to paint, then take
    // the picture of the screen, or of one window alone.
    QWidget* alone = (saved || detailed) ? static_cast<QWidget*>(&resources) : nullptr;
    const auto grabSoon = [&] {
        QTimer::singleShot(3000, &app, [&] {
            GrabAndExit(app, window, alone ? alone->frameGeometry() : QRect(0, 0, -1, -1), output);
        });
    };
    auto* saveDone = new QTimer(&app);
    QObject::connect(saveDone, &QTimer::timeout, &app, [&] {
        if (!resources.saving()) {
            saveDone->stop();
            grabSoon();
        }
    });
    // Once every picture's details are in, the filter is set, which shows the report again.
    bool filtered = false;
    auto* probesDone = new QTimer(&app);
    QObject::connect(probesDone, &QTimer::timeout, &app, [&] {
        if (resources.probing())
            return;
        probesDone->stop();
        filtered = true;
        resources.findChild<QSpinBox*>("MinWidth")->setValue(100);
    });
    QObject::connect(resources.reportView().view(), &QWebEngineView::loadFinished, &app, [&] {
        if (detailed) {
            if (filtered)
                grabSoon();
            else
                probesDone->start(100);
            return;
        }
        if (!saved) {
            grabSoon();
            return;
        }
        if (saveDone->isActive())
            return;
        resources.onSaveAllClicked();
        saveDone->start(100);
    });
    bool started = false;
    QObject::connect(window.pageView().view(), &QWebEngineView::loadFinished, &app, [&] {
        if (started)
            return;
        started = true;
        if (library) {
            auto* saved = window.findChild<QListWidget*>("BitmapListBox");
            const auto photo = saved->findItems("photo.jpg", Qt::MatchExactly);
            if (!photo.isEmpty())
                saved->setCurrentItem(photo.front());
            window.findChild<pg::library::LibraryPane*>("PnlLibrary")->previewCurrent();
            grabSoon();
        } else if (picker) {
            auto* box = window.findChild<QLineEdit*>("EdtURL");
            box->setFocus();
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &down);
            grabSoon();
        } else if (help) {
            window.findChild<QPushButton*>("BtnHelp")->click();
            alone = window.helpWindow();
            alone->setGeometry(window.geometry().adjusted(40, 40, -40, -40));
            QObject::connect(window.helpWindow()->browser().view(), &QWebEngineView::loadFinished,
                             &app, grabSoon);
        } else if (kind >= 0) {
            window.findChild<QListWidget*>("LBDocType")->setCurrentRow(kind);
            window.onKindClicked();
        } else {
            grabSoon();
        }
    });
    QTimer::singleShot(60000, &app, [&] { app.exit(1); });
    window.openWebpage();
    return app.exec();
}
