/*
 * Shows an extraction's report in a browser view, fills its cells with details as probes find
 * them, and passes saves on to m_flows, which reports back through the SaveFlowView methods.
 * showReport() sets the state for a new list, then loads the report and starts the probes;
 * arriving details are gathered and written in batches. m_details runs parallel to the list,
 * m_cells maps each cell to a list index, and m_arrived holds the indexes still to be written. A
 * filter change rebuilds m_cells and the report but keeps m_details. From startProgress() until
 * extractionEnded() the save buttons are off and filter changes do not rebuild the report.
 */
#include "report/resource_window.h"

#include "browser/report_view.h"
#include "dialogs/folder_chooser.h"
#include "extract/report_pages.h"
#include "platform/guarded.h"
#include "platform/message_boxes.h"
#include "platform/qt_post.h"
#include "platform/shell_launch.h"
#include "platform/widget_clicks.h"
#include "report/picture_filter_bar.h"

#include <QEvent>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>

// Info lines and warnings are logged by default, debug lines are not; Qt's logging rules can
// change that.
Q_LOGGING_CATEGORY(lcResources, "pagegleaner.resources", QtInfoMsg)

namespace pg::report {

namespace {

// A very light blue, the strips' background.
constexpr QRgb kStripColour = 0xFFF5FAFE;
// A dark blue that reads well on that strip.
const char* kHelpTipStyle = "color: #1D4F91; text-decoration: underline; font-size: 12px;";

// Wide enough for the report's four columns of 200-pixel pictures without sideways scrolling.
constexpr int kInitialWidth = 900;
constexpr int kInitialHeight = 496;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Paints a strip's own background: through its palette's window colour, not a style sheet,
// which would reach its children too and leave a drop-down's chosen item white on near-white.
void PaintStrip(QWidget* strip) {
    // A plain child widget does not fill its background unless asked to, so the palette's colour
    // would not show without this.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(kStripColour));
    strip->setPalette(palette);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int w, int h) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    button->setFixedSize(w, h);
    return button;
}

// Runs a handler; a failure inside it is logged and goes no further, as the window shows no
// error of its own.
template <typename F> void Guarded(const char* what, F&& handler) {
    platform::Guarded(lcResources(), what, std::forward<F>(handler));
}

} // namespace

// `services` is moved from in the initialiser list, so the body reads m_services only. The
// controls are built before anything is connected to them.
ResourceWindow::ResourceWindow(ResourceWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(std::move(services)),
      m_probes(platform::PostTo(this)) {
    setObjectName("TFrmPreview");
    setWindowTitle(QString::fromUtf8(kResourceWindowCaption));
    resize(kInitialWidth, kInitialHeight);
    buildControls();

    save::SaverServices saving;
    saving.http = m_services.http;
    saving.policy = m_services.fetchPolicy;
    saving.post = platform::PostTo(this);
    // SaveFlowView is a private base, so the conversion is made here, inside the class;
    // make_unique has no access to make it itself.
    m_flows = std::make_unique<save::SaveFlows>(std::move(saving), m_services.lists,
                                                static_cast<save::SaveFlowView&>(*this));

    connect(m_close, &QPushButton::clicked, this, [this] { onCloseClicked(); });
    connect(m_saveAll, &QPushButton::clicked, this, [this] { onSaveAllClicked(); });
    connect(m_saveAllAs, &QPushButton::clicked, this, [this] { onSaveAllAsClicked(); });
    // Gathers details into batches: the first to arrive starts the 50 ms, and those that come
    // meanwhile are written with it in one call.
    m_detailsTimer = new QTimer(this);
    m_detailsTimer->setSingleShot(true);
    m_detailsTimer->setInterval(50);
    connect(m_detailsTimer, &QTimer::timeout, this,
            [this] { Guarded("flushDetails", [this] { flushDetails(); }); });
    connect(m_filterBar, &PictureFilterBar::changed, this,
            [this] { Guarded("showChosenPictures", [this] { showChosenPictures(); }); });
}

// Members end in reverse order of declaration, m_flows first and m_probes next. The child widgets
// go later, in QWidget's destructor, so the bar and the hint still exist while the saves end.
ResourceWindow::~ResourceWindow() = default;

browser::ReportView& ResourceWindow::reportView() {
    if (m_report)
        return *m_report;
    m_report = new browser::ReportView(this);
    m_report->widget()->setObjectName("WebBrowser1");
    // buildControls() left the filter strip, the buttons and the status strip as items 0, 1 and 2.
    // Inserting at 1 moves the last two down, and the stretch of 1 gives the view the spare
    // height. Another strip on top would change this index.
    m_layout->insertWidget(1, m_report->widget(), 1); // between the filter strip and the buttons
    m_report->setClickHandler([this](const browser::ReportClick& click) {
        Guarded("saveClickedItem", [&] { saveClickedItem(click); });
    });
    m_report->setNewWindowHandler([this](const std::string& address) {
        Guarded("new-window link", [&] { openNewWindowLink(address); });
    });
    // A report that loads shows every detail known; later ones come in small batches.
    connect(m_report, &browser::ReportView::reportLoaded, this,
            [this] { Guarded("writeAllDetails", [this] { writeAllDetails(); }); });
    return *m_report;
}

// Also runs when a minimised window comes back, though hideEvent() released nothing then. The
// first show makes the view if no report has done so.
void ResourceWindow::showEvent(QShowEvent* event) {
    reportView().restore();
    QWidget::showEvent(event);
}

// Tests m_report rather than calling reportView(), which would make a browser view just to release
// it.
void ResourceWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closed, not minimised: the report's pictures need not stay in memory meanwhile.
    if (!event->spontaneous() && m_report)
        m_report->release();
}

