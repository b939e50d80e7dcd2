/*
 * Builds the path box and its two buttons and ties their signals to handlers that run inside
 * Guarded. The box's text is the only record of the folder: it is resolved anew at each use, so no
 * path is cached here. Opening goes through ensureFolder, which may create the folder, while
 * choosing only resolves it and writes the answer back into the box.
 */
#include "app/picture_folder_bar.h"

#include "app/handler_guard.h"
#include "core/text.h"
#include "dialogs/folder_chooser.h"
#include "library/saved_files.h"
#include "platform/file_io.h"
#include "platform/shell_launch.h"

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

namespace pg::app {

PictureFolderBar::PictureFolderBar(PictureFolderBarServices services, QWidget* parent)
    : QObject(parent), m_services(std::move(services)) {
    m_open = new QPushButton(QString::fromUtf8("打开目录"), parent);
    m_open->setObjectName("BtnOpenCurPath");
    m_choose = new QPushButton(QString::fromUtf8("选择目录"), parent);
    m_choose->setObjectName("BtnSelectPath");
    m_box = new QLineEdit(parent);
    m_box->setObjectName("EdtPicPath");
    m_box->setToolTip(QString::fromUtf8(kPicPathHint));
    // Qt emits editingFinished on Return as well as on loss of focus, but not for setText, so
    // boxLeft can rewrite the box without setting itself off again.
    connect(m_box, &QLineEdit::editingFinished, this,
            [this] { Guarded("onPicFolderBoxLeft", [this] { boxLeft(); }); });
    connect(m_open, &QPushButton::clicked, this,
            [this] { Guarded("openPictureFolder", [this] { openFolder(); }); });
    connect(m_choose, &QPushButton::clicked, this,
            [this] { Guarded("choosePictureFolder", [this] { chooseFolder(); }); });
}

std::string PictureFolderBar::text() const {
    return m_box->text().toStdString();
}

void PictureFolderBar::setText(const std::string& text) {
    m_box->setText(QString::fromStdString(text));
}

std::optional<std::string> PictureFolderBar::folderOfBox() const {
    return library::PictureFolderOf(text(), m_services.settingsFolder);
}

std::string PictureFolderBar::ensureFolder() {
    const auto folder = folderOfBox();
    if (!folder) {
        m_services.showHint(library::kBadFolderHint);
        m_box->setFocus();
        return {};
    }
    return platform::EnsureFolder(*folder);
}

void PictureFolderBar::boxLeft() {
    // Trimmed first, so a box of blanks counts as empty and brings the message, with no refresh.
    setText(core::Trim(text()));
    if (m_box->text().isEmpty()) {
        m_services.showMessage(library::kEnterPathMessage);
        return;
    }
    m_services.refreshSavedList();
}

void PictureFolderBar::openFolder() {
    const std::string folder = ensureFolder();
    if (folder.empty())
        return; // the hint says why
    std::error_code ec;
    // The error_code overload does not throw: a folder that cannot be examined gives false and
    // ends in the message too.
    if (std::filesystem::is_directory(folder, ec))
        platform::ShellOpen(*m_services.opener, folder);
    else
        m_services.showMessage(library::kNoSuchFolderMessage + folder);
}

void PictureFolderBar::chooseFolder() {
    if (!m_services.folderChooser)
        return;
    const auto current = folderOfBox();
    // A box that names no folder starts the chooser with an empty path, without the hint
    // ensureFolder would show.
    m_services.folderChooser->choose(current.value_or(""),
                                     [this](std::optional<std::string> chosen) {
                                         if (!chosen)
                                             return; // cancelled: the picture folder stays
                                         setText(*chosen);
                                         // setText raises no editingFinished, so the list is
                                         // refreshed here.
                                         m_services.refreshSavedList();
                                     });
}

} // namespace pg::app
