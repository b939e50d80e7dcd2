#include "report/resource_window.h"

#include "browser/report_view.h"
#include "dialogs/folder_chooser.h"
#include "platform/guarded.h"
#include "platform/message_boxes.h"
#include "platform/qt_post.h"
#include "platform/shell_launch.h"
#include "platform/widget_clicks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <limits>

Q_LOGGING_CATEGORY(lcResources, "pagegleaner.resources", QtInfoMsg)

namespace pg::report {

namespace {

// A very light blue, the strips' background.
const char* kStripStyle = "background-color: #F5FAFE;";
// A dark blue that reads well on that strip.
const char* kHelpTipStyle = "color: #1D4F91; text-decoration: underline; font-size: 12px;";

// Wide enough for the report's four columns of 200-pixel pictures without sideways scrolling.
constexpr int kInitialWidth = 900;
constexpr int kInitialHeight = 496;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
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

ResourceWindow::ResourceWindow(ResourceWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(std::move(services)) {
    setObjectName("TFrmPreview");
    setWindowTitle(QString::fromUtf8(kResourceWindowCaption));
    resize(kInitialWidth, kInitialHeight);
    buildControls();

    save::SaverServices saving;
    saving.http = m_services.http;
    saving.policy = m_services.fetchPolicy;
    saving.post = platform::PostTo(this);
    m_flows = std::make_unique<save::SaveFlows>(std::move(saving), m_services.lists,
                                                static_cast<save::SaveFlowView&>(*this));

    connect(m_close, &QPushButton::clicked, this, [this] { onCloseClicked(); });
    connect(m_saveAll, &QPushButton::clicked, this, [this] { onSaveAllClicked(); });
    connect(m_saveAllAs, &QPushButton::clicked, this, [this] { onSaveAllAsClicked(); });
    m_report->setClickHandler([this](const browser::ReportClick& click) {
        Guarded("saveClickedItem", [&] { saveClickedItem(click); });
    });
    m_report->setNewWindowHandler([this](const std::string& address) {
        Guarded("new-window link", [&] { openNewWindowLink(address); });
    });
}

ResourceWindow::~ResourceWindow() = default;

void ResourceWindow::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_report = new browser::ReportView(this);
    m_report->widget()->setObjectName("WebBrowser1");
    layout->addWidget(m_report->widget(), 1);

    auto* buttonStrip = new QWidget(this);
    buttonStrip->setObjectName("Panel1");
    buttonStrip->setFixedHeight(32);
    buttonStrip->setAutoFillBackground(true);
    buttonStrip->setStyleSheet(kStripStyle);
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
    statusStrip->setStyleSheet(kStripStyle);
    auto* statusRow = new QHBoxLayout(statusStrip);
    statusRow->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(statusStrip);
    m_progress->setObjectName("ProgressBar1");
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_hint = new QLabel(statusStrip);
    m_hint->setObjectName("PnlHint");
    m_hint->setFixedWidth(591);
    statusRow->addWidget(m_progress, 1);
    statusRow->addWidget(m_hint);
    layout->addWidget(statusStrip);
}

void ResourceWindow::onCloseClicked() {
    close(); // only hides: the report, the lists and a running save stay
}

void ResourceWindow::onHelpTipClicked() {
    platform::OpenPathOrUrl(*m_services.opener, m_services.faqPageUrl);
}

void ResourceWindow::showReport(const std::string& report, extract::ListKind kind,
                                platform::PageReach reach) {
    m_flows->reportShown(kind, reach);
    m_report->showReport(report, reach.localFiles);
    extractionEnded();
}

void ResourceWindow::showAndRaise() {
    show();
    raise();
    activateWindow();
}

void ResourceWindow::startProgress(int steps) {
    m_progress->setRange(0, std::max(1, steps));
    m_progress->setValue(0);
    m_flows->setExtracting(true);
    m_hint->setText(QString::fromUtf8(kExtractingHint));
    m_saveAll->setEnabled(false);
    m_saveAllAs->setEnabled(false);
}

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

void ResourceWindow::showDownloadProgress(long long done, long long total) {
    if (total <= 0)
        return;
    // Bytes of a large file would overflow the bar's range; it counts thousandths then.
    if (total > std::numeric_limits<int>::max()) {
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

void ResourceWindow::saveClickedItem(const browser::ReportClick& click) {
    const auto folder = m_flows->saveClicked(
        {click.tagName, click.href, click.src},
        [this] { return m_host ? m_host->pictureFolderOfBox() : std::nullopt; }, MaxSaveBytes);
    if (folder)
        SaveFolder = *folder;
}

void ResourceWindow::onSaveAllClicked() {
    Guarded("onSaveAllClicked", [this] {
        const auto folder = m_host ? m_host->pictureFolderOfBox() : std::nullopt;
        SaveFolder = folder.value_or("");
        saveAllItems({});
    });
}

void ResourceWindow::onSaveAllAsClicked() {
    if (!m_services.folderChooser)
        return;
    m_services.folderChooser->choose(DefaultSavePath, [this](std::optional<std::string> chosen) {
        if (!chosen || chosen->empty())
            return; // cancelled: nothing is saved and nothing opened
        SaveFolder = *chosen;
        DefaultSavePath = *chosen;
        const std::string folder = *chosen;
        Guarded("onSaveAllAsClicked", [&] {
            saveAllItems([this, folder] { platform::ShellOpen(*m_services.opener, folder); });
        });
    });
}

void ResourceWindow::saveAllItems(std::function<void()> then) {
    m_flows->saveAll({SaveFolder, SaveAllPictures, SaveAllReach, MaxSaveBytes}, std::move(then));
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
