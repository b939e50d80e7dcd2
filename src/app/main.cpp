#include "app/chinese_locale.h"
#include "app/guarded_application.h"
#include "app/main_window.h"
#include "browser/engine.h"
#include "dialogs/folder_chooser.h"
#include "dialogs/new_folder_dialog.h"
#include "extract/page_lists.h"
#include "extras/site_pages.h"
#include "platform/app_paths.h"
#include "platform/desktop_browser_pages.h"
#include "platform/desktop_opener.h"
#include "platform/home_trash.h"
#include "platform/message_boxes.h"
#include "platform/termination_signals.h"
#include "save/resource_window.h"

#include <QDir>
#include <memory>

int main(int argc, char** argv) {
    const pg::browser::EngineLifetime engine;
    pg::app::GuardedApplication app(argc, argv);
    pg::app::SpeakChinese(app);
    // The title goes on message boxes; the application name only names the browser's storage.
    app.setApplicationName("pagegleaner");
    // A logout's SIGTERM (or Ctrl+C) closes the window the way its close button does, so the
    // settings are written. Heard from the start; acted on once the event loop runs, when the
    // window exists.
    std::unique_ptr<pg::app::MainWindow> mainWindow;
    pg::platform::OnTerminationSignals(&app, [&mainWindow](int) {
        if (mainWindow)
            mainWindow->close();
    });

    const std::string programFolder = (QCoreApplication::applicationDirPath() + "/").toStdString();
    pg::platform::QtMessageBoxes messages(pg::app::kApplicationTitle);
    pg::platform::XdgDesktopOpener opener;
    pg::platform::CurlHttpClient http;
    pg::platform::DesktopBrowserPages browserPages(pg::platform::HomeFolder() + ".mozilla/firefox",
                                                   http);

    pg::app::MainWindowServices services;
    services.settingsFolder = pg::platform::SettingsFolder(programFolder);
    services.settingsPath = services.settingsFolder + pg::app::kSettingsFileName;
    services.homeFolder = pg::platform::HomeFolder();
    services.site = pg::extras::SitePagesIn(pg::extras::SiteFolderOf(programFolder));
    services.messages = &messages;
    services.opener = &opener;
    services.browserPages = &browserPages;

    // What the windows share is made here and handed to each; they reach nothing globally.
    pg::platform::HomeTrash trash(pg::platform::DataHomeFolder());
    pg::dialogs::NewFolderDialog newFolder(messages);
    pg::dialogs::FolderChooser folderChooser(messages, newFolder);
    services.folderChooser = &folderChooser;
    services.trash = &trash;
    pg::extract::PageLists lists;
    pg::save::ResourceWindowServices saving;
    saving.opener = &opener;
    saving.messages = &messages;
    saving.folderChooser = &folderChooser;
    saving.lists = &lists;
    saving.faqPageUrl = services.site.FaqPageUrl;
    auto resourceWindow = std::make_unique<pg::save::ResourceWindow>(saving);
    mainWindow = std::make_unique<pg::app::MainWindow>(services, lists, *resourceWindow);
    messages.setParent(mainWindow.get());

    QObject::connect(mainWindow.get(), &pg::app::MainWindow::closed, &app, &QCoreApplication::quit);
    mainWindow->showMaximized();
    mainWindow->openWebpage();

    const int code = app.exec();
    mainWindow.reset(); // ends a running extraction and writes the settings back
    resourceWindow.reset();
    return code;
}