void ResourceWindow::buildControls() {
    m_layout = new QVBoxLayout(this);
    auto* layout = m_layout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_filterBar = new PictureFilterBar(this);
    PaintStrip(m_filterBar);
    // Stays hidden until showReport() gets a picture list.
    m_filterBar->hide();
    layout->addWidget(m_filterBar);

    auto* buttonStrip = new QWidget(this);
    buttonStrip->setObjectName("Panel1");
    buttonStrip->setFixedHeight(32);
    PaintStrip(buttonStrip);
    auto* buttonRow = new QHBoxLayout(buttonStrip);
    buttonRow->setContentsMargins(4, 3, 4, 3);
    m_saveAll = MakeButton(buttonStrip, "BtnSaveAll", "全部保存", 82, 25);
    m_saveAllAs = MakeButton(buttonStrip, "BtnSaveAllAs", "全部另存为", 97, 25);
    m_saveAllAs->setToolTip(QString::fromUtf8("全部另存为"));
    m_close = MakeButton(buttonStrip, "BtnClose", "关闭", 59, 24);
    m_openHelp = new QLabel(QString::fromUtf8(kOpenHelpText), buttonStrip);
    m_openHelp->setObjectName("LblOpenHelp");
    m_openHelp->setCursor(Qt::PointingHandCursor);
    m_openHelp->setStyleSheet(kHelpTipStyle);
    platform::OnClicked(m_openHelp, "help link", [this] { onHelpTipClicked(); });
    buttonRow->addWidget(m_saveAll);
    buttonRow->addWidget(m_saveAllAs);
    buttonRow->addWidget(m_close);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_openHelp);
    layout->addWidget(buttonStrip);

    auto* statusStrip = new QWidget(this);
    statusStrip->setObjectName("Panel2");
    statusStrip->setFixedHeight(22);
    PaintStrip(statusStrip);
    auto* statusRow = new QHBoxLayout(statusStrip);
    statusRow->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(statusStrip);
    m_progress->setObjectName("ProgressBar1");
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_hint = new QLabel(statusStrip);
    m_hint->setObjectName("PnlHint");
    m_hint->setMinimumWidth(200);
    // Both share a wider window: the bar a third, the hint the rest.
    statusRow->addWidget(m_progress, 1);
    statusRow->addWidget(m_hint, 2);
    layout->addWidget(statusStrip);
}

void ResourceWindow::onCloseClicked() {
    close(); // only hides: the report, the lists and a running save stay
}

void ResourceWindow::onHelpTipClicked() {
    platform::OpenPathOrUrl(*m_services.opener, m_services.faqPageUrl);
}

void ResourceWindow::setSaveSettings(long long maxSaveBytes, std::string defaultSavePath) {
    m_maxSaveBytes = maxSaveBytes;
    m_defaultSavePath = std::move(defaultSavePath);
}

