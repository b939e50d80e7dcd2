#pragma once

// The three ways the report window saves, without the window: a click in a report, save-all
// and save-all-as. They decide what is saved, where and how it is asked for, and tell a view
// what to show once it is done. Runs on the owner's thread; the downloads run on the Saver's.

#include "extract/page_lists.h"
#include "save/saver.h"
#include "save/saving_rules.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pg::save {

inline constexpr const char* kSavedToHint = "已保存到";
// A click save whose file is already in the folder, under this or another name.
inline constexpr const char* kSameFileHint = "文件夹里已有相同的文件：";
// A click save whose bytes are not what the report listed them as; nothing is kept.
inline constexpr const char* kNotPictureMessage = "这不是图片，未保存";
inline constexpr const char* kNotFlashMessage = "这不是Flash，未保存";
inline constexpr const char* kSaveFailedHint = "保存失败：";

// What the flows show: the window's hint line, message box, progress bar and saved-file list.
class SaveFlowView {
public:
    virtual ~SaveFlowView() = default;
    virtual void showHint(const std::string& text) = 0;
    virtual void showMessage(const std::string& text) = 0;
    virtual void showDownloadProgress(long long done, long long total) = 0;
    virtual void refreshSavedList() = 0;
    // A line for the log: why an item was not saved.
    virtual void log(const std::string& line, bool warning) = 0;
};

// A click in a report, as the report hands it over.
struct ClickedItem {
    std::string tagName;
    std::string href;
    std::string src;
};

// Where and how a save-all saves.
struct SaveAllTarget {
    std::string folder;
    bool pictures = false; // the picture list, or the Flash list
    platform::PageReach reach;
    long long maxBytes = platform::FetchPolicy::kDefaultMaxSaveBytes;
    // The items to save, when the user's filters chose some of the list; the whole list
    // otherwise. `notChosen` of the list were left out, and the hint says so.
    std::optional<std::vector<std::string>> chosen;
    size_t notChosen = 0;
    // How the saved files are named, and whether the page's items go into a subfolder.
    core::NameTemplate names;
    FolderScheme folders = FolderScheme::None;
    core::PageNaming page; // the page shown, for its title and host
};

// The folder a save-all of the target writes into: its folder, or the page's subfolder of it.
std::string SaveAllFolder(const SaveAllTarget& target);

class SaveFlows {
public:
    // `lists` are the extraction's, which are saved; they outlive the flows.
    SaveFlows(SaverServices services, const extract::PageLists* lists, SaveFlowView& view);

    // The report of the list `kind` is on show, for a page that reaches as far as `reach`.
    void reportShown(extract::ListKind kind, platform::PageReach reach);
    // While an extraction runs, the report on show is on its way out: nothing of it is saved.
    void setExtracting(bool extracting) { m_extracting = extracting; }
    bool extracting() const { return m_extracting; }

    // Saves the clicked item when the report's list holds it, into the folder `folderOfBox`
    // gives (none: the hint says the save failed). Returns the folder saved into.
    std::optional<std::string>
    saveClicked(const ClickedItem& click,
                const std::function<std::optional<std::string>()>& folderOfBox, long long maxBytes);
    // Saves the whole list into the target's folder, refreshes the saved-file list and then
    // runs `then`.
    void saveAll(const SaveAllTarget& target, std::function<void()> then = {});
    // The items a save-all of the target saves.
    std::vector<std::string> itemsOf(const SaveAllTarget& target) const;
    // Where under the target's folder its first item goes ("Gallery/Gallery-001.png"), as a
    // preview; nothing when there is no item or it gets no name.
    std::optional<std::string> firstSavedPath(const SaveAllTarget& target) const;
    // Whether saves are under way or waiting.
    bool saving() const { return m_saver.pending() > 0; }

private:
    void saveAddress(const std::string& address, const std::string& folder, long long maxBytes);

    const extract::PageLists* m_lists;
    SaveFlowView& m_view;
    std::optional<extract::ListKind> m_reportList;
    platform::PageReach m_reportReach;
    bool m_extracting = false;
    Saver m_saver; // last: it ends, and stops reporting, first
};

} // namespace pg::save
