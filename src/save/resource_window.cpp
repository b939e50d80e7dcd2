#include "save/resource_window.h"

#include "browser/report_view.h"
#include "extras/shell_launch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcResources, "pagegleaner.resources", QtInfoMsg)

namespace pg::save {

namespace {

// A very light blue, the strips' background.
const char* kStripStyle = "background-color: #F5FAFE;";

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int w, int h) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    button->setFixedSize(w, h);
    return button;
}

} // namespace

ResourceWindow::ResourceWindow(platform::DesktopOpener& opener, std::string faqPageUrl,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), m_opener(opener), m_faqPageUrl(std::move(faqPageUrl)) {
    setObjectName("TFrmPreview");
    setWindowTitle(QString::fromUtf8(kResourceWindowCaption));
    resize(831, 496);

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
    m_openHelp->setStyleSheet("color: #D7E4F2; text-decoration: underline; font-size: 12px;");
    m_openHelp->installEventFilter(this);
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

    connect(m_close, &QPushButton::clicked, this, [this] { onCloseClicked(); });
}

void ResourceWindow::onCloseClicked() {
    close(); // only hides: the report, the lists and a running save stay
}

void ResourceWindow::onHelpTipClicked() {
    extras::OpenPathOrUrl(m_opener, m_faqPageUrl);
}

bool ResourceWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_openHelp && event->type() == QEvent::MouseButtonRelease) {
        try {
            onHelpTipClicked();
        } catch (const std::exception& e) {
            qCWarning(lcResources) << "help link:" << e.what();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ResourceWindow::showReport(const std::string& report, bool allowLocalPictures) {
    m_report->showReport(report, allowLocalPictures);
}

void ResourceWindow::showAndRaise() {
    show();
    raise();
    activateWindow();
}

void ResourceWindow::startProgress(int steps) {
    m_progress->setRange(0, std::max(1, steps));
    m_progress->setValue(0);
}

void ResourceWindow::stepProgress() {
    m_progress->setValue(std::min(m_progress->value() + 1, m_progress->maximum()));
}

void ResourceWindow::finishProgress() {
    m_progress->setValue(m_progress->maximum());
}

} // namespace pg::save
