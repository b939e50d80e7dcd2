#include "app/main_window.h"

#include "app/handler_guard.h"
#include "app/kind_list_box.h"
#include "app/window_geometry.h"
#include "browser/page_view.h"
#include "core/text.h"
#include "core/typed_address.h"
#include "dialogs/folder_chooser.h"
#include "extras/about_window.h"
#include "extras/banner_strip.h"
#include "extras/help_window.h"
#include "library/library_pane.h"
#include "platform/browser_pages.h"
#include "platform/ini_file.h"
#include "platform/message_boxes.h"
#include "platform/qt_post.h"
#include "platform/shell_launch.h"
#include "report/resource_window.h"

#include <QCheckBox>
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

Q_LOGGING_CATEGORY(lcApp, "pagegleaner.app", QtInfoMsg)

namespace pg::app {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString Q(const char* text) {
    return QString::fromUtf8(text);
}

template <class W> W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

} // namespace

MainWindow::MainWindow(MainWindowServices services, extract::PageLists& lists,
                       report::ResourceWindow& resourceWindow, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)), m_lists(lists),
      m_resourceWindow(resourceWindow) {
    setObjectName("TFrmWebpageAnalysis");
    setWindowTitle(Q(kApplicationTitle));
    buildControls();
    extract::ExtractorServices work;
    work.http = m_services.http;
    work.policy = m_services.fetchPolicy;
    work.pictureFolder = [this] { return pictureFolder(); };
    work.scrollFirst = [this] { return m_scrollFirst->isChecked(); };
    work.post = platform::PostTo(this);
    extract::ExtractionOutput& output = *this;
    extract::DispatchWindow& dispatchWindow = *this;
    m_extractor = std::make_unique<extract::Extractor>(*m_browser, m_lists, output, work);
    // A page's alert is shown without stopping anything, an extraction least of all.
    m_browser->setAlertHandler(
        [this](const std::string& text) { m_services.messages->showNotice(text); });
    m_dispatcher = std::make_unique<extract::Dispatcher>(dispatchWindow, *m_browser, *m_extractor);
    wireEvents();
    m_resourceWindow.setSaveHost(this);
    startUp();
}

MainWindow::~MainWindow() {
    m_resourceWindow.setSaveHost(nullptr);
    m_extractor->cancel();
    shutDown();
}