// Only save-all-as uses these, as the chooser's first values and its preview. A plain save-all
// keeps the names and folders that a new SaveAllTarget starts with.
void ResourceWindow::setSaveAllNaming(std::string templateText, bool folderPerPage) {
    m_saveAllNameTemplate = std::move(templateText);
    m_saveAllFolderPerPage = folderPerPage;
}

// Everything the cells depend on is set before the report is handed to the view, because
// reportLoaded writes m_details through m_cells. A result without a report changes nothing, not
// even the extracting state; extractionEnded() must then be called separately.
void ResourceWindow::showReport(const extract::ExtractionResult& result) {
    if (!result.report)
        return;
    const extract::ListKind kind = extract::ReportListOf(result.kind);
    const platform::PageReach& reach = result.reach;
    // A report of other resources leaves save-all on the last picture or Flash list, so
    // m_saveAllPictures and m_shownList can differ; saveAllTarget() checks both.
    if (kind != extract::ListKind::Other) {
        m_saveAllPictures = kind == extract::ListKind::Picture;
        m_shownPage = result.page;
    }
    m_flows->reportShown(kind, reach);
    m_shownList = kind;
    m_shownReach = reach;
    m_filterBar->setVisible(kind == extract::ListKind::Picture);
    const size_t count = m_services.lists && m_services.lists->listsExist()
                             ? m_services.lists->listOf(kind).count()
                             : 0;
    // One blank entry for each list item, so a probe's index can be used directly. Details of the
    // previous list are dropped here.
    m_details.assign(count, {});
    m_arrived.clear();
    // The cells are as the report composed them: pictures in the page's order.
    if (kind == extract::ListKind::Picture && count > 0) {
        // For example, {2, 0, 1} means that the first cell shows list item 2, the second item 0
        // and the third item 1.
        m_cells = extract::PicturesInPageOrder(*m_services.lists);
    } else {
        m_cells.resize(count);
        for (size_t i = 0; i < count; ++i)
            m_cells[i] = i;
    }
    m_openHelp->setVisible(kind == extract::ListKind::Picture);
    // This is the whole report even when filters are set. They take effect when the probes finish
    // or when the user changes a control.
    reportView().showReport(*result.report, reach.localFiles);
    // Saving is allowed again only now that the list, its reach and its details all belong to the
    // new report.
    extractionEnded();
    startProbes();
}

details::PictureFilter ResourceWindow::pictureFilter() const {
    return m_filterBar->filter();
}

void ResourceWindow::setPictureFilter(const details::PictureFilter& filter) {
    m_filterBar->setFilter(filter);
}

// Runs only for pictures and Flash movies. m_details has entries only if showReport() found
// existing lists, so once the first check is passed, m_services.lists and m_shownList can be used
// without another test.
void ResourceWindow::startProbes() {
    if (!m_services.http || m_details.empty() ||
        (m_shownList != extract::ListKind::Picture && m_shownList != extract::ListKind::Flash))
        return;
    details::ProbeServices probe;
    probe.http = m_services.http;
    // Probes get the same reach that saveAllTarget() gives to saves: that of the page on show.
    probe.policy = m_services.fetchPolicy.limitedTo(m_shownReach);
    probe.policy.kind = m_shownList == extract::ListKind::Picture ? platform::FetchKind::Picture
                                                                  : platform::FetchKind::Any;
    probe.foundIn = m_services.lists->FoundIn;
    m_probes.start(
        m_services.lists->listOf(*m_shownList).entries(), std::move(probe),
        [this](size_t i, const details::PictureDetails& found) {
            Guarded("detailsArrived", [&] { detailsArrived(i, found); });
        },
        [this] {
            // What the filters choose can be told for sure only now.
            Guarded("probes finished", [this] {
                // Pending details are written first. The report is then composed again only if a
                // picture filter is set; with the default filter the loaded page stays as it is.
                flushDetails();
                if (m_shownList == extract::ListKind::Picture &&
                    pictureFilter() != details::PictureFilter{})
                    showChosenPictures();
            });
        });
}

// The index is checked against the current list's size only; nothing here tells which list a
// detail came from. That is why startProgress() cancels the probes before the next extraction.
void ResourceWindow::detailsArrived(size_t index, const details::PictureDetails& found) {
    if (index >= m_details.size())
        return;
    m_details[index] = found;
    m_arrived.push_back(index);
    // Starting a running timer again would put it back to 50 ms, so a steady stream of details
    // would delay the writing until the stream paused.
    if (!m_detailsTimer->isActive())
        m_detailsTimer->start();
}

