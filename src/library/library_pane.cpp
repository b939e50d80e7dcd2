/*
 * Lists the saved files and previews the current one. A change of the current item or a click
 * leads to startPreview, which decodes on m_decoder's thread; showPreview then puts up the result
 * and, if a click is waiting, actOnClick passes a file that cannot be shown here to the browser or
 * the desktop. m_previewed ties these steps together: which file, whether its decode has ended,
 * whether a click is to be acted on. m_filling keeps a refill of the list from looking like the
 * user's choice. Folder, status line, dialogs and trash are reached through m_services.
 */
#include "library/library_pane.h"

#include "library/saved_files.h"
#include "platform/desktop_opener.h"
#include "platform/message_boxes.h"
#include "platform/qt_post.h"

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
#include <algorithm>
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
    // Current and selected are separate here: opening and previewing use the current item,
    // deleting uses the selection.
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
    m_openSource = m_menu->addAction(QString::fromUtf8(kOpenSourcePageText));
    connect(m_openSource, &QAction::triggered, this, [this] { openSourcePage(); });
    // Only a file that names its page offers to open it.
    connect(m_menu, &QMenu::aboutToShow, this,
            [this] { m_openSource->setEnabled(!sourcePage().empty()); });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the signal's point is in viewport coordinates, so the viewport maps it,
    // not the list.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_list->viewport()->mapToGlobal(at)); });
    // A mouse press changes the current item before the release brings itemClicked, so
    // currentChanged runs ahead of itemClicked; itemClicked counts on that.
    connect(m_list, &QListWidget::currentItemChanged, this, [this] { currentChanged(); });
    connect(m_list, &QListWidget::itemClicked, this, [this] { itemClicked(); });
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
    // QLabel has no clicked signal; eventFilter turns the mouse release into one.
    m_picture->installEventFilter(this);
    m_picture->hide();
    m_scroll->setWidget(m_picture);
    // The scroll area does not size the label; showScaled does, after scaling the picture.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->viewport()->installEventFilter(this);
    previewColumn->addWidget(m_scroll, 1);
    m_previewPane->hide();
    column->addWidget(m_previewPane);
}

// Returning true for the Delete key and the release on the preview ends their handling here; the
// viewport's resize is passed on, since the scroll area needs it as well.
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
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        showScaled();
    return QWidget::eventFilter(watched, event);
}

void LibraryPane::refresh(const std::string& curPicName) {
    // A folder read begun by refreshSoon must not arrive later and overwrite this newer list.
    m_listing.supersede();
    m_curPicName = curPicName;
    const std::string folder = m_services.pictureFolder();
    if (folder.empty())
        return fill({});
    // Cleaned up before the listing, so that files removed here are not listed.
    RemoveStaleTemporaryFiles(folder);
    fill(SavedFileNames(folder));
}

// The folder is asked for on the window's thread, since that call may create it or show a hint.
// The worker gets just a copy of the path and touches neither the pane nor its services; filling
// the list is left to the second function.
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
    // clear() and setCurrentRow() both can emit currentItemChanged; with the flag up
    // currentChanged ignores them, so a refill starts no preview.
    m_filling = true;
    m_list->clear();
    // m_curPicName may carry a folder; the list holds bare names, so just the file name is
    // compared. When it is empty or not listed, m_curPicIndex keeps its earlier value: with 5 kept
    // and three files listed, no row is made current.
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
    m_filling = false;
    // A preview of a file that is gone, or of another folder's, shows nothing that is here.
    if (!m_previewed.path.empty()) {
        const auto folder = m_services.folder();
        const std::string name = std::filesystem::path(m_previewed.path).filename().string();
        std::error_code ec;
        // The preview stays if the folder is still the same, the name is still listed and the file
        // is still there. The error_code overload keeps a failing file check from throwing.
        if (!folder || SavedFilePath(*folder, name) != m_previewed.path ||
            m_list->findItems(QString::fromStdString(name), Qt::MatchExactly).isEmpty() ||
            !std::filesystem::is_regular_file(m_previewed.path, ec))
            clearPreview();
    }
}

// Gives nothing when no item is current or the folder is blank, so callers must test the result.
// The path is put together from the folder at each call.
std::optional<std::string> LibraryPane::currentPath() const {
    const QListWidgetItem* item = m_list->currentItem();
    const auto folder = m_services.folder();
    if (!item || !folder)
        return std::nullopt;
    return SavedFilePath(*folder, item->text().toStdString());
}

