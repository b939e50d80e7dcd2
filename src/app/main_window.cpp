#include "app/main_window.h"

#include "app/handler_guard.h"
#include "app/kind_list_box.h"
#include "app/window_geometry.h"
#include "browser/address_box.h"
#include "core/text.h"
#include "extras/shell_launch.h"
#include "platform/browser_pages.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/message_boxes.h"
#include "platform/qt_web_view.h"
#include "save/preview_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <filesystem>

Q_LOGGING_CATEGORY(lcApp, "pagegleaner.app", QtInfoMsg)

namespace pg::app {

namespace {

QString Q(const std::string& text) {
    return QString::fromUtf8(text.c_str());
}

QString Q(const char* text) {
    return QString::fromUtf8(text);
}

std::string S(const QString& text) {
    return text.toUtf8().toStdString();
}

template <class W> W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

TFrmWebpageAnalysis::TFrmWebpageAnalysis(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)), m_dispatcher(*this) {
    m_dispatcher.setFetchPolicy(m_services.fetchPolicy);
    setObjectName("TFrmWebpageAnalysis");
    setWindowTitle(Q(kApplicationTitle));
    BuildControls();
    WireEvents();
    FormCreate();
}

TFrmWebpageAnalysis::~TFrmWebpageAnalysis() {
    FormDestroy();
}

void TFrmWebpageAnalysis::BuildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The banner area across the top.
    m_sbAvert = Named(new QFrame(central), "SbAvert");
    m_sbAvert->setFixedHeight(90);
    m_sbAvert->setStyleSheet("#SbAvert { background-color: #2B5F9E; }");
    auto* banner = Named(new QLabel(Q(kApplicationTitle), m_sbAvert), "Image48");
    banner->setStyleSheet("color: white; font-size: 28px; font-weight: bold;");
    auto* bannerRow = new QHBoxLayout(m_sbAvert);
    bannerRow->setContentsMargins(16, 0, 16, 0);
    bannerRow->addWidget(banner);
    column->addWidget(m_sbAvert);

    // The header band with the folder box, the address box and their buttons.
    m_sbPicName = Named(new QFrame(central), "SbPicName");
    m_sbPicName->setFixedHeight(80);
    m_sbPicName->setStyleSheet("#SbPicName { background-color: #DCE8F5; }");
    auto* band = new QGridLayout(m_sbPicName);
    band->setContentsMargins(8, 6, 8, 6);
    m_btnOpenCurPath = Named(new QPushButton(Q("打开目录"), m_sbPicName), "BtnOpenCurPath");
    m_btnSelectPath = Named(new QPushButton(Q("选择目录"), m_sbPicName), "BtnSelectPath");
    m_edtPicPath = Named(new QLineEdit(m_sbPicName), "EdtPicPath");
    m_edtPicPath->setToolTip(Q(kPicPathHint));
    m_btnHelp = Named(new QPushButton(Q("帮助"), m_sbPicName), "BtnHelp");
    m_btnAboutUs = Named(new QPushButton(Q("关于我们"), m_sbPicName), "BtnAboutUS");
    m_edtUrl = Named(new QLineEdit(m_sbPicName), "EdtURL");
    m_edtUrl->setText(Q(m_services.site.HomePageUrl));
    m_btnOpenWebpage = Named(new QPushButton(Q("打开网页"), m_sbPicName), "BtnOpenWebpage");
    m_speedButton9 = Named(new QPushButton(Q("退出"), m_sbPicName), "SpeedButton9");
    band->addWidget(new QLabel(Q("图片目录："), m_sbPicName), 0, 0);
    band->addWidget(m_edtPicPath, 0, 1);
    band->addWidget(m_btnOpenCurPath, 0, 2);
    band->addWidget(m_btnSelectPath, 0, 3);
    band->addWidget(m_btnHelp, 0, 4);
    band->addWidget(m_btnAboutUs, 0, 5);
    band->addWidget(new QLabel(Q("网页地址："), m_sbPicName), 1, 0);
    band->addWidget(m_edtUrl, 1, 1);
    band->addWidget(m_btnOpenWebpage, 1, 2);
    band->addWidget(m_speedButton9, 1, 3);
    band->setColumnStretch(1, 1);
    column->addWidget(m_sbPicName);

    m_splitter = Named(new QSplitter(Qt::Horizontal, central), "Splitter1");
    column->addWidget(m_splitter, 1);

