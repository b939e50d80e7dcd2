/*
 * Asks for a folder name and leaves the answer in two public fields, which the opener reads when
 * the dialog has finished. A confirmation stores the trimmed text and closes the dialog if
 * AcceptedFolderName() takes it; otherwise a message appears and the dialog stays open. Cancelling
 * goes through reject(), so a success from an earlier use does not linger in Confirmed.
 */
#include "dialogs/new_folder_dialog.h"

#include "core/text.h"
#include "dialogs/folder_rules.h"
#include "platform/message_boxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pg::dialogs {

NewFolderDialog::NewFolderDialog(platform::MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), m_messages(messages) {
    setObjectName("TFormAddPath");
    setWindowTitle(QString::fromUtf8(kNewFolderCaption));
    setModal(true);
    resize(303, 146);
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QString::fromUtf8("文件夹名称"), this);
    label->setObjectName("Label1");
    m_name = new QLineEdit(this);
    m_name->setObjectName("EdtName");
    row->addWidget(label);
    row->addWidget(m_name, 1);
    column->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* confirm = new QPushButton(QString::fromUtf8("确定"), this);
    confirm->setObjectName("BtnConfirm");
    auto* close = new QPushButton(QString::fromUtf8("关闭"), this);
    close->setObjectName("BtnClose");
    // A line edit lets Enter travel on to the dialog, which would click an auto-default button on
    // top of the returnPressed connection below.
    close->setAutoDefault(false);
    confirm->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    buttons->addWidget(close);
    column->addLayout(buttons);
    connect(confirm, &QPushButton::clicked, this, [this] { onConfirmClicked(); });
    connect(close, &QPushButton::clicked, this, [this] { onCloseClicked(); });
    // Enter in the name box confirms, exactly as the button does.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { onConfirmClicked(); });
}

void NewFolderDialog::onConfirmClicked() {
    // Overwritten even when the name is then refused, so FolderName means something only together
    // with Confirmed.
    FolderName = core::Trim(m_name->text().toStdString());
    if (AcceptedFolderName(FolderName)) {
        // Set before accept(), which emits finished(): a handler of that signal reads the flag.
        Confirmed = true;
        accept();
        return;
    }
    Confirmed = false;
    m_messages.showMessage(kEnterAFolderMessage);
    m_name->setFocus();
}

void NewFolderDialog::onCloseClicked() {
    reject();
}

void NewFolderDialog::reject() {
    // Cleared before the base call for the same reason; FolderName keeps its text.
    Confirmed = false;
    QDialog::reject();
}

} // namespace pg::dialogs
