#pragma once

// The main window: the address box, the kind list, the browser and text panes. Its handlers
// are thin: they read controls, call the logic, and write controls.

#include "app/browser_logins.h"
#include "app/open_pages_picker.h"
#include "app/picture_folder_bar.h"
#include "core/clock.h"
#include "extract/dispatcher.h"
#include "extract/extractor.h"
#include "extras/banner_strip.h"
#include "platform/http_client.h"
#include "platform/site_pages.h"
#include "report/resource_window.h"
#include "settings/settings.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;

namespace pg::browser {
class PageView;
}
namespace pg::platform {
class DesktopOpener;
class FileTrash;
class IniFile;
class MessageBoxes;
} // namespace pg::platform
namespace pg::dialogs {
class FolderChooser;
}
namespace pg::extras {
class AboutWindow;
class HelpWindow;
} // namespace pg::extras
namespace pg::library {
class LibraryPane;
}

namespace pg::app {

class KindListBox;

inline constexpr const char* kApplicationTitle = "Zelko采页通";
inline constexpr const char* kScrollFirstText = "滚动加载全部";
inline constexpr const char* kScrollingText = "正在滚动加载…";
inline constexpr const char* kMainCaption = "Zelko采页通1.3";
inline constexpr const char* kBadAddressMessage = "此网页格式错误：";
inline constexpr const char* kNoOpenPagesHint = "没有找到其他浏览器打开的网页";

// What the window needs from outside; tests hand in temporary folders and fakes.
struct MainWindowServices {
    std::string settingsPath; // the settings file
    std::string settingsFolder;
    std::string homeFolder;
    platform::SitePages site;
    platform::MessageBoxes* messages = nullptr;
    platform::DesktopOpener* opener = nullptr;
    platform::BrowserPageSource* browserPages = nullptr;
    platform::HttpClient* http = nullptr; // the program's one client, speaking as the browser
    platform::FetchPolicy fetchPolicy;    // limits of style-sheet and frame fetches
    dialogs::FolderChooser* folderChooser = nullptr; // shared with the resource window
    extras::BannerTimings bannerTimings;
    std::function<int()> bannerDraw; // the banner rotation's numbers; from the clock when empty
    platform::FileTrash* trash = nullptr; // where deleted saved files go
    const core::Clock* clock = &core::Clock::system();
    // Takes cookies into the browser and the program's fetches, for this run only.
    std::function<void(const std::vector<platform::Cookie>&)> addBrowserCookies;
};

class MainWindow : public QMainWindow,
                   private extract::DispatchWindow,
                   private extract::ExtractionOutput,
                   private report::SaveHost {
    Q_OBJECT
public:
    // The lists and the resource window are the program's; the window works on them.
    MainWindow(MainWindowServices services, extract::PageLists& lists,
               report::ResourceWindow& resourceWindow, QWidget* parent = nullptr);
    ~MainWindow() override;

    void switchPane(bool browserPane) override;
    void openWebpage();
    void showPicker();
    void extractSelectedKind();
    void onKindClicked();
    void onBandClicked();
    void onHelpClicked();
    void onAboutClicked();
    // The secondary windows, once their buttons have made them.
    extras::HelpWindow* helpWindow() const { return m_help; }
    extras::AboutWindow* aboutWindow() const { return m_about; }
    extras::BannerStrip* banner() const { return m_banner; }
    void onExitClicked();

    bool extractPending() const { return m_dispatcher->extractPending(); }
    bool extractionRunning() const { return m_extractor->running(); }
    browser::PageView& pageView() { return *m_browser; }
    const std::string& defaultSavePath() const;
    const std::string& curPicName() const { return m_curPicName; }

signals:
    // The window was closed; the program ends.
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void wireEvents();
    void startUp();
    void shutDown();
    void loadSettings();
    void saveSettings();
    void placeBrowser();
    void onAddressKeyDown(int key);
    void onAddressChanged();
    void onBrowserProgress(int progress, int maximum);
    void onDocumentComplete();
    std::string pictureFolder();

    // DispatchWindow
    int selectedKind() const override;
    void clearText() override;
    void hidePicker() override;
    std::string addressBoxText() const override;
    void showMessage(const std::string& text) override;

    // SaveHost
    std::optional<std::string> pictureFolderOfBox() const override;
    void refreshSavedList() override;

    // ExtractionOutput
    void extractionScrolling() override;
    void extractionStarted(extract::DocKind kind, int steps) override;
    void extractionStepped() override;
    void extractionFinished(const extract::ExtractionResult& result) override;
    void extractionFailed(const extract::ExtractionFailure& failure) override;

    MainWindowServices m_services;
    extract::PageLists& m_lists;
    report::ResourceWindow& m_resourceWindow;
    std::unique_ptr<platform::IniFile> m_settingsFile;
    std::string m_curPicName;

    extras::BannerStrip* m_banner = nullptr;
    extras::HelpWindow* m_help = nullptr;
    extras::AboutWindow* m_about = nullptr;
    QFrame* m_headerBand = nullptr;
    PictureFolderBar* m_pictureFolder = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_aboutButton = nullptr;
    QLineEdit* m_addressBox = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_leftColumn = nullptr;
    KindListBox* m_kindList = nullptr;
    QCheckBox* m_scrollFirst = nullptr; // "滚动加载全部": scroll the page to its end first
    library::LibraryPane* m_library = nullptr;
    QWidget* m_browserPane = nullptr;
    browser::PageView* m_browser = nullptr;
    QListWidget* m_frameList = nullptr;
    QPlainTextEdit* m_textPane = nullptr;
    QLabel* m_statusLine = nullptr;
    QProgressBar* m_progressBar = nullptr;
    OpenPagesPicker* m_picker = nullptr;
    std::unique_ptr<BrowserLogins> m_browserLogins;
    BrowserLoginsUse m_browserLoginsUse = BrowserLoginsUse::Ask;

    // Built once the browser exists. Declared last, so the extractor ends (and waits for its
    // worker) before anything it uses goes.
    std::unique_ptr<extract::Extractor> m_extractor;
    std::unique_ptr<extract::Dispatcher> m_dispatcher;
};

} // namespace pg::app