// The timer is stopped because the end of the probes calls this directly, too. The swap empties
// m_arrived before the writing starts, so a detail that comes later goes into the next batch.
void ResourceWindow::flushDetails() {
    m_detailsTimer->stop();
    std::vector<size_t> arrived;
    arrived.swap(m_arrived);
    writeDetails(arrived);
}

// A freshly loaded report has none of the details written earlier, so all known ones are written
// again. Those still waiting in m_arrived are already in m_details and need no second write; if
// the timer still fires, it finds nothing to do.
void ResourceWindow::writeAllDetails() {
    m_arrived.clear();
    std::vector<size_t> known;
    for (size_t i = 0; i < m_details.size(); ++i)
        if (m_details[i].status != details::PictureStatus::Unknown)
            known.push_back(i);
    writeDetails(known);
}

void ResourceWindow::writeDetails(const std::vector<size_t>& indexes) {
    if (indexes.empty() || !m_shownList)
        return;
    // The cell of each list index on show.
    std::vector<int> cellOf(m_details.size(), -1);
    // Turns m_cells round. With three items and m_cells {2, 0}, cellOf becomes {1, -1, 0}: item 1
    // has no cell, as the filters left it out, and is skipped below.
    for (size_t cell = 0; cell < m_cells.size(); ++cell)
        if (m_cells[cell] < cellOf.size())
            cellOf[m_cells[cell]] = static_cast<int>(cell);
    // A smaller size of a picture the page offers larger (a gallery's thumbnail, a srcset's
    // small candidate) tells of the largest: "大图 1600×1200 · 480 KB · jpeg". Its line is
    // written again when the largest's details come in.
    std::vector<std::optional<size_t>> larger;
    std::vector<size_t> changed = indexes;
    // The lists belong to the extraction and may have changed since the report was shown. Entries
    // and details are matched by index, so they are used together only while their counts agree.
    if (m_shownList == extract::ListKind::Picture && m_services.lists &&
        m_services.lists->listsExist() &&
        m_services.lists->listOf(extract::ListKind::Picture).count() == m_details.size()) {
        larger =
            details::LargerSizes(m_services.lists->listOf(extract::ListKind::Picture).entries(),
                                 m_details, m_services.lists->PictureGroups);
        // If item 5 is a smaller size of item 3 and only 3 has arrived, 5 is added so that its
        // line is written again. If both arrived, 5 is in `changed` already and is not added
        // twice.
        const std::set<size_t> arrived(indexes.begin(), indexes.end());
        for (size_t i = 0; i < larger.size(); ++i)
            if (larger[i] && arrived.count(*larger[i]) && !arrived.count(i))
                changed.push_back(i);
    }
    std::vector<browser::CellDetails> cells;
    for (size_t i : changed) {
        if (i >= cellOf.size() || cellOf[i] < 0)
            continue;
        const details::PictureDetails& d = m_details[i];
        // `larger` stays empty for Flash or when the counts differ, so the size check comes first
        // and sends those items to the branches below. A smaller size is not marked invalid here,
        // whatever its own details say.
        if (i < larger.size() && larger[i]) {
            cells.push_back(
                {cellOf[i],
                 std::string(kLargerSizeMark) + " " + details::DetailsText(m_details[*larger[i]]),
                 false});
        } else if (m_shownList == extract::ListKind::Flash) {
            // A movie is no picture: only an error answer makes it invalid.
            const bool missing = d.status == details::PictureStatus::Missing;
            cells.push_back(
                {cellOf[i], missing ? "无效" : details::ByteSizeText(d.bytes), missing});
        } else {
            cells.push_back({cellOf[i], details::DetailsText(d), d.invalid()});
        }
    }
    reportView().showCellDetails(cells);
}

// Callers must first check that the lists exist and that the picture count equals the size of
// m_details, as showChosenPictures() and saveAllTarget() both do. Of the result, `shown` gives the
// cells, while `saved` and `notChosen` serve save-all.
details::PictureChoice ResourceWindow::choosePictures() const {
    const auto& lists = *m_services.lists;
    return details::ChoosePictures(lists.listOf(extract::ListKind::Picture).entries(), m_details,
                                   lists.PictureGroups, pictureFilter(),
                                   extract::PicturesInPageOrder(lists));
}

