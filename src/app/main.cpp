#include "app/guarded_application.h"
#include "app/main_window.h"
#include "extras/site_pages.h"
#include "platform/app_paths.h"
#include "platform/browser_pages.h"
#include "platform/desktop_opener.h"
#include "platform/message_boxes.h"
#include "save/preview_window.h"

#include <QDir>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    pg::app::PrepareBrowserEngine();
    pg::app::GuardedApplication app(argc, argv);
    // The title goes on message boxes; the application name only names the browser's storage.
    app.setApplicationName("pagegleaner");

    const std::string programFolder = (QCoreApplication::applicationDirPath() + "/").toStdString();
    pg::platform::QtMessageBoxes messages(pg::app::kApplicationTitle);
    pg::platform::XdgDesktopOpener opener;
    pg::platform::NoBrowserPages browserPages;

    pg::app::MainWindowServices services;
    services.settingsFolder = pg::platform::SettingsFolder(programFolder);
    services.settingsPath = services.settingsFolder + pg::app::kSettingsFileName;
    services.homeFolder = pg::platform::HomeFolder();
    services.site = pg::extras::SitePagesIn(pg::extras::SiteFolderOf(programFolder));
    services.messages = &messages;
    services.opener = &opener;
    services.browserPages = &browserPages;

    auto mainWindow = std::make_unique<pg::app::TFrmWebpageAnalysis>(services);
    messages.setParent(mainWindow.get());
    auto preview = std::make_unique<pg::save::TFrmPreview>(opener, services.site.FaqPageUrl);
    pg::save::FrmPreview = preview.get();

    QObject::connect(mainWindow.get(), &pg::app::TFrmWebpageAnalysis::closed, &app,
                     &QCoreApplication::quit);
    pg::app::CloseOnTerminationSignals(mainWindow.get());
    mainWindow->showMaximized();
    mainWindow->OpenWebpage();

    const int code = app.exec();
    pg::save::FrmPreview = nullptr;
    preview.reset();
    mainWindow.reset(); // writes the settings back
    return code;
}
