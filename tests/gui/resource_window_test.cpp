// The resource window: shown on demand, only hidden by closing, help link to the FAQ page.

#include "gui_helpers.h"
#include "report/picture_filter_bar.h"
#include "report/resource_window.h"

#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>

using namespace pg::testing;
using pg::report::ResourceWindow;

namespace {

// Exercises one resource window on its own, with no page loaded and no extraction run. Each test
// gets a fresh window wired to a recording opener and recording messages, reaches its controls by
// object name, and checks them after clicks, shows and resizes. The later tests judge legibility
// by a contrast ratio, taken either from widget palettes or from pixels grabbed off the screen
// widget.
class PreviewWindowTest : public ::testing::Test {
protected:
    RecordingOpener opener;
    RecordingMessages messages;
    pg::platform::CurlHttpClient http;
    // The services hold the addresses of the members above, so those must stay declared before the
    // window: they are then built first and destroyed after it.
    ResourceWindow preview{[this] {
        pg::report::ResourceWindowServices s;
        s.opener = &opener;
        s.http = &http;
        s.messages = &messages;
        s.faqPageUrl = "file:///site/faq.html";
        return s;
    }()};
};

} // namespace

TEST_F(PreviewWindowTest, startsHiddenWithItsControls) {
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.windowTitle(), QString::fromUtf8("资源提取"));
    EXPECT_EQ(preview.findChild<QPushButton*>("BtnSaveAll")->text(), QString::fromUtf8("全部保存"));
    EXPECT_EQ(preview.findChild<QPushButton*>("BtnSaveAllAs")->toolTip(),
              QString::fromUtf8("全部另存为"));
    EXPECT_EQ(preview.findChild<QPushButton*>("BtnClose")->text(), QString::fromUtf8("关闭"));
    EXPECT_TRUE(preview.hintLabel()->text().isEmpty());
    // A QProgressBar that was never given a value reports one below its minimum, so this holds
    // only if the window sets the starting value.
    EXPECT_EQ(preview.progressBar()->value(), preview.progressBar()->minimum());
}

TEST_F(PreviewWindowTest, closingOnlyHidesAndShowingBringsItBack) {
    preview.showAndRaise();
    ASSERT_TRUE(WaitUntil([&] { return preview.isVisible(); }));
    // The text is a marker: finding it again after the reopening shows the window was hidden with
    // its contents, not rebuilt or cleared.
    preview.hintLabel()->setText("kept");
    QTest::mouseClick(preview.findChild<QPushButton*>("BtnClose"), Qt::LeftButton);
    EXPECT_FALSE(preview.isVisible());
    preview.showAndRaise();
    preview.showAndRaise(); // on a visible window it only brings it to the front
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.hintLabel()->text(), "kept");
}

TEST_F(PreviewWindowTest, helpLinkOpensTheFaqPage) {
    preview.show();
    QTest::mouseClick(preview.findChild<QLabel*>("LblOpenHelp"), Qt::LeftButton);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"file:///site/faq.html"}));
    // The handler is called directly, not by a click, so that an exception escaping it would reach
    // the check instead of passing through Qt's event handling.
    opener.fail = true;
    EXPECT_NO_THROW(preview.onHelpTipClicked());
}

namespace {

// The contrast ratio of two colours as the web's accessibility guidelines define it.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            // Undoes the sRGB curve, which is a straight line near black and a power above it;
            // channel values run from 0 to 1.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so argument order does not matter. White on black gives 1.05
    // / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST_F(PreviewWindowTest, theHelpTipReadsWellOnItsStrip) {
    preview.show();
    auto* tip = preview.findChild<QLabel*>("LblOpenHelp");
    auto* strip = preview.findChild<QWidget*>("Panel1");
    // A style sheet's colours reach the palette only when the widget is polished, so both are
    // polished before their palettes are read.
    tip->ensurePolished();
    strip->ensurePolished();
    EXPECT_EQ(tip->text().toStdString(), pg::report::kOpenHelpText);
    EXPECT_GE(Contrast(tip->palette().color(QPalette::WindowText),
                       strip->palette().color(QPalette::Window)),
              4.5);
}

namespace {

// The widest contrast between two pixels of the rectangle of the picture.
double WidestContrast(const QImage& image, const QRect& rect) {
    // Both starts lie outside the 0 to 1 range of lightness, so the first pixel sets both colours.
    // An empty rectangle would leave them unset, hence the caller's check.
    double darkest = 2, lightest = -1;
    QColor dark, light;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double l = c.lightnessF();
            if (l < darkest)
                darkest = l, dark = c;
            if (l > lightest)
                lightest = l, light = c;
        }
    }
    return Contrast(dark, light);
}

} // namespace

// The order drop-down's list shows its chosen item as well as the others.
TEST_F(PreviewWindowTest, theOrderListsChosenItemReads) {
    preview.show();
    // No picture report has been extracted here, so the test shows the filter bar itself; the
    // drop-down must be visible before its list can open.
    preview.filterBar().show();
    auto* order = preview.findChild<QComboBox*>("PictureOrder");
    ASSERT_TRUE(WaitUntil([&] { return order->isVisible(); }));
    order->showPopup();
    QAbstractItemView* list = order->view();
    ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }));
    const QImage shown = list->viewport()->grab().toImage();
    // Item rectangles are in viewport coordinates, which is why the viewport is what gets grabbed.
    // Clipping to the image keeps the pixel reads inside it.
    const QRect chosen = list->visualRect(list->currentIndex()).intersected(shown.rect());
    ASSERT_FALSE(chosen.isEmpty());
    // The rectangle holds both the item's text and its background, so text painted in nearly the
    // background's colour would bring the ratio close to 1.
    EXPECT_GE(WidestContrast(shown, chosen), 4.5);
    order->hidePopup();
}

TEST_F(PreviewWindowTest, theProgressBarWidensWithTheWindow) {
    preview.resize(900, 500);
    preview.show();
    ASSERT_TRUE(WaitUntil([&] { return preview.progressBar()->isVisible(); }));
    const int before = preview.progressBar()->width();
    preview.resize(1500, 500);
    // The layout may settle after the resize call returns, so the width is polled. The window
    // gains 600 pixels, and the bar must take more than 100 of them.
    ASSERT_TRUE(WaitUntil([&] { return preview.progressBar()->width() > before + 100; }))
        << before << " then " << preview.progressBar()->width();
}
