/*
 * Lays out a fixed-size window by hand: a picture, a link label over it and a close button, all
 * children of the window and so deleted with it. Clicks lead to the two public handlers.
 */
#include "extras/about_window.h"

#include "extras/pictures.h"
#include "platform/shell_launch.h"
#include "platform/widget_clicks.h"

#include <QLabel>
#include <QPushButton>

namespace pg::extras {

namespace {

constexpr int kPictureLeft = 16, kPictureTop = 16;

} // namespace

// Qt::Window keeps this a window of its own even when it has a parent. The opener is held by
// reference and must outlive the window.
AboutWindow::AboutWindow(std::string homePageUrl, platform::DesktopOpener& opener, QWidget* parent)
    : QWidget(parent, Qt::Window), m_homePageUrl(std::move(homePageUrl)), m_opener(opener) {
    setObjectName("TFrmVersion");
    setWindowTitle(QString::fromUtf8(kAboutWindowCaption));
    setFixedSize(388, 281);

    auto* picture = new QLabel(this);
    picture->setObjectName("Image1");
    picture->setPixmap(AboutPicture());
    picture->setGeometry(kPictureLeft, kPictureTop, 356, 221);

    // Twenty underscores, underlined, laid over the picture's web-address line.
    m_link = new QLabel(QString(20, QChar('_')), this);
    m_link->setObjectName("Label1");
    m_link->setAttribute(Qt::WA_TranslucentBackground);
    m_link->setStyleSheet("color: #2B5F9E; text-decoration: underline; font-size: 21px;"
                          " background: transparent;");
    // Measured from the picture's top, so the link follows if the picture is moved down.
    m_link->setGeometry(130, kPictureTop + kAboutAddressLineY, 210, 21);
    m_link->setCursor(Qt::PointingHandCursor);
    platform::OnClicked(m_link, "opening the home page", [this] { onLinkClicked(); });

    auto* close = new QPushButton(QString::fromUtf8("关闭"), this);
    close->setObjectName("SpeedButton1");
    // Repeats the window's fixed size, 16 in from the right and 8 up from the bottom: the top is
    // at 245, 8 below the picture's end at 237.
    close->setGeometry(388 - 16 - 70, 281 - 8 - 28, 70, 28);
    connect(close, &QPushButton::clicked, this, [this] { onCloseClicked(); });
}

void AboutWindow::onLinkClicked() {
    platform::OpenUrl(m_opener, m_homePageUrl);
}

void AboutWindow::onCloseClicked() {
    close();
}

} // namespace pg::extras
