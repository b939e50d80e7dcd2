#pragma once

// The program as it starts: its services, its shared parts and its windows, made in order and
// ended in reverse order. main() and the start-up benchmark both build it.

#include "browser/cookie_mirror.h"
#include "dialogs/folder_chooser.h"
#include "dialogs/new_folder_dialog.h"
#include "extract/page_lists.h"
#include "platform/desktop_browser_pages.h"
#include "platform/desktop_opener.h"
#include "platform/desktop_trash.h"
#include "platform/http_client.h"
#include "platform/message_boxes.h"

#include <memory>
#include <string>

class QApplication;

namespace pg::report {
class ResourceWindow;
}

namespace pg::app {

class MainWindow;

struct ProgramOptions {
    std::string programFolder;                 // where the program lies, ending with "/"
    std::string settingsFolder;                // empty: beside the program, or in $XDG_CONFIG_HOME
    platform::DesktopOpener* opener = nullptr; // empty: xdg-open
};

class Program {
public:
    // Needs the application object; speaks Chinese from here on, and a SIGTERM or SIGINT
    // from now on closes the main window the way its close button does.
    Program(QApplication& app, ProgramOptions options);
    // Ends a running extraction, writes the settings back, then closes the other windows.
    ~Program();

    // Shows the main window maximised on the start page.
    void start();
    MainWindow& mainWindow() { return *m_mainWindow; }
    report::ResourceWindow& resourceWindow() { return *m_resourceWindow; }

private:
    platform::QtMessageBoxes m_messages;
    platform::XdgDesktopOpener m_xdgOpener;
    // Speaks as the browser; every window fetches through it. Made once the termination
    // signals are heard, as asking the browser for its identity starts the engine.
    std::unique_ptr<platform::CurlHttpClient> m_http;
    std::unique_ptr<browser::CookieMirror> m_cookies; // the browser's cookies, for m_http
    std::unique_ptr<platform::DesktopBrowserPages> m_browserPages;
    std::unique_ptr<platform::DesktopTrash> m_trash;
    std::unique_ptr<dialogs::NewFolderDialog> m_newFolder;
    std::unique_ptr<dialogs::FolderChooser> m_folderChooser;
    extract::PageLists m_lists;
    std::unique_ptr<report::ResourceWindow> m_resourceWindow;
    std::unique_ptr<MainWindow> m_mainWindow;
};

} // namespace pg::app
