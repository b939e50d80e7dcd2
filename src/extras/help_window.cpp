/*
 * Shows the help page, or a picture of it when the page does not load. showEvent puts the browser
 * view out of sight and navigates; the browser's completion event leads to onDocumentComplete,
 * which has the page judged and, in a callback, shows or hides the picture. View and picture share
 * one holder inside the scroll box, and sizeHolder has to run after a change of the picture's
 * visibility or of the viewport's size. m_lifeline guards the callback, which may come when the
 * window is already going.
 */
#include "extras/help_window.h"

#include "browser/fit_browser.h"
#include "browser/page_view.h"
#include "extras/pictures.h"
#include "platform/shell_launch.h"
#include "platform/widget_clicks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pg::extras {

HelpWindow::HelpWindow(platform::SitePages site, platform::DesktopOpener& opener, QWidget* parent)
    : QWidget(parent, Qt::Window), m_site(std::move(site)), m_opener(opener) {
    setObjectName("TFrmHelp");
    setWindowTitle(QString::fromUtf8(kHelpWindowCaption));
    resize(1022, 766);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName("ScrollBox1");
    // The scroll box leaves the holder's size alone, so sizeHolder has to set it.
    m_scrollBox->setWidgetResizable(false);
    m_holder = new QWidget;
    m_picture = new QLabel(m_holder);
    m_picture->setObjectName("Image1");
    m_picture->setPixmap(HelpPagePicture());
    // No layout manages the label; this gives it the pixmap's size, which sizeHolder reads later.
    m_picture->adjustSize();
    m_picture->hide();
    platform::OnDoubleClicked(m_picture, "opening the home page",
                              [this] { onPictureDoubleClicked(); });
    m_browser = new browser::PageView(m_holder);
    m_browser->widget()->setObjectName("WebBrowser1");
    m_scrollBox->setWidget(m_holder);
    m_scrollBox->viewport()->installEventFilter(this);
    layout->addWidget(m_scrollBox, 1);

    auto* strip = new QWidget(this);
    strip->setObjectName("Panel2");
    strip->setFixedHeight(41);
    auto* row = new QHBoxLayout(strip);
    auto* close = new QPushButton(QString::fromUtf8("关闭"), strip);
    close->setObjectName("SpeedButton1");
    row->addStretch(1);
    row->addWidget(close);
    layout->addWidget(strip);

    connect(close, &QPushButton::clicked, this, [this] { onCloseClicked(); });
    m_browser->setEvents({{}, {}, [this](bool) { onDocumentComplete(); }});
}

void HelpWindow::onCloseClicked() {
    close(); // only hides
}

void HelpWindow::onPictureDoubleClicked() {
    platform::ShellOpen(m_opener, m_site.HomePageUrl);
}

void HelpWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Out of sight until the page is judged; the picture keeps its state meanwhile.
    QWidget* view = m_browser->widget();
    view->setGeometry(view->x(), -2000, view->width(), view->height());
    // The picture may still be up from the last showing, and isVisible() is false while the window
    // is hidden, so the holder is measured anew here.
    sizeHolder();
    m_browser->navigate(m_site.HelpPageUrl);
}

HelpWindow::~HelpWindow() {
    // The browser answers a test still under way as it goes, after this window's parts.
    m_lifeline.end();
}

void HelpWindow::onDocumentComplete() {
    browser::FitBrowserIfLoaded(*m_browser, m_scrollBox->viewport()->width(),
                                m_scrollBox->viewport()->height(),
                                [alive = m_lifeline.watch()](bool loaded) {
                                    HelpWindow* self = alive.owner();
                                    if (!self)
                                        return;
                                    // Visibility first, then size: sizeHolder asks whether the
                                    // picture shows.
                                    self->m_picture->setVisible(!loaded);
                                    self->sizeHolder();
                                });
}

// The scroll box scrolls the picture when it shows, and otherwise holds just the browser.
void HelpWindow::sizeHolder() {
    const QSize viewport = m_scrollBox->viewport()->size();
    // expandedTo takes the larger of each dimension: a 900 × 2400 picture in a 1000 × 700 viewport
    // makes the holder 1000 × 2400.
    m_holder->resize(m_picture->isVisible() ? m_picture->size().expandedTo(viewport) : viewport);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scrollBox->viewport() && event->type() == QEvent::Resize)
        sizeHolder();
    return QWidget::eventFilter(watched, event);
}

} // namespace pg::extras
