#include "library/library_pane.h"

#include "core/text.h"
#include "library/saved_files.h"
#include "platform/message_boxes.h"
#include "platform/qt_post.h"
#include "platform/shell_launch.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QStyleHints>
#include <QVBoxLayout>
#include <filesystem>

namespace pg::library {

namespace {

QLabel* Title(const char* text, const char* name, QWidget* parent) {
    auto* title = new QLabel(QString::fromUtf8(text), parent);
    title->setObjectName(name);
    title->setStyleSheet("font-weight: bold; color: #2B5F9E; padding: 2px;");
    return title;
}

} // namespace

LibraryPane::LibraryPane(LibraryServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_listing(platform::PostTo(this)),
      m_decoder(platform::PostTo(this)) {
    setObjectName("PnlLibrary");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(Title(kSavedListTitle, "ImgSavedTitle", this));

    m_list = new QListWidget(this);
    m_list->setObjectName("BitmapListBox");
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setToolTip(QString::fromUtf8("鼠标右键有更多功能"));
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName("PmSavedRES");
    connect(m_menu->addAction(QString::fromUtf8("打开文件")), &QAction::triggered, this,
            [this] { openCurrent(); });
    connect(m_menu->addAction(QString::fromUtf8("打开文件夹")), &QAction::triggered, this,
            [this] { m_services.openFolder(); });
    connect(m_menu->addAction(QString::fromUtf8("删除文件")), &QAction::triggered, this,
            [this] { deleteSelected(); });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_list->viewport()->mapToGlobal(at)); });
    connect(m_list, &QListWidget::itemClicked, this, [this] { previewCurrent(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { openCurrent(); });

    m_previewPane = new QWidget(this);
    m_previewPane->setObjectName("PnlImgPreview");
    m_previewPane->setFixedHeight(136);
    auto* previewColumn = new QVBoxLayout(m_previewPane);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(0);
    previewColumn->addWidget(Title(kPreviewTitle, "ImgPreviewTitle", m_previewPane));
    m_scroll = new QScrollArea(m_previewPane);
    m_scroll->setObjectName("ScrollBox1");
    m_picture = new QLabel;
    m_picture->setObjectName("ImgPreview");
    m_picture->setToolTip(QString::fromUtf8("鼠标点击可打开本图片"));
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->installEventFilter(this);
    m_picture->hide();
    m_scroll->setWidget(m_picture);
    m_scroll->setWidgetResizable(false);
    previewColumn->addWidget(m_scroll, 1);
    m_previewPane->hide();
    column->addWidget(m_previewPane);
}

bool LibraryPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteSelected();
        return true;
    }
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
        openCurrent();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LibraryPane::refresh(const std::string& curPicName) {
    m_listing.supersede();
    m_curPicName = curPicName;
    const std::string folder = m_services.pictureFolder();
    if (folder.empty())
        return fill({});
    RemoveStaleTemporaryFiles(folder);
    fill(SavedFileNames(folder));
}

void LibraryPane::refreshSoon(const std::string& curPicName) {
    m_curPicName = curPicName;
    const std::string folder = m_services.pictureFolder();
    m_listing.run<std::vector<std::string>>(
        [folder](std::stop_token) {
            if (folder.empty())
                return std::vector<std::string>();
            RemoveStaleTemporaryFiles(folder);
            return SavedFileNames(folder);
        },
        [this](std::vector<std::string>& names) {
            fill(names);
            emit listFilled();
        });
}

void LibraryPane::fill(const std::vector<std::string>& names) {
    m_list->clear();
    const std::string wanted = std::filesystem::path(m_curPicName).filename().string();
    QStringList items;
    items.reserve(static_cast<qsizetype>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        items << QString::fromStdString(names[i]);
        if (!wanted.empty() && names[i] == wanted)
            m_curPicIndex = static_cast<int>(i);
    }
    m_list->addItems(items); // at once: one layout pass, not one an item
    if (m_curPicIndex < m_list->count())
        m_list->setCurrentRow(m_curPicIndex, QItemSelectionModel::NoUpdate);
}