void MainWindow::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The banner area across the top.
    m_banner = new extras::BannerStrip(
        m_services.site, *m_services.opener, central, m_services.bannerTimings,
        m_services.bannerDraw ? m_services.bannerDraw : extras::DrawFromClock);
    column->addWidget(m_banner);

    // The header band with the folder box, the address box and their buttons.
    m_headerBand = Named(new QFrame(central), "SbPicName");
    m_headerBand->setFixedHeight(80);
    m_headerBand->setStyleSheet("#SbPicName { background-color: #DCE8F5; }");
    auto* band = new QGridLayout(m_headerBand);
    band->setContentsMargins(8, 6, 8, 6);
    PictureFolderBarServices folderBar;
    folderBar.settingsFolder = m_services.settingsFolder;
    folderBar.opener = m_services.opener;
    folderBar.folderChooser = m_services.folderChooser;
    folderBar.showMessage = [this](const std::string& text) { showMessage(text); };
    folderBar.showHint = [this](const std::string& hint) { m_statusLine->setText(Q(hint)); };
    folderBar.refreshSavedList = [this] { refreshSavedList(); };
    m_pictureFolder = new PictureFolderBar(std::move(folderBar), m_headerBand);
    m_helpButton = Named(new QPushButton(Q("帮助"), m_headerBand), "BtnHelp");
    m_aboutButton = Named(new QPushButton(Q("关于我们"), m_headerBand), "BtnAboutUS");
    m_addressBox = Named(new QLineEdit(m_headerBand), "EdtURL");
    m_addressBox->setText(Q(m_services.site.HomePageUrl));
    m_openButton = Named(new QPushButton(Q("打开网页"), m_headerBand), "BtnOpenWebpage");
    m_exitButton = Named(new QPushButton(Q("退出"), m_headerBand), "SpeedButton9");
    band->addWidget(new QLabel(Q("图片目录："), m_headerBand), 0, 0);
    band->addWidget(m_pictureFolder->box(), 0, 1);
    band->addWidget(m_pictureFolder->openButton(), 0, 2);
    band->addWidget(m_pictureFolder->chooseButton(), 0, 3);
    band->addWidget(m_helpButton, 0, 4);
    band->addWidget(m_aboutButton, 0, 5);
    band->addWidget(new QLabel(Q("网页地址："), m_headerBand), 1, 0);
    band->addWidget(m_addressBox, 1, 1);
    band->addWidget(m_openButton, 1, 2);
    band->addWidget(m_exitButton, 1, 3);
    band->setColumnStretch(1, 1);
    column->addWidget(m_headerBand);

    m_splitter = Named(new QSplitter(Qt::Horizontal, central), "Splitter1");
    column->addWidget(m_splitter, 1);

    // The left column: kinds, saved files, thumbnail.
    m_leftColumn = Named(new QWidget(m_splitter), "SbLeft");
    auto* left = new QVBoxLayout(m_leftColumn);
    left->setContentsMargins(4, 4, 4, 4);
    m_kindList = Named(new KindListBox(m_leftColumn), "LBDocType");
    for (const char* kind : extract::kDocKindTexts)
        m_kindList->addItem(Q(kind));
    m_kindList->setFixedHeight(6 * 22 + 6);
    // Galleries that load more as the reader nears their bottom give all of it only after
    // a scroll to the end.
    m_scrollFirst = Named(new QCheckBox(Q(kScrollFirstText), m_leftColumn), "ChkScrollLoad");
    library::LibraryServices library;
    library.folder = [this] { return pictureFolderOfBox(); };
    library.pictureFolder = [this] { return pictureFolder(); };
    library.showHint = [this](const std::string& hint) { m_statusLine->setText(Q(hint)); };
    library.clearHint = [this](const std::string& hint) {
        if (m_statusLine->text() == Q(hint))
            m_statusLine->clear();
    };
    library.navigate = [this](const std::string& path) { m_browser->navigate(path); };
    library.hidePicker = [this] { hidePicker(); };
    library.openFolder = [this] {
        Guarded("openPictureFolder", [this] { m_pictureFolder->openFolder(); });
    };
    library.messages = m_services.messages;
    library.opener = m_services.opener;
    library.trash = m_services.trash;
    library.clock = m_services.clock;
    m_library = new library::LibraryPane(std::move(library), m_leftColumn);
    left->addWidget(m_kindList);
    left->addWidget(m_scrollFirst);
    left->addWidget(m_library, 1);
    m_splitter->addWidget(m_leftColumn);

    // The centre: the text pane and the browser pane share one place; status and progress
    // below them.
    auto* centreWidget = Named(new QWidget(m_splitter), "PnlCenter");
    auto* centre = new QVBoxLayout(centreWidget);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    m_textPane = Named(new QPlainTextEdit(centreWidget), "MmMessage");
    m_textPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textPane->hide();
    m_browserPane = Named(new QWidget(centreWidget), "PnlMain");
    m_browser = new browser::PageView(m_browserPane);
    m_browser->widget()->setObjectName("WebBrowser1");
    m_frameList = Named(new QListWidget(m_browserPane), "lbFrames");
    m_frameList->hide(); // only holds the frame addresses
    m_statusLine = Named(new QLabel(centreWidget), "LblHint");
    m_statusLine->setFixedHeight(20);
    m_progressBar = Named(new QProgressBar(centreWidget), "ProgressBar1");
    m_progressBar->setFixedHeight(14);
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    centre->addWidget(m_textPane, 1);
    centre->addWidget(m_browserPane, 1);
    centre->addWidget(m_statusLine);
    centre->addWidget(m_progressBar);
    m_splitter->addWidget(centreWidget);
    m_splitter->setStretchFactor(1, 1);

    // The open-window picker floats over everything else.
    m_picker = new OpenPagesPicker(central, m_addressBox, m_services.browserPages);
    BrowserLogins::Services logins;
    logins.messages = m_services.messages;
    logins.post = platform::PostTo(this);
    logins.addCookies = m_services.addBrowserCookies;
    logins.now = [clock = m_services.clock] { return clock->nowMs() / 1000; };
    m_browserLogins = std::make_unique<BrowserLogins>(std::move(logins));
}

