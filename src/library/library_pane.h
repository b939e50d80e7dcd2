#pragma once

// The main window's left pane below the kind list: the saved-file list under its title, and
// the preview under the list. The preview follows the current file, by mouse or keyboard; a
// click also hands a file that is no picture to the desktop. A double click (or a click on the
// preview, or "打开文件") opens, the Delete key (or "删除文件") deletes the selected files.

#include "core/clock.h"
#include "core/latest_only.h"
#include "library/preview_decoding.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;

namespace pg::platform {
class DesktopOpener;
class MessageBoxes;
} // namespace pg::platform

namespace pg::platform {
class FileTrash;
}

namespace pg::library {

// What the pane needs of the main window and the desktop.
struct LibraryServices {
    // The picture folder the path box names, as it stands (not created); nothing when blank.
    std::function<std::optional<std::string>()> folder;
    // The picture folder, created when missing; empty (and the hint shown) when there is none.
    std::function<std::string()> pictureFolder;
    std::function<void(const std::string&)> showHint; // the status line
    // Clears the status line when it still says this.
    std::function<void(const std::string&)> clearHint;
    std::function<void(const std::string&)> navigate; // the main browser
    std::function<void()> hidePicker;
    std::function<void()> openFolder; // as the "打开所在文件夹" button
    platform::MessageBoxes* messages = nullptr;
    platform::DesktopOpener* opener = nullptr;
    platform::FileTrash* trash = nullptr;
    const core::Clock* clock = &core::Clock::system(); // tells double clicks apart
};

class LibraryPane : public QWidget {
    Q_OBJECT
public:
    LibraryPane(LibraryServices services, QWidget* parent = nullptr);

    // Refills the list from the picture folder; the file named `curPicName`, when listed, is
    // the current item (focused, not selected).
    void refresh(const std::string& curPicName);
    // The same, with the folder read off the window's thread, for the program's start: the
    // list fills in once the folder is read, unless refresh() came first.
    void refreshSoon(const std::string& curPicName);
    // Decodes the current file off the window's thread and shows it when it is ready, as a
    // click does; emits previewSettled() then, whatever the file turned out to be.
    void previewCurrent();
    void openCurrent();
    // Opens the page the current file came from in the window's browser, when it names one.
    void openSourcePage();
    // Sends the selected files to the trash; the file after them becomes the current one.
    void deleteSelected();

signals:
    // A preview's decode has ended and what it found is shown.
    void previewSettled();
    // refreshSoon() has filled the list.
    void listFilled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<std::string> currentPath() const;
    // The page the current file came from, as the file keeps it; empty when it keeps none.
    std::string sourcePage() const;
    void fill(const std::vector<std::string>& names);
    void currentChanged();
    void itemClicked();
    // Starts the preview of `path`; `byClick`, what a click does with it follows once decoded.
    void startPreview(const std::string& path, bool byClick);
    void showPreview(const std::string& path, PreviewOutcome& outcome);
    // What a click does beyond the preview: a damaged JPEG goes to the browser, a file that is
    // no picture to the desktop.
    void actOnClick();
    void showScaled();
    void clearPreview();
    void selectRowAfterDelete(int row);
    void hint(const std::string& text);
    // A file that is no picture goes to the desktop on a click, and the double click it may be
    // part of asks again: each click of one double click hands it over once at the most.
    struct HandOff {
        std::string path;
        std::int64_t atMs = 0;
    };
    bool handedOverJustNow(const HandOff& handOff, const std::string& path) const;
    void handOver(HandOff& record, const std::string& path);

    // The file the preview is of, and what its decode found once it ended.
    struct Previewed {
        std::string path;
        bool settled = false;
        bool clicked = false; // a click on it is to be acted on once it settles
        PreviewOutcome::Kind kind = PreviewOutcome::Kind::NoPicture;
    };

    LibraryServices m_services;
    QListWidget* m_list;
    QMenu* m_menu;
    QAction* m_openSource;
    QWidget* m_previewPane;
    QScrollArea* m_scroll;
    QLabel* m_picture;
    int m_curPicIndex = 0;
    std::string m_curPicName;
    Previewed m_previewed;
    QImage m_previewPicture;      // scaled again to the pane when it resizes
    std::string m_shownHint;      // what the preview last put in the status line
    bool m_filling = false;       // the list is being refilled: its current item is not the hand's
    HandOff m_clickHandOff;       // by a click's preview of a file that is no picture
    HandOff m_doubleClickHandOff; // by a double click
    core::LatestOnly m_listing;   // these two last: their threads end before the pane's parts go
    core::LatestOnly m_decoder;
};

} // namespace pg::library
