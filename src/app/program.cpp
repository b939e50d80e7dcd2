#include "app/program.h"

#include "app/chinese_locale.h"
#include "app/main_window.h"
#include "browser/composition.h"
#include "browser/request_identity.h"
#include "platform/app_paths.h"
#include "platform/site_pages.h"
#include "platform/termination_signals.h"
#include "report/resource_window.h"

#include <QApplication>

namespace pg::app {

Program::Program(QApplication& app, ProgramOptions options) : m_messages(kApplicationTitle) {
    // Before the first view and before the engine starts: the engine reads it once.
    browser::ComposeInRasterOnSoftwareOpenGl();
    SpeakChinese(app);
    // The title goes on message boxes; the application name only names the browser's storage.
    app.setApplicationName("pagegleaner");
    // Heard from the start; acted on once the event loop runs, when the window exists.
    platform::OnTerminationSignals(&app, [this](int) {
        if (m_mainWindow)
            m_mainWindow->close();
    });

    m_http = std::make_unique<platform::CurlHttpClient>(browser::BrowserRequestIdentity());
    m_cookies = std::make_unique<browser::CookieMirror>(m_http->cookies());

    platform::DesktopOpener& opener = options.opener ? *options.opener : m_xdgOpener;
    m_browserPages = std::make_unique<platform::DesktopBrowserPages>(
        platform::HomeFolder() + ".mozilla/firefox", *m_http);

    MainWindowServices services;
    services.settingsFolder = options.settingsFolder.empty()
                                  ? platform::SettingsFolder(options.programFolder)
                                  : options.settingsFolder;
    services.settingsPath = services.settingsFolder + settings::kSettingsFileName;
    services.homeFolder = platform::HomeFolder();
    services.site = platform::SitePagesIn(platform::SiteFolderOf(options.programFolder));
    services.messages = &m_messages;
    services.opener = &opener;
    services.browserPages = m_browserPages.get();
    services.http = m_http.get();
    services.addBrowserCookies = [this](const std::vector<platform::Cookie>& cookies) {
        m_cookies->load(cookies);
    };

    // What the windows share is made here and handed to each; they reach nothing globally.
    m_trash = std::make_unique<platform::DesktopTrash>(platform::DataHomeFolder());
    m_newFolder = std::make_unique<dialogs::NewFolderDialog>(m_messages);
    m_folderChooser = std::make_unique<dialogs::FolderChooser>(m_messages, *m_newFolder);
    services.folderChooser = m_folderChooser.get();
    services.trash = m_trash.get();

    report::ResourceWindowServices saving;
    saving.opener = &opener;
    saving.messages = &m_messages;
    saving.folderChooser = m_folderChooser.get();
    saving.lists = &m_lists;
    saving.http = m_http.get();
    saving.faqPageUrl = services.site.FaqPageUrl;
    m_resourceWindow = std::make_unique<report::ResourceWindow>(saving);
    m_mainWindow = std::make_unique<MainWindow>(services, m_lists, *m_resourceWindow);
    m_messages.setParent(m_mainWindow.get());
    QObject::connect(m_mainWindow.get(), &MainWindow::closed, &app, &QCoreApplication::quit);
}

Program::~Program() {
    m_mainWindow.reset(); // ends a running extraction and writes the settings back
    m_resourceWindow.reset();
}

void Program::start() {
    m_mainWindow->showMaximized();
    m_mainWindow->openWebpage();
}

} // namespace pg::app
