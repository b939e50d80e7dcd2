#pragma once

// The resource window: the report of the last picture, Flash or other-resource extraction in
// its own browser view, with the save buttons, a help link, a progress bar and a hint line.
// Closing it only hides it.

#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace pg::browser {
class ReportView;
}
namespace pg::platform {
class DesktopOpener;
}

namespace pg::save {

inline constexpr const char* kResourceWindowCaption = "资源提取";
inline constexpr const char* kOpenHelpText =
    "温馨提示：为了尽量的提取更多图片，软件可能会提取已不存在的图片，单击查看详情。";

class ResourceWindow : public QWidget {
    Q_OBJECT
public:
    ResourceWindow(platform::DesktopOpener& opener, std::string faqPageUrl,
                   QWidget* parent = nullptr);

    browser::ReportView& reportView() { return *m_report; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* hintLabel() const { return m_hint; }

    // The folder the current save writes into.
    std::string SaveFolder;
    // Which list save-all saves: the pictures (true) or the Flash movies (false). Set by the
    // picture and Flash kinds when they start.
    bool SaveAllPictures = false;

    // Shows the window without making it modal, bringing it to the front.
    void showAndRaise();
    void onCloseClicked();
    void onHelpTipClicked();

    // The progress bar: from zero towards `steps`, one step, full.
    void startProgress(int steps);
    void stepProgress();
    void finishProgress();

    // Shows a report. Local pictures show only in the report of a local page.
    void showReport(const std::string& report, bool allowLocalPictures);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::DesktopOpener& m_opener;
    std::string m_faqPageUrl;
    browser::ReportView* m_report;
    QPushButton* m_saveAll;
    QPushButton* m_saveAllAs;
    QPushButton* m_close;
    QLabel* m_openHelp;
    QProgressBar* m_progress;
    QLabel* m_hint;
};

} // namespace pg::save
