#pragma once

// The picture-folder bar: the path box and its open and choose buttons, and the checks behind
// them. The folder named is made when something is saved into it; leaving the box refreshes
// the saved-file list. The main window places the three controls in its header band.

#include <QObject>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;
class QWidget;

namespace pg::dialogs {
class FolderChooser;
}
namespace pg::platform {
class DesktopOpener;
}

namespace pg::app {

inline constexpr const char* kPicPathHint = "图片列表为此路径下的图片";

struct PictureFolderBarServices {
    std::string settingsFolder; // a relative folder is below it
    platform::DesktopOpener* opener = nullptr;
    dialogs::FolderChooser* folderChooser = nullptr;
    std::function<void(const std::string& text)> showMessage;
    std::function<void(const std::string& text)> showHint; // the status line
    std::function<void()> refreshSavedList;
};

class PictureFolderBar : public QObject {
public:
    PictureFolderBar(PictureFolderBarServices services, QWidget* parent);

    QLineEdit* box() const { return m_box; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* chooseButton() const { return m_choose; }

    std::string text() const;
    void setText(const std::string& text);
    // The folder the box names, as it stands (not created); nothing when it names none.
    std::optional<std::string> folderOfBox() const;
    // The folder the box names, made when missing; empty (the hint says why, and the box has
    // the keyboard) when it names none.
    std::string ensureFolder();
    // Opens the folder on the desktop.
    void openFolder();
    // Lets the user choose another folder.
    void chooseFolder();

private:
    void boxLeft();

    PictureFolderBarServices m_services;
    QLineEdit* m_box;
    QPushButton* m_open;
    QPushButton* m_choose;
};

} // namespace pg::app