// Does nothing during an extraction, when the lists may no longer be those of the report on show.
// The details are kept, so changing a filter probes nothing again.
void ResourceWindow::showChosenPictures() {
    if (m_shownList != extract::ListKind::Picture || m_flows->extracting() || !m_services.lists ||
        !m_services.lists->listsExist() ||
        m_services.lists->listOf(extract::ListKind::Picture).count() != m_details.size())
        return;
    m_cells = choosePictures().shown;
    // The loading report will get every known detail from writeAllDetails(), so the waiting ones
    // need no write of their own.
    m_arrived.clear();
    reportView().showReport(extract::ComposePictureReport(*m_services.lists, m_cells),
                            m_shownReach.localFiles);
}

void ResourceWindow::showAndRaise() {
    show();
    raise();
    activateWindow();
}

void ResourceWindow::startProgress(int steps) {
    // Late details of the old list could otherwise be stored under the same indexes of the new
    // one.
    m_probes.cancel();
    // At least 1, because a range of 0 to 0 turns a QProgressBar into a busy indicator.
    m_progress->setRange(0, std::max(1, steps));
    m_progress->setValue(0);
    m_flows->setExtracting(true);
    m_hint->setText(QString::fromUtf8(kExtractingHint));
    m_saveAll->setEnabled(false);
    m_saveAllAs->setEnabled(false);
}

// showReport() calls this for each report. The check keeps it from clearing a hint that a save has
// put up when no extraction was under way.
void ResourceWindow::extractionEnded() {
    if (!m_flows->extracting())
        return;
    m_flows->setExtracting(false);
    m_hint->clear();
    m_saveAll->setEnabled(true);
    m_saveAllAs->setEnabled(true);
}

void ResourceWindow::stepProgress() {
    m_progress->setValue(std::min(m_progress->value() + 1, m_progress->maximum()));
}

void ResourceWindow::finishProgress() {
    m_progress->setValue(m_progress->maximum());
}

// An unknown total, 0 or less, leaves the bar as it is. Otherwise the download's range replaces
// the one startProgress() set.
void ResourceWindow::showDownloadProgress(long long done, long long total) {
    if (total <= 0)
        return;
    // Bytes of a large file would overflow the bar's range; it counts thousandths then.
    if (total > std::numeric_limits<int>::max()) {
        // With 1,500,000,000 of 3,000,000,000 bytes done, the bar shows 500 of 1000. `done` is
        // scaled before `total` is overwritten, and in long long, where the product has room.
        done = done * 1000 / total;
        total = 1000;
    }
    m_progress->setRange(0, static_cast<int>(total));
    m_progress->setValue(static_cast<int>(done));
}

void ResourceWindow::refreshSavedList() {
    Guarded("refreshSavedList", [this] {
        if (m_host)
            m_host->refreshSavedList();
    });
}

void ResourceWindow::showHint(const std::string& text) {
    m_hint->setText(Q(text));
}

void ResourceWindow::showMessage(const std::string& text) {
    Guarded("showMessage", [&] { m_services.messages->showMessage(text); });
}

void ResourceWindow::log(const std::string& line, bool warning) {
    if (warning)
        qCWarning(lcResources) << line.c_str();
    else
        qCInfo(lcResources) << line.c_str();
}

// The picture folder is passed as a function, so the flow decides when the host is asked. If it
// returns no folder, m_saveFolder keeps that of the save before.
void ResourceWindow::saveClickedItem(const browser::ReportClick& click) {
    const auto folder = m_flows->saveClicked(
        {click.tagName, click.href, click.src},
        [this] { return m_host ? m_host->pictureFolderOfBox() : std::nullopt; }, m_maxSaveBytes);
    if (folder)
        m_saveFolder = *folder;
}

void ResourceWindow::onSaveAllClicked() {
    Guarded("onSaveAllClicked", [this] {
        const auto folder = m_host ? m_host->pictureFolderOfBox() : std::nullopt;
        // Must be set before saveAllTarget(), which copies it. Without a usable folder it becomes
        // empty rather than keeping the last save's. The empty function passed below means that
        // nothing opens afterwards.
        m_saveFolder = folder.value_or("");
        saveAllItems(saveAllTarget(), {});
    });
}