// Starts a decode even when this file is already previewed, unlike itemClicked, and counts as a
// click.
void LibraryPane::previewCurrent() {
    m_services.hidePicker();
    if (const auto path = currentPath())
        startPreview(*path, true);
}

void LibraryPane::currentChanged() {
    if (m_filling)
        return;
    const auto path = currentPath();
    if (!path)
        return clearPreview();
    // The file already previewed is not decoded a second time.
    if (*path != m_previewed.path)
        startPreview(*path, false);
}

// Two cases: a file not yet previewed, such as the current row after a refill, starts its preview
// as clicked. Otherwise the press has already started it, and the click is just noted on it.
void LibraryPane::itemClicked() {
    m_services.hidePicker();
    const auto path = currentPath();
    if (!path)
        return;
    if (*path != m_previewed.path)
        return startPreview(*path, true);
    // The press that made it current started its preview: act on the click once it is known.
    m_previewed.clicked = true;
    // Still decoding: showPreview finds the note and acts on it when the decode ends.
    if (m_previewed.settled)
        actOnClick();
}

void LibraryPane::startPreview(const std::string& path, bool byClick) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return clearPreview();
    // Replaces the whole record, so a click noted for the previous file cannot carry over to this
    // one. The old picture stays on view until showPreview decides what takes its place.
    m_previewed = {path, false, byClick};
    hint(CurrentFileHint(path));
    // showPreview does not compare its path with m_previewed, so it relies on m_decoder to drop
    // the result of a decode that a newer one replaced.
    m_decoder.run<PreviewOutcome>(
        [path](std::stop_token stop) { return DecodePreview(path, stop); },
        [this, path](PreviewOutcome& outcome) {
            showPreview(path, outcome);
            emit previewSettled();
        });
}

void LibraryPane::showPreview(const std::string& path, PreviewOutcome& outcome) {
    // Set before the switch, because actOnClick below reads the kind.
    m_previewed.settled = true;
    m_previewed.kind = outcome.kind;
    switch (outcome.kind) {
    case PreviewOutcome::Kind::Picture:
        m_previewPicture = std::move(outcome.picture);
        // Pane and label are shown before scaling: showScaled returns at once while the label is
        // not visible.
        m_previewPane->show();
        m_picture->show();
        showScaled();
        hint(CurrentFileHint(path, &outcome));
        break;
    case PreviewOutcome::Kind::TooLarge:
        m_picture->hide();
        m_previewPane->hide();
        hint(TooLargeHint(outcome));
        break;
    case PreviewOutcome::Kind::Failed:
        m_picture->hide();
        m_previewPane->hide();
        hint(kPreviewFailedHint);
        break;
    case PreviewOutcome::Kind::DamagedJpeg:
    case PreviewOutcome::Kind::NoPicture:
        // Nothing this program can show here; a click hands it on.
        m_picture->hide();
        m_previewPane->hide();
        hint(CurrentFileHint(path, &outcome));
        break;
    }
    // Comes after the switch, which hides the pane for a damaged JPEG; actOnClick shows it again.
    if (m_previewed.clicked)
        actOnClick();
}

// Does nothing for a picture, one too large or one that failed. For a file that is no picture both
// records are checked, because a slow decode may settle after the double click has already opened
// the file.
void LibraryPane::actOnClick() {
    const std::string& path = m_previewed.path;
    if (m_previewed.kind == PreviewOutcome::Kind::DamagedJpeg) {
        // Whatever the file is, the browser may be able to show it.
        m_services.navigate(path);
        m_previewPane->show();
    } else if (m_previewed.kind == PreviewOutcome::Kind::NoPicture) {
        // No picture this program can read: the desktop's own application shows it.
        if (!handedOverJustNow(m_clickHandOff, path) &&
            !handedOverJustNow(m_doubleClickHandOff, path))
            handOver(m_clickHandOff, path);
    }
}

// Scales from the full decoded picture each time, not from the pixmap on show, so repeated
// resizing does not add up losses.
void LibraryPane::showScaled() {
    if (m_previewPicture.isNull() || !m_picture->isVisible())
        return;
    const QSize box = m_scroll->viewport()->size();
    // A viewport without room for even one pixel of the picture leaves the last pixmap in place.
    if (FittedSize(m_previewPicture.size(), box).isEmpty())
        return;
    m_picture->setPixmap(QPixmap::fromImage(FittedPicture(m_previewPicture, box)));
    m_picture->resize(m_picture->pixmap().size());
}

