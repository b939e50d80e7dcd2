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

    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    panel1->setFixedHeight(32);
    panel1->setAutoFillBackground(true);
    panel1->setStyleSheet(kStripStyle);
    auto* row1 = new QHBoxLayout(panel1);
    row1->setContentsMargins(4, 3, 4, 3);
    m_saveAll = MakeButton(panel1, "BtnSaveAll", "全部保存", 82, 25);
    m_saveAllAs = MakeButton(panel1, "BtnSaveAllAs", "全部另存为", 97, 25);
    m_saveAllAs->setToolTip(QString::fromUtf8("全部另存为"));
    m_close = MakeButton(panel1, "BtnClose", "关闭", 59, 24);
    m_openHelp = new QLabel(QString::fromUtf8(kOpenHelpText), panel1);
    m_openHelp->setObjectName("LblOpenHelp");
    m_openHelp->setCursor(Qt::PointingHandCursor);
    m_openHelp->setStyleSheet("color: #D7E4F2; text-decoration: underline; font-size: 12px;");
    m_openHelp->installEventFilter(this);
    row1->addWidget(m_saveAll);
    row1->addWidget(m_saveAllAs);
    row1->addWidget(m_close);
    row1->addStretch(1);
    row1->addWidget(m_openHelp);
    layout->addWidget(panel1);

    auto* panel2 = new QWidget(this);
    panel2->setObjectName("Panel2");
    panel2->setFixedHeight(22);
    panel2->setStyleSheet(kStripStyle);
    auto* row2 = new QHBoxLayout(panel2);
    row2->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(panel2);
    m_progress->setObjectName("ProgressBar1");
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_hint = new QLabel(panel2);
    m_hint->setObjectName("PnlHint");
    m_hint->setFixedWidth(591);
    row2->addWidget(m_progress, 1);
    row2->addWidget(m_hint);
    layout->addWidget(panel2);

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