std::optional<std::string> LibraryPane::currentPath() const {
    const QListWidgetItem* item = m_list->currentItem();
    const auto folder = m_services.folder();
    if (!item || !folder)
        return std::nullopt;
    return SavedFilePath(*folder, item->text().toStdString());
}

void LibraryPane::previewCurrent() {
    m_services.hidePicker();
    const auto path = currentPath();
    if (!path)
        return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) {
        m_previewPane->hide();
        return;
    }
    m_services.showHint(core::ReplaceAll(kCurrentFileHint, "%s", *path));
    m_decoder.run<PreviewOutcome>(
        [path = *path](std::stop_token stop) { return DecodePreview(path, stop); },
        [this, path = *path](PreviewOutcome& outcome) {
            showPreview(path, outcome);
            emit previewSettled();
        });
}

void LibraryPane::showPreview(const std::string& path, PreviewOutcome& outcome) {
    switch (outcome.kind) {
    case PreviewOutcome::Kind::Picture:
        m_picture->setPixmap(QPixmap::fromImage(std::move(outcome.picture)));
        m_picture->resize(m_picture->pixmap().size()); // natural size; the box scrolls it
        m_picture->show();
        m_previewPane->show();
        break;
    case PreviewOutcome::Kind::TooLarge:
        m_picture->hide();
        m_previewPane->hide();
        m_services.showHint(TooLargeHint(outcome));
        break;
    case PreviewOutcome::Kind::Failed:
        m_picture->hide();
        m_previewPane->hide();
        m_services.showHint(kPreviewFailedHint);
        break;
    case PreviewOutcome::Kind::DamagedJpeg:
        // Whatever the file is, the browser may be able to show it.
        m_picture->hide();
        m_services.navigate(path);
        m_previewPane->show();
        break;
    case PreviewOutcome::Kind::NoPicture:
        // No picture this program can read: the desktop's own application shows it.
        m_picture->hide();
        m_previewPane->hide();
        if (!handedOverJustNow(m_clickHandOff, path) &&
            !handedOverJustNow(m_doubleClickHandOff, path))
            handOver(m_clickHandOff, path);
        break;
    }
}

void LibraryPane::openCurrent() {
    const auto path = currentPath();
    if (path && !handedOverJustNow(m_clickHandOff, *path))
        handOver(m_doubleClickHandOff, *path);
}

bool LibraryPane::handedOverJustNow(const HandOff& handOff, const std::string& path) const {
    // A double click's clicks, and the preview the first one starts, fall within this.
    const int window = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1000;
    return handOff.path == path && m_services.clock->nowMs() - handOff.atMs < window;
}

void LibraryPane::handOver(HandOff& record, const std::string& path) {
    record = {path, m_services.clock->nowMs()};
    platform::ShellOpen(*m_services.opener, path);
}

void LibraryPane::deleteSelected() {
    std::vector<std::string> entries;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected())
            entries.push_back(m_list->item(row)->text().toStdString());
    }
    if (entries.empty()) {
        m_services.messages->showMessage(kSelectFilesMessage);
        m_list->setFocus();
        return;
    }
    const auto folder = m_services.folder();
    if (!folder)
        return;
    const auto refused = TrashSavedFiles(*folder, entries, *m_services.trash);
    refresh(m_curPicName);
    if (refused.empty())
        return;
    // Nothing is removed for good unless the user says so, once for all of them.
    QPointer<LibraryPane> pane(this);
    m_services.messages->ask(RemoveForGoodQuestion(refused),
                             [pane, folder = *folder, refused](bool yes) {
                                 if (!yes || !pane)
                                     return;
                                 RemoveSavedFiles(folder, refused);
                                 pane->refresh(pane->m_curPicName);
                             });
}

} // namespace pg::library