void LibraryPane::clearPreview() {
    // Without this a decode still under way could bring the preview back after it was cleared.
    m_decoder.supersede();
    m_previewed = {};
    m_previewPicture = {};
    m_picture->clear();
    m_picture->hide();
    m_previewPane->hide();
    // clearHint gets the text this pane put up, so a message that has since replaced it can stay.
    // It is the one service tested for being set.
    if (!m_shownHint.empty() && m_services.clearHint)
        m_services.clearHint(m_shownHint);
    m_shownHint.clear();
}

void LibraryPane::hint(const std::string& text) {
    m_shownHint = text;
    m_services.showHint(text);
}

// Reads the origin from the file at each call, so the menu's state and the page opened both follow
// the current file.
std::string LibraryPane::sourcePage() const {
    const auto path = currentPath();
    return path ? platform::ReadOrigin(*path).referrer : std::string();
}

void LibraryPane::openSourcePage() {
    const std::string page = sourcePage();
    if (!page.empty())
        m_services.navigate(page);
}

// Checks just the click's record: a double click whose first click already handed the file over
// does not open it twice, while choosing the menu entry twice in a row does open it twice.
void LibraryPane::openCurrent() {
    const auto path = currentPath();
    if (path && !handedOverJustNow(m_clickHandOff, *path))
        handOver(m_doubleClickHandOff, *path);
}

bool LibraryPane::handedOverJustNow(const HandOff& handOff, const std::string& path) const {
    // A double click's clicks, and the preview the first one starts, fall within this.
    const int window = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1000;
    // With a double-click interval of 400 ms the window is 1400 ms: a file handed over at 10000 is
    // held back up to 11399 and passes at 11400. An unused record has an empty path and so matches
    // no file.
    return handOff.path == path && m_services.clock->nowMs() - handOff.atMs < window;
}

void LibraryPane::handOver(HandOff& record, const std::string& path) {
    // Recorded before the attempt, so even a failed one counts and the other half of a double
    // click does not bring the same message again.
    record = {path, m_services.clock->nowMs()};
    // The opener keeps a callback that may run after the pane is gone, hence a QPointer instead of
    // this.
    QPointer<LibraryPane> pane(this);
    const auto noApplication = [pane] {
        if (pane)
            pane->m_services.messages->showMessage(kNoApplicationMessage);
    };
    try {
        m_services.opener->open(path, noApplication);
    } catch (const platform::DesktopOpenError&) {
        noApplication();
    }
}

// Works in two rounds: files go to the trash first, and those it refuses are removed for good if
// the user agrees. Both rounds refill the list before choosing a row, since selectRowAfterDelete
// counts what is left.
void LibraryPane::deleteSelected() {
    std::vector<std::string> entries;
    int firstRow = -1;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->isSelected()) {
            entries.push_back(m_list->item(row)->text().toStdString());
            // Rows are walked from the top, so the first selected one found is the lowest row
            // number.
            if (firstRow < 0)
                firstRow = row;
        }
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
    selectRowAfterDelete(firstRow);
    if (refused.empty())
        return;
    // Nothing is removed for good unless the user says so, once for all of them.
    QPointer<LibraryPane> pane(this);
    // The answer works on copies of the folder and the refused names, so a folder changed
    // meanwhile does not redirect the removal. A no leaves the files where they are.
    m_services.messages->ask(RemoveForGoodQuestion(refused),
                             [pane, folder = *folder, refused, firstRow](bool yes) {
                                 if (!yes || !pane)
                                     return;
                                 RemoveSavedFiles(folder, refused);
                                 pane->refresh(pane->m_curPicName);
                                 pane->selectRowAfterDelete(firstRow);
                             });
}

void LibraryPane::selectRowAfterDelete(int row) {
    // What was below the first deleted file has moved up into its row.
    const int count = m_list->count();
    if (count == 0)
        return clearPreview();
    // Rows 3 and 5 of seven deleted: row 3 now holds the former row 4. When the last row, 6, was
    // deleted, six files are left and the clamp gives row 5.
    row = std::clamp(row, 0, count - 1);
    if (m_list->currentRow() == row) {
        m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        currentChanged(); // the same row, so no signal: the preview follows all the same
    } else {
        // The current item changes here, so its signal runs currentChanged. Selecting it too means
        // another Delete acts on this file.
        m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
}

} // namespace pg::library