void ResourceWindow::onSaveAllAsClicked() {
    if (!m_services.folderChooser)
        return;
    // It opens at the picture folder, where saves go; without one, at the last folder chosen.
    std::string preset = m_defaultSavePath;
    if (const auto pictures = m_host ? m_host->pictureFolderOfBox() : std::nullopt) {
        // With an error code, a folder that cannot be read gives false instead of an exception.
        // The path box may name a folder not yet created; the preset then stays at the last one
        // chosen.
        std::error_code ec;
        if (std::filesystem::is_directory(*pictures, ec))
            preset = *pictures;
    }
    // The names the first item would get, as the user types the template.
    auto preview = [this](const core::NameTemplate& names, bool folderPerPage) {
        // Uses the same target as the save itself, so the name shown is that of the first item the
        // filters leave in.
        save::SaveAllTarget target = saveAllTarget();
        target.names = names;
        target.folders = folderPerPage ? save::FolderScheme::Page : save::FolderScheme::None;
        return m_flows->firstSavedPath(target);
    };
    m_services.folderChooser->chooseForSaveAll(
        preset, m_saveAllNameTemplate, m_saveAllFolderPerPage, preview,
        [this](std::optional<dialogs::SaveAllChoice> chosen) {
            if (!chosen || chosen->folder.empty())
                return; // cancelled: nothing is saved and nothing opened
            // The choice is stored before saveAllTarget() reads m_saveFolder; it also becomes the
            // chooser's preset next time.
            m_saveFolder = chosen->folder;
            m_defaultSavePath = chosen->folder;
            m_saveAllNameTemplate = chosen->names.text();
            m_saveAllFolderPerPage = chosen->folderPerPage;
            save::SaveAllTarget target = saveAllTarget();
            target.names = chosen->names;
            target.folders =
                chosen->folderPerPage ? save::FolderScheme::Page : save::FolderScheme::None;
            // What opens after the save is the folder the files went into.
            const std::string folder = save::SaveAllFolder(target);
            // `target` is moved away here, so its folder was worked out beforehand. The inner
            // function holds a copy of it, as it may run after this handler has returned.
            Guarded("onSaveAllAsClicked", [&] {
                saveAllItems(std::move(target),
                             [this, folder] { platform::ShellOpen(*m_services.opener, folder); });
            });
        });
}

save::SaveAllTarget ResourceWindow::saveAllTarget() const {
    // What may be fetched is what the report on show allows: a list kept from an earlier
    // page (a local one's Flash movies) reaches no further than the page shown now.
    save::SaveAllTarget target;
    target.folder = m_saveFolder;
    target.pictures = m_saveAllPictures;
    target.reach = m_shownReach;
    target.maxBytes = m_maxSaveBytes;
    target.page = m_shownPage;
    // The pictures on show, less those the probes found invalid, in page order so their
    // names come out as before; with nothing filtered and nothing invalid, the whole list.
    if (m_saveAllPictures && m_shownList == extract::ListKind::Picture && m_services.lists &&
        m_services.lists->listsExist() &&
        m_services.lists->listOf(extract::ListKind::Picture).count() == m_details.size()) {
        details::PictureChoice choice = choosePictures();
        if (choice.notChosen > 0) {
            // The choice can come in the filters' order, say by pixel count; sorting the indexes
            // turns {4, 0, 2} into {0, 2, 4}.
            std::sort(choice.saved.begin(), choice.saved.end());
            const auto& list = m_services.lists->listOf(extract::ListKind::Picture);
            // Set even if no picture is left to add: an empty list means that nothing is chosen,
            // while an unset one means the whole list.
            target.chosen.emplace();
            for (size_t i : choice.saved)
                target.chosen->push_back(list.entries()[i]);
            target.notChosen = choice.notChosen;
        }
    }
    return target;
}

void ResourceWindow::saveAllItems(save::SaveAllTarget target, std::function<void()> then) {
    m_flows->saveAll(target, std::move(then));
}

void ResourceWindow::openNewWindowLink(const std::string& address) {
    const QString scheme = QUrl(Q(address)).scheme();
    if (scheme != "http" && scheme != "https") {
        qCInfo(lcResources) << "not opened, as it is no web address:" << address.c_str();
        return;
    }
    m_services.opener->open(address);
}

} // namespace pg::report
