#pragma once

// Asks for the name of a new folder. Made once and reused: it opens with the name of its last
// use. Its close box counts as a cancel.

#include <QDialog>
#include <string>

class QLineEdit;

namespace pg::platform {
class MessageBoxes;
}

namespace pg::dialogs {

class NewFolderDialog : public QDialog {
    Q_OBJECT
public:
    NewFolderDialog(platform::MessageBoxes& messages, QWidget* parent = nullptr);

    // Set by a confirmation with an acceptable name, cleared by every other way out.
    bool Confirmed = false;
    // The name as the last confirmation attempt stored it.
    std::string FolderName;

    void onConfirmClicked();
    void onCloseClicked();

protected:
    void reject() override; // the close box and Escape

private:
    platform::MessageBoxes& m_messages;
    QLineEdit* m_name;
};

} // namespace pg::dialogs
