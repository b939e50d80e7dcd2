/*
 * Supplies the program's pictures: two are painted with QPainter at fixed pixel sizes, the third
 * is loaded ready-made. The painted ones first fill the whole pixmap with a gradient, because a
 * new QPixmap's content is undefined, and then lay details and text over it. QPixmap needs a
 * QGuiApplication, so one must exist before these are called.
 */
#include "extras/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace pg::extras {

namespace {

// Sizes are in pixels, not points, to match the fixed pixel rectangles the text is drawn into.
QFont Font(int pixels, bool bold = false) {
    QFont font("Noto Sans CJK SC");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

QPixmap AboutPicture() {
    QPixmap picture(356, 221);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, 221);
    sky.setColorAt(0, QColor("#F4F8FD"));
    sky.setColorAt(1, QColor("#DCE8F6"));
    p.fillRect(picture.rect(), sky);
    p.setPen(QColor("#2B5F9E"));
    // The outline reaches one pixel past the rectangle's width and height; taking 1 off each keeps
    // the right and bottom edges at 355 and 220, inside the picture.
    p.drawRect(picture.rect().adjusted(0, 0, -1, -1));

    p.setFont(Font(24, true));
    p.drawText(QRect(20, 14, 316, 34), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("Zelko采页通"));
    p.setPen(QColor("#303030"));
    p.setFont(Font(14));
    const std::pair<const char*, const char*> lines[] = {
        {"版本", "1.3"},
        {"出品", kMakerName},
        {"主页", kMakerAddress},
        {"邮箱", kMakerMail},
    };
    // The address line sits where the window lays its link over it.
    int top = kAboutAddressLineY - 2 * 24;
    // The tops run 60, 84, 108, 132, so the third entry, the address, lands on kAboutAddressLineY;
    // an entry added above it would move it off.
    for (const auto& [name, value] : lines) {
        p.drawText(QRect(20, top, 90, 21), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(name) + QString::fromUtf8("："));
        p.drawText(QRect(kAboutValueLeft, top, 356 - kAboutValueLeft, 21),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(value));
        top += 24;
    }
    return picture;
}

QPixmap BannerPicture() {
    QPixmap picture(1925, 95);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient night(0, 0, 0, 95);
    night.setColorAt(0, QColor("#0B1633"));
    night.setColorAt(1, QColor("#23407A"));
    p.fillRect(picture.rect(), night);
    // The same stars every time: a fixed seed.
    QRandomGenerator stars(1925);
    for (int i = 0; i < 260; ++i) {
        const int x = stars.bounded(1925), y = stars.bounded(95);
        // bounded(105) gives 0 to 104, so red and green lie between 150 and 254 under full blue.
        const int shade = 150 + stars.bounded(105);
        p.setPen(QColor(shade, shade, 255));
        p.drawPoint(x, y);
    }
    p.setPen(Qt::white);
    p.setFont(Font(34, true));
    p.drawText(QRect(24, 8, 600, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("Zelko采页通"));
    p.setPen(QColor("#BFD4F2"));
    p.setFont(Font(15));
    p.drawText(QRect(26, 56, 600, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(kMakerName) + "  " + QString::fromUtf8(kMakerAddress));
    return picture;
}

QPixmap HelpPagePicture() {
    // The ":/" path names a Qt resource; were it absent, the pixmap would be null, with no
    // exception.
    return QPixmap(":/pagegleaner/help-page.png");
}

} // namespace pg::extras