    // The left column: kinds, saved files, thumbnail.
    m_sbLeft = Named(new QWidget(m_splitter), "SbLeft");
    auto* left = new QVBoxLayout(m_sbLeft);
    left->setContentsMargins(4, 4, 4, 4);
    m_lbDocType = Named(new KindListBox(m_sbLeft), "LBDocType");
    for (const char* kind : extract::kDocKindTexts)
        m_lbDocType->addItem(Q(kind));
    m_lbDocType->setFixedHeight(6 * 22 + 6);
    m_bitmapListBox = Named(new QListWidget(m_sbLeft), "BitmapListBox");
    auto* preview = Named(new QWidget(m_sbLeft), "PnlImgPreview");
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(Named(new QLabel(preview), "ImgPreview"));
    preview->hide();
    left->addWidget(m_lbDocType);
    left->addWidget(m_bitmapListBox, 1);
    left->addWidget(preview);
    m_splitter->addWidget(m_sbLeft);

    // The centre: the text pane and the browser pane share one place; status and progress
    // below them.
    m_pnlCenter = Named(new QWidget(m_splitter), "PnlCenter");
    auto* centre = new QVBoxLayout(m_pnlCenter);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    m_mmMessage = Named(new QPlainTextEdit(m_pnlCenter), "MmMessage");
    m_mmMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_mmMessage->hide();
    m_pnlMain = Named(new QWidget(m_pnlCenter), "PnlMain");
    m_browser = new platform::QtWebView(m_pnlMain);
    m_browser->view()->setObjectName("WebBrowser1");
    m_lbFrames = Named(new QListWidget(m_pnlMain), "lbFrames");
    m_lbFrames->hide(); // only holds the frame addresses
    m_lblHint = Named(new QLabel(m_pnlCenter), "LblHint");
    m_lblHint->setFixedHeight(20);
    m_progressBar = Named(new QProgressBar(m_pnlCenter), "ProgressBar1");
    m_progressBar->setFixedHeight(14);
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    centre->addWidget(m_mmMessage, 1);
    centre->addWidget(m_pnlMain, 1);
    centre->addWidget(m_lblHint);
    centre->addWidget(m_progressBar);
    m_splitter->addWidget(m_pnlCenter);
    m_splitter->setStretchFactor(1, 1);

    // The open-window picker floats over everything else.
    m_pnlBrowserPages = Named(new QFrame(central), "PnlBrowserPages");
    m_pnlBrowserPages->setFrameShape(QFrame::Box);
    auto* pickerLayout = new QVBoxLayout(m_pnlBrowserPages);
    pickerLayout->setContentsMargins(1, 1, 1, 1);
    m_browserList = Named(new QListWidget(m_pnlBrowserPages), "BrowserList");
    m_browserList->setSortingEnabled(true);
    pickerLayout->addWidget(m_browserList);
    m_pnlBrowserPages->hide();
}

void TFrmWebpageAnalysis::WireEvents() {
    connect(m_btnOpenWebpage, &QPushButton::clicked, this,
            [this] { Guarded("BtnOpenWebpageClick", [this] { OpenWebpage(); }); });
    connect(m_speedButton9, &QPushButton::clicked, this,
            [this] { Guarded("SpeedButton9Click", [this] { SpeedButton9Click(); }); });
    connect(m_edtUrl, &QLineEdit::textChanged, this,
            [this] { Guarded("EdtURLChange", [this] { EdtURLChange(); }); });
    connect(m_lbDocType, &KindListBox::kindPicked, this,
            [this] { Guarded("LBDocTypeClick", [this] { LBDocTypeClick(); }); });
    connect(m_browserList, &QListWidget::itemPressed, this,
            [this] { Guarded("BrowserListMouseDown", [this] { PickBrowserPage(); }); });
    for (QObject* watched : {static_cast<QObject*>(m_edtUrl), static_cast<QObject*>(m_sbPicName),
                             static_cast<QObject*>(m_pnlMain), static_cast<QObject*>(m_browserList),
                             static_cast<QObject*>(m_browserList->viewport())})
        watched->installEventFilter(this);

    m_browser->setEvents({
        [this](int progress, int maximum) {
            Guarded("WebBrowser1ProgressChange",
                    [&] { WebBrowser1ProgressChange(progress, maximum); });
        },
        {},
        [this](bool) {
            Guarded("WebBrowser1DocumentComplete", [this] { WebBrowser1DocumentComplete(); });
        },
    });
}

