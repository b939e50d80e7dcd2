/*
 * Shows a dialog with a folder tree and hands the outcome to a callback stored for that one
 * showing. choose() stores the callback and opens the window; chooseForSaveAll() builds on it,
 * filling the naming box and wrapping the caller's callback in one that adds the naming choices. A
 * confirmation checks the selection, and the template when the naming box is shown, then writes
 * SelectedPath and accepts. Accepting and rejecting both end in done(), which fires the callback.
 * The model is built on first use and kept, so a selection carries over to the next showing.
 */
#include "dialogs/folder_chooser.h"

#include "dialogs/folder_rules.h"
#include "dialogs/new_folder_dialog.h"
#include "platform/message_boxes.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

namespace pg::dialogs {

FolderChooser::FolderChooser(platform::MessageBoxes& messages, NewFolderDialog& newFolder,
                             QWidget* parent)
    : QDialog(parent), m_messages(messages), m_newFolder(newFolder), m_tree(new QTreeView(this)),
      m_naming(new SaveNamingBox(this)) {
    setObjectName("TFrmDirSelect");
    setWindowTitle(QString::fromUtf8(kFolderChooserCaption));
    setModal(true);
    resize(421, 363);

    m_tree->setObjectName("ShellTreeView1");
    m_tree->header()->hide();
    m_tree->setIndentation(19);
    // A double click confirms, so it must not expand the folder as well.
    m_tree->setExpandsOnDoubleClick(false);
    connect(m_tree, &QTreeView::doubleClicked, this, [this] { onConfirmClicked(); });

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_tree, 1);
    column->addWidget(m_naming);
    m_naming->hide();
    auto* strip = new QWidget(this);
    strip->setFixedHeight(36);
    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(4, 2, 4, 2);
    auto* add = new QPushButton(QString::fromUtf8("新建文件夹"), strip);
    add->setObjectName("BtnAddPath");
    add->setToolTip(QString::fromUtf8("新建文件夹"));
    auto* confirm = new QPushButton(QString::fromUtf8("确定"), strip);
    confirm->setObjectName("BtnConfirm");
    auto* cancel = new QPushButton(QString::fromUtf8("取消"), strip);
    cancel->setObjectName("BtnCancel");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the template
    // field would then click one of them.
    for (auto* button : {add, confirm, cancel})
        button->setAutoDefault(false);
    buttons->addWidget(add);
    buttons->addStretch(1);
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    column->addWidget(strip);
    connect(add, &QPushButton::clicked, this, [this] { onAddFolderClicked(); });
    connect(confirm, &QPushButton::clicked, this, [this] { onConfirmClicked(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The folder tree is read when the chooser is first used, not while the program starts: the
// model starts watching the file system as soon as it has a root.
void FolderChooser::ensureModel() {
    if (m_model)
        return;
    m_model = new QFileSystemModel(this);
    // Folders only, from the root of the file system: the home folder, mounted drives and
    // every other folder the user can write to are all below it.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QStringLiteral("/"));
    m_tree->setModel(m_model);
    // An empty path gives an invalid index, which makes the view show the model's top level: "/"
    // itself is a row that can be selected, not a hidden parent.
    m_tree->setRootIndex(m_model->index(QString()));
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
}

void FolderChooser::choose(const std::string& preset,
                           std::function<void(std::optional<std::string>)> done) {
    ensureModel();
    // Replaces the callback of an earlier showing; done() empties it again when this one ends.
    m_done = std::move(done);
    // Save-all-as may have left the box shown, and onConfirmClicked() demands a readable template
    // whenever it is.
    m_naming->hide();
    std::error_code ec;
    // With the error_code overload a missing or unreadable preset counts as "not a folder" instead
    // of throwing.
    if (!preset.empty() && std::filesystem::is_directory(preset, ec))
        selectFolder(preset);
    open();
}

void FolderChooser::chooseForSaveAll(const std::string& preset, const std::string& templateText,
                                     bool folderPerPage, SaveNamingBox::Preview preview,
                                     std::function<void(std::optional<SaveAllChoice>)> done) {
    m_naming->set(templateText, folderPerPage, std::move(preview));
    choose(preset, [this, done = std::move(done)](std::optional<std::string> folder) {
        if (!folder)
            return done(std::nullopt);
        // The template was read when the chooser was confirmed.
        done(SaveAllChoice{*folder, m_naming->nameTemplate().value_or(core::NameTemplate()),
                           m_naming->folderPerPage()});
    });
    // Has to follow choose(), which hides the box. open() returns at once, so this still happens
    // before the user can act.
    m_naming->show();
    // Grows the window and never shrinks it: a height of 363 becomes 480, one of 600 stays.
    resize(width(), std::max(height(), 480));
}

std::string FolderChooser::selectedFolder() const {
    const QModelIndex index = m_tree->currentIndex();
    return index.isValid() && m_model ? m_model->filePath(index).toStdString() : std::string();
}

bool FolderChooser::selectFolder(const std::string& folder) {
    ensureModel();
    // cleanPath() drops doubled and trailing slashes and resolves dots: "/a//b/../c/" is looked up
    // as "/a/c".
    const QModelIndex index = m_model->index(QDir::cleanPath(QString::fromStdString(folder)));
    if (!index.isValid())
        return false;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    return true;
}

void FolderChooser::onConfirmClicked() {
    const auto folder = ConfirmedFolder(selectedFolder());
    if (!folder) {
        m_messages.showMessage(kChooseAPathMessage);
        return; // the chooser stays open
    }
    // isVisibleTo() asks whether the box would show with the dialog, so a box hidden by choose()
    // is left out of the check.
    if (m_naming->isVisibleTo(this) && !m_naming->nameTemplate()) {
        m_messages.showMessage(kBadTemplateMessage);
        return;
    }
    // Stored before accept(), because accept() runs done(), which passes this value to the
    // callback.
    SelectedPath = *folder;
    accept();
}

void FolderChooser::onAddFolderClicked() {
    const std::string selected = selectedFolder();
    // The new-folder dialog is shared and reused. Dropping earlier connections to this chooser
    // keeps one finish from running several handlers, each with the selection of its own click.
    m_newFolder.disconnect(this);
    connect(&m_newFolder, &QDialog::finished, this, [this, selected] {
        m_newFolder.disconnect(this);
        if (!m_newFolder.Confirmed)
            return;
        const auto path = NewFolderPath(selected, m_newFolder.FolderName);
        if (!path)
            return; // no folder selected: nothing is created
        std::error_code ec;
        // Makes the missing levels too: "a/b" under "/home" creates "/home/a" and "/home/a/b". A
        // folder that already exists is no error and is simply selected.
        std::filesystem::create_directories(*path, ec);
        if (!ec)
            selectFolder(*path);
    });
    m_newFolder.open();
}

void FolderChooser::done(int result) {
    QDialog::done(result);
    if (!m_done)
        return;
    // Moved out and cleared before the call, so the callback may open the chooser again: the new
    // m_done it sets is not wiped afterwards, and no callback runs twice.
    auto callback = std::move(m_done);
    m_done = nullptr;
    if (result == QDialog::Accepted)
        callback(SelectedPath);
    else
        callback(std::nullopt);
}

} // namespace pg::dialogs
