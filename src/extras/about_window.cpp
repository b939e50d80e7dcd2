#include "extras/about_window.h"

#include "extras/pictures.h"
#include "extras/shell_launch.h"

#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcAbout, "pagegleaner.about", QtInfoMsg)

namespace pg::extras {

namespace {

constexpr int kPictureLeft = 16, kPictureTop = 16;

} // namespace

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
    m_link->setGeometry(130, kPictureTop + kAboutAddressLineY, 210, 21);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->installEventFilter(this);

    auto* close = new QPushButton(QString::fromUtf8("关闭"), this);
    close->setObjectName("SpeedButton1");
    close->setGeometry(388 - 16 - 70, 281 - 8 - 28, 70, 28);
    connect(close, &QPushButton::clicked, this, [this] { onCloseClicked(); });
}

void AboutWindow::onLinkClicked() {
    OpenUrl(m_opener, m_homePageUrl);
}

void AboutWindow::onCloseClicked() {
    close();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_link && event->type() == QEvent::MouseButtonRelease) {
        try {
            onLinkClicked();
        } catch (const std::exception& e) {
            qCWarning(lcAbout) << "opening the home page:" << e.what();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pg::extras