void MainWindow::wireEvents() {
    // Each signal runs its handler guarded, under the handler's name.
    const auto wire = [this](auto* sender, auto signal, const char* name,
                             void (MainWindow::*handler)()) {
        connect(sender, signal, this,
                [this, name, handler] { Guarded(name, [&] { (this->*handler)(); }); });
    };
    wire(m_openButton, &QPushButton::clicked, "openWebpage", &MainWindow::openWebpage);
    wire(m_exitButton, &QPushButton::clicked, "onExitClicked", &MainWindow::onExitClicked);
    wire(m_helpButton, &QPushButton::clicked, "onHelpClicked", &MainWindow::onHelpClicked);
    wire(m_aboutButton, &QPushButton::clicked, "onAboutClicked", &MainWindow::onAboutClicked);
    // The user's edits only: the program writing the box (the saved address at start-up, a
    // picked page) never drops the list open by itself.
    wire(m_addressBox, &QLineEdit::textEdited, "onAddressChanged", &MainWindow::onAddressChanged);
    wire(m_kindList, &KindListBox::kindPicked, "onKindClicked", &MainWindow::onKindClicked);
    connect(m_picker, &OpenPagesPicker::picked, this,
            [this](const QString& address, const QString& firefoxProfile) {
                Guarded("pickBrowserPage", [&] {
                    m_addressBox->setText(address);
                    // Logged in as in Firefox, when the user says so, before the page loads.
                    m_browserLogins->open(
                        address.toStdString(), firefoxProfile.toStdString(), m_browserLoginsUse,
                        [this] { Guarded("openWebpage", [this] { openWebpage(); }); });
                });
            });
    connect(m_picker, &OpenPagesPicker::leftUpward, this, [this] { m_addressBox->setFocus(); });
    connect(m_picker, &OpenPagesPicker::nothingToPick, this,
            [this] { m_statusLine->setText(Q(kNoOpenPagesHint)); });
    for (QObject* watched :
         {static_cast<QObject*>(m_addressBox), static_cast<QObject*>(m_headerBand),
          static_cast<QObject*>(m_browserPane)})
        watched->installEventFilter(this);

    m_browser->setEvents({
        [this](int progress, int maximum) {
            Guarded("onBrowserProgress", [&] { onBrowserProgress(progress, maximum); });
        },
        {},
        [this](bool) { Guarded("onDocumentComplete", [this] { onDocumentComplete(); }); },
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (watched == m_addressBox && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        Guarded("onAddressKeyDown", [&] { onAddressKeyDown(key); });
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    }
    if (watched == m_addressBox && type == QEvent::MouseButtonPress) {
        Guarded("showPicker", [this] { m_picker->openFromClick(); });
    } else if (watched == m_headerBand && type == QEvent::MouseButtonPress) {
        Guarded("onBandClicked", [this] { onBandClicked(); });
    } else if (watched == m_browserPane && type == QEvent::Resize) {
        Guarded("placeBrowser", [this] { placeBrowser(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

// Start-up and shutdown

void MainWindow::startUp() {
    Guarded("startUp", [this] {
        loadSettings();
        // Read off the window's thread: a large picture folder does not hold up the window.
        m_library->refreshSoon(m_curPicName);
        extract::CreatePageLists(m_lists);
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QSize size = screen ? screen->size() : QSize(1024, 768);
        const Bounds b = RestoredBounds(size.width(), size.height());
        setGeometry(b.left, b.top, b.width, b.height);
        switchPane(true);
        setWindowTitle(Q(kMainCaption));
    });
}

void MainWindow::shutDown() {
    Guarded("shutDown", [this] {
        platform::ShellOpen(*m_services.opener, m_services.site.ExitPageUrl);
        saveSettings();
        m_settingsFile.reset();
        extract::FreePageLists(m_lists);
    });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Guarded("placeBrowser", [this] { placeBrowser(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A running extraction ends with the window; its worker gives up its fetches at once.
    m_extractor->cancel();
    event->accept();
    emit closed();
}

const std::string& MainWindow::defaultSavePath() const {
    return m_resourceWindow.defaultSavePath();
}

void MainWindow::onExitClicked() {
    close();
}

void MainWindow::onHelpClicked() {
    if (!m_help)
        m_help = new extras::HelpWindow(m_services.site, *m_services.opener, this);
    m_help->show();
    m_help->raise();
}

void MainWindow::onAboutClicked() {
    if (!m_about)
        m_about = new extras::AboutWindow(m_services.site.HomePageUrl, *m_services.opener, this);
    m_about->show();
    m_about->raise();
}

void MainWindow::onBandClicked() {
    m_picker->hide();
}

// Settings

void MainWindow::loadSettings() {
    Guarded("loadSettings", [this] {
        m_settingsFile = std::make_unique<platform::IniFile>(m_services.settingsPath);
        const settings::Settings defaults = settings::DefaultSettings(
            m_services.settingsFolder, m_services.site.HomePageUrl, m_services.homeFolder);
        const settings::Settings s = settings::ReadSettings(*m_settingsFile, defaults);
        m_pictureFolder->setText(s.PicPath);
        m_addressBox->setText(Q(s.URLPath));
        if (s.DocType >= 0 && s.DocType < m_kindList->count())
            m_kindList->setCurrentRow(s.DocType);
        else
            m_kindList->setCurrentRow(-1);
        m_splitter->setSizes({s.LeftPanelWidth, std::max(1, width() - s.LeftPanelWidth)});
        m_leftColumn->resize(s.LeftPanelWidth, m_leftColumn->height());
        m_curPicName = s.CurPicName;
        m_picker->setDevToolsPort(s.DevToolsPort);
        m_browserLoginsUse = BrowserLoginsUseNamed(s.UseBrowserLogins);
        m_resourceWindow.setSaveSettings(s.MaxSaveMiB * 1024LL * 1024, s.DefaultSavePath);
        m_resourceWindow.setPictureFilter(s.PictureFilter);
        m_resourceWindow.setSaveAllNaming(s.SaveAllNameTemplate, s.SaveAllFolderPerPage);
        m_scrollFirst->setChecked(s.ScrollLoadAll);
    });
}

void MainWindow::saveSettings() {
    Guarded("saveSettings", [this] {
        if (!m_settingsFile)
            return;
        settings::Settings s;
        s.PicPath = m_pictureFolder->text();
        s.URLPath = m_addressBox->text().toStdString();
        s.DefaultSavePath = m_resourceWindow.defaultSavePath();
        s.CurPicName = m_curPicName;
        s.DocType = m_kindList->selectedItems().isEmpty() ? -1 : m_kindList->currentRow();
        s.PictureFilter = m_resourceWindow.pictureFilter();
        s.SaveAllNameTemplate = m_resourceWindow.saveAllNameTemplate();
        s.SaveAllFolderPerPage = m_resourceWindow.saveAllFolderPerPage();
        s.ScrollLoadAll = m_scrollFirst->isChecked();
        s.LeftPanelWidth = m_splitter->sizes().value(0, m_leftColumn->width());
        settings::WriteSettings(*m_settingsFile, s);
    });
}

// Panes

void MainWindow::switchPane(bool browserPane) {
    if (browserPane) {
        m_textPane->hide();
        m_browserPane->show();
        placeBrowser();
    } else {
        m_browserPane->hide();
        m_textPane->show();
    }
}

void MainWindow::placeBrowser() {
    const Bounds b = BrowserPlacement(m_browserPane->width(), m_browserPane->height());
    m_browser->widget()->setGeometry(b.left, b.top, std::max(0, b.width), std::max(0, b.height));
}

// Address box and navigation

void MainWindow::openWebpage() {
    try {
        switchPane(true);
        m_picker->hide();
        const core::TypedAddress typed =
            core::NormaliseTypedAddress(m_addressBox->text().toStdString());
        if (typed.writeBack)
            m_addressBox->setText(Q(typed.address));
        m_browser->navigate(typed.address);
    } catch (const std::exception& e) {
        qCWarning(lcApp) << "openWebpage failed:" << e.what();
        showMessage(kBadAddressMessage + m_addressBox->text().toStdString());
    }
}

void MainWindow::onAddressKeyDown(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        openWebpage();
    } else if (key == Qt::Key_Down) {
        m_picker->openFromKeyboard();
    }
}

void MainWindow::onAddressChanged() {
    if (m_picker->isHidden())
        showPicker();
}

void MainWindow::showPicker() {
    m_picker->open();
}

void MainWindow::onBrowserProgress(int progress, int maximum) {
    if (maximum > m_progressBar->minimum())
        m_progressBar->setMaximum(maximum);
    m_progressBar->setValue(std::max(progress, m_progressBar->minimum()));
}

// Extraction

void MainWindow::extractSelectedKind() {
    Guarded("extractSelectedKind", [this] { m_dispatcher->extractSelectedKind(); });
}

void MainWindow::onKindClicked() {
    Guarded("onKindClicked", [this] { m_dispatcher->onKindClicked(); });
}

void MainWindow::onDocumentComplete() {
    // The picker's hint spoke of the page before.
    if (m_statusLine->text() == Q(kNoOpenPagesHint))
        m_statusLine->clear();
    m_dispatcher->onDocumentComplete();
}

int MainWindow::selectedKind() const {
    return m_kindList->selectedItems().isEmpty() ? -1 : m_kindList->currentRow();
}

void MainWindow::clearText() {
    m_textPane->clear();
}

void MainWindow::hidePicker() {
    m_picker->hide();
}

std::string MainWindow::addressBoxText() const {
    return m_addressBox->text().toStdString();
}

void MainWindow::showMessage(const std::string& text) {
    m_services.messages->showMessage(text);
}

void MainWindow::extractionScrolling() {
    m_statusLine->setText(Q(kScrollingText));
}

void MainWindow::extractionStarted(extract::DocKind kind, int steps) {
    // The page is read: what the scroll said is over.
    if (m_statusLine->text() == Q(kScrollingText))
        m_statusLine->clear();
    if (extract::HasReport(kind)) {
        m_resourceWindow.showAndRaise();
        m_resourceWindow.startProgress(steps);
    }
}

void MainWindow::extractionStepped() {
    m_resourceWindow.stepProgress();
}

void MainWindow::extractionFinished(const extract::ExtractionResult& result) {
    for (const auto& failure : result.failures)
        qCWarning(lcApp) << "failed:" << failure.address.c_str() << failure.reason.c_str();
    Guarded("extractionFinished", [&] {
        if (result.savedFilesChanged)
            refreshSavedList();
        if (result.kind == extract::DocKind::Text) {
            m_textPane->setPlainText(Q(result.text));
            switchPane(false);
        }
        if (result.report) {
            switchPane(true);
            m_resourceWindow.showReport(result);
        }
        if (result.kind == extract::DocKind::Pictures || result.kind == extract::DocKind::Flash)
            m_resourceWindow.finishProgress();
        if (result.message)
            showMessage(*result.message);
    });
}

void MainWindow::extractionFailed(const extract::ExtractionFailure& failure) {
    qCWarning(lcApp) << "extraction failed:" << failure.reason.c_str();
    m_resourceWindow.extractionEnded();
    if (failure.cause == extract::ExtractionFailure::Cause::PageUnreadable)
        showMessage(extract::kUnreadablePageMessage);
}

std::optional<std::string> MainWindow::pictureFolderOfBox() const {
    return m_pictureFolder->folderOfBox();
}

std::string MainWindow::pictureFolder() {
    return m_pictureFolder->ensureFolder();
}

void MainWindow::refreshSavedList() {
    m_library->refresh(m_curPicName);
}

} // namespace pg::app