bool TFrmWebpageAnalysis::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (watched == m_edtUrl && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        Guarded("EdtURLKeyDown", [&] { EdtURLKeyDown(key); });
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    }
    if (watched == m_edtUrl && type == QEvent::MouseButtonPress) {
        Guarded("EdtURLMouseDown", [this] { ShowBrowserPages(); });
    } else if (watched == m_sbPicName && type == QEvent::MouseButtonPress) {
        Guarded("Image25Click", [this] { Image25Click(); });
    } else if (watched == m_pnlMain && type == QEvent::Resize) {
        Guarded("PlaceBrowser", [this] { PlaceBrowser(); });
    } else if (watched == m_browserList && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            if (key == Qt::Key_Up && m_browserList->currentRow() == 0) {
                Guarded("BrowserListKeyDown", [&] { BrowserListKeyDown(key); });
                return true;
            }
            return false; // the list moves its selection itself
        }
        Guarded("BrowserListKeyDown", [&] { BrowserListKeyDown(key); });
        return true;
    } else if (watched == m_browserList->viewport() && type == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_browserList->itemAt(mouse->position().toPoint()))
            Guarded("BrowserListMouseDown", [this] { PickBrowserPage(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// Start-up and shutdown

void TFrmWebpageAnalysis::FormCreate() {
    Guarded("FormCreate", [this] {
        LoadSettings();
        RefreshSavedList();
        extract::CreatePageLists();
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize size = screen ? screen->size() : QSize(1024, 768);
        const Bounds b = RestoredBounds(size.width(), size.height());
        setGeometry(b.left, b.top, b.width, b.height);
        SwitchPane(true);
        setWindowTitle(Q(kMainCaption));
    });
}

void TFrmWebpageAnalysis::FormDestroy() {
    Guarded("FormDestroy", [this] {
        extras::ShellOpen(*m_services.opener, m_services.site.ExitPageUrl);
        SaveSettings();
        m_settingsFile.reset();
        extract::FreePageLists();
    });
}

void TFrmWebpageAnalysis::FormResize() {
    Guarded("FormResize", [this] { PlaceBrowser(); });
}

void TFrmWebpageAnalysis::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TFrmWebpageAnalysis::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

void TFrmWebpageAnalysis::SpeedButton9Click() {
    close();
}

void TFrmWebpageAnalysis::Image25Click() {
    m_pnlBrowserPages->hide();
}

// Settings

void TFrmWebpageAnalysis::LoadSettings() {
    Guarded("LoadSettings", [this] {
        m_settingsFile = std::make_unique<platform::IniFile>(m_services.settingsPath);
        const Settings defaults = DefaultSettings(
            m_services.settingsFolder, m_services.site.HomePageUrl, m_services.homeFolder);
        const Settings s = ReadSettings(*m_settingsFile, defaults);
        m_edtPicPath->setText(Q(s.PicPath));
        m_edtUrl->setText(Q(s.URLPath));
        m_defaultSavePath = s.DefaultSavePath;
        if (s.DocType >= 0 && s.DocType < m_lbDocType->count())
            m_lbDocType->setCurrentRow(s.DocType);
        else
            m_lbDocType->setCurrentRow(-1);
        m_splitter->setSizes({s.LeftPanelWidth, std::max(1, width() - s.LeftPanelWidth)});
        m_sbLeft->resize(s.LeftPanelWidth, m_sbLeft->height());
        m_curPicName = s.CurPicName;
    });
}

void TFrmWebpageAnalysis::SaveSettings() {
    Guarded("SaveSettings", [this] {
        if (!m_settingsFile)
            return;
        Settings s;
        s.PicPath = S(m_edtPicPath->text());
        s.URLPath = S(m_edtUrl->text());
        s.DefaultSavePath = m_defaultSavePath;
        s.CurPicName = m_curPicName;
        s.DocType = m_lbDocType->selectedItems().isEmpty() ? -1 : m_lbDocType->currentRow();
        s.LeftPanelWidth = m_splitter->sizes().value(0, m_sbLeft->width());
        WriteSettings(*m_settingsFile, s);
    });
}

// Panes

void TFrmWebpageAnalysis::SwitchPane(bool browserPane) {
    if (browserPane) {
        m_mmMessage->hide();
        m_pnlMain->show();
        PlaceBrowser();
    } else {
        m_pnlMain->hide();
        m_mmMessage->show();
    }
}

void TFrmWebpageAnalysis::PlaceBrowser() {
    const Bounds b = BrowserPlacement(m_pnlMain->width(), m_pnlMain->height());
    m_browser->view()->setGeometry(b.left, b.top, std::max(0, b.width), std::max(0, b.height));
}

// Address box and navigation

void TFrmWebpageAnalysis::OpenWebpage() {
    try {
        SwitchPane(true);
        m_pnlBrowserPages->hide();
        const browser::TypedAddress typed = browser::NormaliseTypedAddress(S(m_edtUrl->text()));
        if (typed.writeBack)
            m_edtUrl->setText(Q(typed.address));
        m_browser->navigate(typed.address);
    } catch (const std::exception& e) {
        qCDebug(lcApp) << "OpenWebpage failed:" << e.what();
        ShowMessage(kBadAddressMessage + S(m_edtUrl->text()));
    }
}

void TFrmWebpageAnalysis::EdtURLKeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        OpenWebpage();
    } else if (key == Qt::Key_Down) {
        ShowBrowserPages();
        if (m_browserList->count() > 0)
            m_browserList->setCurrentRow(0);
        m_browserList->setFocus();
    }
}

void TFrmWebpageAnalysis::EdtURLChange() {
    if (m_pnlBrowserPages->isHidden())
        ShowBrowserPages();
}

void TFrmWebpageAnalysis::ShowBrowserPages() {
    m_browserList->clear();
    if (m_services.browserPages) {
        for (const auto& page : m_services.browserPages->openPages()) {
            if (!page.address.empty() && page.hasDocument &&
                core::Contains(core::AsciiLower(page.address), "http://"))
                m_browserList->addItem(Q(page.address));
        }
    }
    const QPoint box = m_edtUrl->mapTo(centralWidget(), QPoint(0, 0));
    m_pnlBrowserPages->setGeometry(box.x() + 8, box.y() + m_edtUrl->height() + 20,
                                   m_edtUrl->width(), std::min(17 * m_browserList->count(), 165));
    m_pnlBrowserPages->show();
    m_pnlBrowserPages->raise();
}

void TFrmWebpageAnalysis::PickBrowserPage() {
    const QListWidgetItem* item = m_browserList->currentItem();
    if (!item || !item->isSelected())
        return;
    m_edtUrl->setText(item->text());
    m_pnlBrowserPages->hide();
    OpenWebpage();
}

void TFrmWebpageAnalysis::BrowserListKeyDown(int key) {
    if (key == Qt::Key_Up) {
        m_pnlBrowserPages->hide();
        m_edtUrl->setFocus();
        return;
    }
    PickBrowserPage();
}

void TFrmWebpageAnalysis::WebBrowser1ProgressChange(int progress, int maximum) {
    if (maximum > m_progressBar->minimum())
        m_progressBar->setMaximum(maximum);
    m_progressBar->setValue(std::max(progress, m_progressBar->minimum()));
}

void TFrmWebpageAnalysis::WebBrowser1DocumentComplete() {
    m_dispatcher.DocumentComplete();
}

// Extraction

void TFrmWebpageAnalysis::ExtractFormWebpage() {
    Guarded("ExtractFormWebpage", [this] { m_dispatcher.ExtractFormWebpage(); });
}

void TFrmWebpageAnalysis::LBDocTypeClick() {
    Guarded("LBDocTypeClick", [this] { m_dispatcher.LBDocTypeClick(); });
}

int TFrmWebpageAnalysis::SelectedKind() const {
    return m_lbDocType->selectedItems().isEmpty() ? -1 : m_lbDocType->currentRow();
}

void TFrmWebpageAnalysis::ClearMessage() {
    m_mmMessage->clear();
}

void TFrmWebpageAnalysis::SetMessageText(const std::string& text) {
    m_mmMessage->setPlainText(Q(text));
}

void TFrmWebpageAnalysis::HideBrowserPages() {
    m_pnlBrowserPages->hide();
}

std::string TFrmWebpageAnalysis::AddressBoxText() const {
    return S(m_edtUrl->text());
}

platform::WebView& TFrmWebpageAnalysis::Browser() {
    return *m_browser;
}

void TFrmWebpageAnalysis::ShowMessage(const std::string& text) {
    m_services.messages->showMessage(text);
}

} // namespace pg::app

