#pragma once

// The main window: the address box, the kind list, the browser and text panes. Its handlers
// are thin: they read controls, call the logic, and write controls.

#include "app/settings.h"
#include "extract/dispatcher.h"
#include "extras/site_pages.h"
#include "platform/http_client.h"

#include <QMainWindow>
#include <memory>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;

namespace pg::platform {
class BrowserPageSource;
class DesktopOpener;
class IniFile;
class MessageBoxes;
class QtWebView;
} // namespace pg::platform

namespace pg::app {

class KindListBox;

inline constexpr const char* kApplicationTitle = "Zelko采页通";
inline constexpr const char* kMainCaption = "Zelko采页通1.3";
inline constexpr const char* kBadAddressMessage = "此网页格式错误：";
inline constexpr const char* kPicPathHint = "图片列表为此路径下的图片";

// What the window needs from outside; tests hand in temporary folders and fakes.
struct MainWindowServices {
    std::string settingsPath; // the settings file
    std::string settingsFolder;
    std::string homeFolder;
    extras::SitePages site;
    platform::MessageBoxes* messages = nullptr;
    platform::DesktopOpener* opener = nullptr;
    platform::BrowserPageSource* browserPages = nullptr;
    platform::HttpClient* http = nullptr; // the program's own libcurl client when null
    platform::FetchPolicy fetchPolicy;    // timeouts of style-sheet and frame fetches
};

class TFrmWebpageAnalysis : public QMainWindow, private extract::ExtractionHost {
    Q_OBJECT
public:
    explicit TFrmWebpageAnalysis(MainWindowServices services, QWidget* parent = nullptr);
    ~TFrmWebpageAnalysis() override;

    void SwitchPane(bool browserPane) override;
    void OpenWebpage();
    void ShowBrowserPages();
    void PickBrowserPage();
    void ExtractFormWebpage();
    void LBDocTypeClick();
    void Image25Click();
    void SpeedButton9Click();

    bool ExtractPending() const { return m_dispatcher.ExtractPending(); }
    bool ExtractionRunning() const { return m_dispatcher.Running(); }
    platform::QtWebView& WebBrowser1() { return *m_browser; }
    const std::string& DefaultSavePath() const { return m_defaultSavePath; }
    const std::string& CurPicName() const { return m_curPicName; }

signals:
    // The window was closed; the program ends.
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void WireEvents();
    void FormCreate();
    void FormResize();
    void FormDestroy();
    void LoadSettings();
    void SaveSettings();
    void PlaceBrowser();
    void EdtURLKeyDown(int key);
    void EdtURLChange();
    void BrowserListKeyDown(int key);
    void WebBrowser1ProgressChange(int progress, int maximum);
    void WebBrowser1DocumentComplete();

    // ExtractionHost
    int SelectedKind() const override;
    void ClearMessage() override;
    void SetMessageText(const std::string& text) override;
    void HideBrowserPages() override;
    std::string AddressBoxText() const override;
    platform::WebView& Browser() override;
    void ShowMessage(const std::string& text) override;
    void ShowPreview() override;
    void StartProgress(int steps) override;
    void StepProgress() override;
    void FinishProgress() override;
    void ShowReport(const std::string& report, bool pageIsLocal) override;
    std::string PictureFolder() override;
    void RefreshSavedList() override;
    platform::HttpClient& Http() override;
    void ProcessEvents() override;

    MainWindowServices m_services;
    platform::CurlHttpClient m_ownHttp;
    std::unique_ptr<platform::IniFile> m_settingsFile;
    std::string m_defaultSavePath;
    std::string m_curPicName;
    extract::Dispatcher m_dispatcher;

    QFrame* m_sbAvert = nullptr;
    QFrame* m_sbPicName = nullptr;
    QPushButton* m_btnOpenCurPath = nullptr;
    QPushButton* m_btnSelectPath = nullptr;
    QLineEdit* m_edtPicPath = nullptr;
    QPushButton* m_btnHelp = nullptr;
    QPushButton* m_btnAboutUs = nullptr;
    QLineEdit* m_edtUrl = nullptr;
    QPushButton* m_btnOpenWebpage = nullptr;
    QPushButton* m_speedButton9 = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_sbLeft = nullptr;
    KindListBox* m_lbDocType = nullptr;
    QListWidget* m_bitmapListBox = nullptr;
    QWidget* m_pnlCenter = nullptr;
    QWidget* m_pnlMain = nullptr;
    platform::QtWebView* m_browser = nullptr;
    QListWidget* m_lbFrames = nullptr;
    QPlainTextEdit* m_mmMessage = nullptr;
    QLabel* m_lblHint = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QFrame* m_pnlBrowserPages = nullptr;
    QListWidget* m_browserList = nullptr;
};

} // namespace pg::app
