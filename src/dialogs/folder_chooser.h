#pragma once

// Picks a folder from the tree of the file system, and can make a new folder inside the
// selected one on the way. One chooser serves the picture folder and save-all-as. It is shown
// modally but without a nested event loop: the caller hears of the result through `done`.

#include "dialogs/save_naming_box.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QFileSystemModel;
class QTreeView;

namespace pg::platform {
class MessageBoxes;
}

namespace pg::dialogs {

class NewFolderDialog;

// What save-all-as was told: the folder and how to name what goes into it.
struct SaveAllChoice {
    std::string folder;
    core::NameTemplate names;
    bool folderPerPage = false;
};

class FolderChooser : public QDialog {
    Q_OBJECT
public:
    FolderChooser(platform::MessageBoxes& messages, NewFolderDialog& newFolder,
                  QWidget* parent = nullptr);

    // The folder confirmed last; empty until the first confirmation.
    std::string SelectedPath;

    // Shows the chooser, at `preset` when that folder exists (otherwise as its last use left
    // it). `done` gets the confirmed folder, or nothing when the chooser was cancelled or
    // closed: a cancel never hands back an older folder.
    void choose(const std::string& preset, std::function<void(std::optional<std::string>)> done);
    // The same with the naming choices of save-all-as under the tree, set as given; a
    // template that cannot be read keeps the chooser open.
    void chooseForSaveAll(const std::string& preset, const std::string& templateText,
                          bool folderPerPage, SaveNamingBox::Preview preview,
                          std::function<void(std::optional<SaveAllChoice>)> done);
    // The naming choices, shown only while save-all-as uses the chooser.
    SaveNamingBox& naming() { return *m_naming; }

    // The tree's selected folder, empty when none is; and selecting one.
    std::string selectedFolder() const;
    bool selectFolder(const std::string& folder);

    void onConfirmClicked();
    void onAddFolderClicked();

protected:
    void done(int result) override;

private:
    platform::MessageBoxes& m_messages;
    NewFolderDialog& m_newFolder;
    void ensureModel();

    QFileSystemModel* m_model = nullptr;
    QTreeView* m_tree;
    SaveNamingBox* m_naming;
    std::function<void(std::optional<std::string>)> m_done;
};

} // namespace pg::dialogs
