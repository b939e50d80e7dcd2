#pragma once

// The resource window: the report of the last picture, Flash or other-resource extraction in
// its own browser view, with the save buttons, a help link, a progress bar and a hint line.
// Closing it only hides it; saves under way go on. The saving itself is the save flows'.
// While it is closed its report's renderer is let go, and the report loads again on show.

#include "details/picture_choice.h"
#include "details/probe_run.h"
#include "extract/extraction.h"
#include "extract/page_lists.h"
#include "platform/http_client.h"
#include "save/save_flows.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace pg::browser {
class ReportView;
struct ReportClick;
} // namespace pg::browser
namespace pg::dialogs {
class FolderChooser;
}
namespace pg::platform {
class DesktopOpener;
class MessageBoxes;
} // namespace pg::platform

namespace pg::report {

class PictureFilterBar;

inline constexpr const char* kResourceWindowCaption = "资源提取";
inline constexpr const char* kOpenHelpText =
    "温馨提示：为了尽量的提取更多图片，软件可能会提取已不存在的图片，单击查看详情。";
inline constexpr const char* kExtractingHint = "正在提取…";
// Before the details of the larger size a smaller one stands for.
inline constexpr const char* kLargerSizeMark = "大图";

// What the window asks of the main window when it saves.
class SaveHost {
public:
    virtual ~SaveHost() = default;
    // The folder the picture path box names, as it stands (not created); nothing when the box
    // names no usable folder.
    virtual std::optional<std::string> pictureFolderOfBox() const = 0;
    virtual void refreshSavedList() = 0;
};

struct ResourceWindowServices {
    platform::DesktopOpener* opener = nullptr;
    platform::MessageBoxes* messages = nullptr;
    platform::HttpClient* http = nullptr; // the program's one client, speaking as the browser
    platform::FetchPolicy fetchPolicy;    // limits of each download
    dialogs::FolderChooser* folderChooser = nullptr;
    const extract::PageLists* lists = nullptr; // the extraction's lists, which are saved
    std::string faqPageUrl;
};

class ResourceWindow : public QWidget, private save::SaveFlowView {
    Q_OBJECT
public:
    explicit ResourceWindow(ResourceWindowServices services, QWidget* parent = nullptr);
    // Ends the saves under way and waits for them.
    ~ResourceWindow() override;

    void setSaveHost(SaveHost* host) { m_host = host; }

    // The report's browser view, made when first needed: the program's start does not pay
    // for a browser view that shows nothing until the first extraction.
    browser::ReportView& reportView();
    PictureFilterBar& filterBar() { return *m_filterBar; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* hintLabel() const { return m_hint; }

    // The folder the current save writes into.
    const std::string& saveFolder() const { return m_saveFolder; }
    // Whether save-all saves the pictures (else the Flash movies): the list of the last
    // picture or Flash report shown.
    bool savesPictures() const { return m_saveAllPictures; }
    // The settings' "MaxSaveMiB" (as bytes: the largest file a save writes) and
    // "DefaultSavePath" (the folder of the last save-all-as).
    void setSaveSettings(long long maxSaveBytes, std::string defaultSavePath);
    const std::string& defaultSavePath() const { return m_defaultSavePath; }
    // "SaveAllNameTemplate" and "SaveAllFolderPerPage": how save-all-as names its files.
    void setSaveAllNaming(std::string templateText, bool folderPerPage);
    const std::string& saveAllNameTemplate() const { return m_saveAllNameTemplate; }
    bool saveAllFolderPerPage() const { return m_saveAllFolderPerPage; }

    // The picture filters; kept in the settings.
    details::PictureFilter pictureFilter() const;
    void setPictureFilter(const details::PictureFilter& filter);
    // What the probes found of the list on show so far, index by index.
    const std::vector<details::PictureDetails>& itemDetails() const { return m_details; }
    // Whether the probes of the list on show are still under way.
    bool probing() const { return m_probes.running(); }

    // Shows the window without making it modal, bringing it to the front.
    void showAndRaise();
    void onCloseClicked();
    void onHelpTipClicked();
    void onSaveAllClicked();
    void onSaveAllAsClicked();
    // A click in the report: saves the link's or picture's address when the report's list
    // holds it.
    void saveClickedItem(const browser::ReportClick& click);
    // Whether saves are under way or waiting.
    bool saving() const { return m_flows->saving(); }

    // An extraction with a report has begun: the bar counts its `steps`, the hint says so,
    // and nothing can be saved from the report shown until the new one is.
    void startProgress(int steps);
    // The extraction ended without a report: saving is possible again.
    void extractionEnded();
    // The progress bar: one step, full.
    void stepProgress();
    void finishProgress();

    // Shows the report of an extraction that has one, of the list its kind lists. Local
    // pictures show, and local files are saved, only in the report of a local page.
    void showReport(const extract::ExtractionResult& result);

private:
    void buildControls();
    // Probes the items of the list on show, filling in their details as they come.
    void startProbes();
    void detailsArrived(size_t index, const details::PictureDetails& found);
    // Writes the details that came since the last time into the report's cells.
    void flushDetails();
    // Writes every detail known into the report's cells, as after a new report loaded.
    void writeAllDetails();
    void writeDetails(const std::vector<size_t>& indexes);
    // Shows the picture report again as the filters choose.
    void showChosenPictures();
    details::PictureChoice choosePictures() const;
    // Saves the list save-all saves into the save folder, then runs `then`.
    // What save-all saves: the list on show, less what the filters leave out.
    save::SaveAllTarget saveAllTarget() const;
    void saveAllItems(save::SaveAllTarget target, std::function<void()> then);
    void openNewWindowLink(const std::string& address);

    // What the save flows show.
    void showHint(const std::string& text) override;
    void showMessage(const std::string& text) override;
    void showDownloadProgress(long long done, long long total) override;
    void refreshSavedList() override;
    void log(const std::string& line, bool warning) override;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    ResourceWindowServices m_services;
    SaveHost* m_host = nullptr;
    std::string m_saveFolder;
    bool m_saveAllPictures = false;
    long long m_maxSaveBytes = platform::FetchPolicy::kDefaultMaxSaveBytes;
    std::string m_defaultSavePath;
    std::string m_saveAllNameTemplate = "{name}{ext}";
    bool m_saveAllFolderPerPage = false;
    browser::ReportView* m_report = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPushButton* m_saveAll = nullptr;
    QPushButton* m_saveAllAs = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_openHelp = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_hint = nullptr;
    PictureFilterBar* m_filterBar = nullptr;
    QTimer* m_detailsTimer = nullptr;

    // The report on show: its list, the list's details, and which item each cell shows.
    // Its reach (local files only for a local page, this machine's own servers only for a page
    // on this machine) is also what its saves may fetch.
    std::optional<extract::ListKind> m_shownList;
    platform::PageReach m_shownReach;
    core::PageNaming m_shownPage; // the page of the picture or Flash report shown last
    std::vector<details::PictureDetails> m_details;
    std::vector<size_t> m_cells;   // the list index of each cell, in order
    std::vector<size_t> m_arrived; // list indexes whose details are not written yet
    details::ProbeRun m_probes;

    std::unique_ptr<save::SaveFlows> m_flows; // last: its saves end first
};

} // namespace pg::report