namespace pg::app {

void TFrmWebpageAnalysis::ShowPreview() {
    save::ShowPreview();
}

void TFrmWebpageAnalysis::StartProgress(int steps) {
    if (auto* bar = save::FrmPreview ? save::FrmPreview->ProgressBar1() : nullptr) {
        bar->setRange(0, std::max(1, steps));
        bar->setValue(0);
    }
}

void TFrmWebpageAnalysis::StepProgress() {
    if (auto* bar = save::FrmPreview ? save::FrmPreview->ProgressBar1() : nullptr)
        bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

void TFrmWebpageAnalysis::FinishProgress() {
    if (auto* bar = save::FrmPreview ? save::FrmPreview->ProgressBar1() : nullptr)
        bar->setValue(bar->maximum());
}

void TFrmWebpageAnalysis::ShowReport(const std::string& report, bool pageIsLocal) {
    if (save::FrmPreview)
        save::FrmPreview->ShowReportText(report, pageIsLocal);
}

std::string TFrmWebpageAnalysis::PictureFolder() {
    return platform::EnsureFolder(S(m_edtPicPath->text()));
}

void TFrmWebpageAnalysis::RefreshSavedList() {
    m_bitmapListBox->clear();
    std::error_code ec;
    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator(PictureFolder(), ec)) {
        if (entry.is_regular_file(ec))
            names << Q(entry.path().filename().string());
    }
    names.sort();
    m_bitmapListBox->addItems(names);
}

platform::HttpClient& TFrmWebpageAnalysis::Http() {
    return m_services.http ? *m_services.http : m_ownHttp;
}

void TFrmWebpageAnalysis::ProcessEvents() {
    QCoreApplication::processEvents();
}

} // namespace pg::app
