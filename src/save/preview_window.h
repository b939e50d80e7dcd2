#pragma once

// The resource window: the report of the last picture, Flash or other-resource extraction in
// its own browser view, with the save buttons, a help link, a progress bar and a hint line.
// Closing it only hides it.

#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pg::platform {
class DesktopOpener;
class QtWebView;
} // namespace pg::platform

namespace pg::save {

inline constexpr const char* kPreviewCaption = "资源提取";
inline constexpr const char* kOpenHelpText =
    "温馨提示：为了尽量的提取更多图片，软件可能会提取已不存在的图片，单击查看详情。";

class TFrmPreview : public QWidget {
    Q_OBJECT
public:
    TFrmPreview(platform::DesktopOpener& opener, std::string faqPageUrl, QWidget* parent = nullptr);

    platform::QtWebView& WebBrowser1() { return *m_browser; }
    QProgressBar* ProgressBar1() const { return m_progress; }
    QLabel* PnlHint() const { return m_hint; }

    // The folder the current save writes into.
    std::string SaveFolder;

    void BtnCloseClick();
    void LblOpenHelpClick();

    // Shows a report as the view's document. Local pictures show only in the report of a
    // local page.
    void ShowReportText(const std::string& report, bool allowLocalPictures);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class ReportRequestGuard* m_guard;
    platform::DesktopOpener& m_opener;
    std::string m_faqPageUrl;
    platform::QtWebView* m_browser;
    QPushButton* m_saveAll;
    QPushButton* m_saveAllAs;
    QPushButton* m_close;
    QLabel* m_openHelp;
    QProgressBar* m_progress;
    QLabel* m_hint;
};

// The program's resource window, created at start-up.
extern TFrmPreview* FrmPreview;

// Shows the resource window without making it modal, bringing it to the front.
void ShowPreview();

} // namespace pg::save
