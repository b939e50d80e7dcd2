#pragma once

// Picks a folder from the tree of the file system, and can make a new folder inside the
// selected one on the way. One chooser serves the picture folder and save-all-as. It is shown
// modally but without a nested event loop: the caller hears of the result through `done`.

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
    std::function<void(std::optional<std::string>)> m_done;
};

} // namespace pg::dialogs
