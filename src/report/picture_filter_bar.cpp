/*
 * Turns a row of controls into a details::PictureFilter and back. The controls are the only store:
 * filter() reads them afresh at each call, and setFilter() writes them with signals held back. The
 * constructor joins the controls' own signals into the one `changed`, which carries no data, so a
 * listener calls filter() for the new state. The type menu keeps each type's bit in its action,
 * and both directions walk those actions.
 */
#include "report/picture_filter_bar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace pg::report {

namespace {

struct TypeChoice {
    const char* text;
    unsigned bit;
};
// The rows give the menu its entries, in this order. filter() and setFilter() go by the bit stored
// in each action, so a row can be moved or added here alone.
constexpr TypeChoice kTypes[] = {
    {"JPEG", details::kJpegBit},      {"PNG", details::kPngBit},   {"GIF", details::kGifBit},
    {"WebP", details::kWebpBit},      {"AVIF", details::kAvifBit}, {"SVG", details::kSvgBit},
    {"其他", details::kOtherTypeBit},
};

// The least value, 0, shows as the special text instead of "0 px", while value() still returns 0.
QSpinBox* SideBox(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 100000);
    box->setSuffix(" px");
    box->setSpecialValueText(QString::fromUtf8("不限"));
    box->setKeyboardTracking(false); // the report is shown again once a number is whole
    box->setFixedWidth(84); // room for "100000 px"; the strip fits the window's first width
    return box;
}

} // namespace

PictureFilterBar::PictureFilterBar(QWidget* parent) : QWidget(parent) {
    setObjectName("PictureFilterBar");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    m_minWidth = SideBox(this, "MinWidth");
    m_minHeight = SideBox(this, "MinHeight");
    m_types = new QToolButton(this);
    m_types->setObjectName("PictureTypes");
    m_types->setText(QString::fromUtf8("类型"));
    m_types->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_types);
    for (const auto& type : kTypes) {
        QAction* action = menu->addAction(QString::fromUtf8(type.text));
        action->setCheckable(true);
        action->setData(type.bit);
        connect(action, &QAction::toggled, this, &PictureFilterBar::changed);
    }
    m_types->setMenu(menu);
    m_largest = new QCheckBox(QString::fromUtf8("只保留最大尺寸"), this);
    m_largest->setObjectName("LargestOnly");
    m_noDuplicates = new QCheckBox(QString::fromUtf8("隐藏重复"), this);
    m_noDuplicates->setObjectName("HideDuplicates");
    m_order = new QComboBox(this);
    m_order->setObjectName("PictureOrder");
    // An item's position is its PictureOrder value: filter() and setFilter() cast between the two,
    // so both must keep the same order.
    m_order->addItems({QString::fromUtf8("页面顺序"), QString::fromUtf8("按像素数"),
                       QString::fromUtf8("按文件大小")});

    row->addWidget(new QLabel(QString::fromUtf8("最小宽度"), this));
    row->addWidget(m_minWidth);
    row->addWidget(new QLabel(QString::fromUtf8("最小高度"), this));
    row->addWidget(m_minHeight);
    row->addWidget(m_types);
    row->addWidget(m_largest);
    row->addWidget(m_noDuplicates);
    row->addStretch(1);
    row->addWidget(m_order);

    // With keyboard tracking off, typing 800 gives one signal, not one each for 8, 80 and 800.
    connect(m_minWidth, &QSpinBox::valueChanged, this, &PictureFilterBar::changed);
    connect(m_minHeight, &QSpinBox::valueChanged, this, &PictureFilterBar::changed);
    connect(m_largest, &QCheckBox::toggled, this, &PictureFilterBar::changed);
    connect(m_noDuplicates, &QCheckBox::toggled, this, &PictureFilterBar::changed);
    connect(m_order, &QComboBox::currentIndexChanged, this, &PictureFilterBar::changed);
    setFilter({});
}

details::PictureFilter PictureFilterBar::filter() const {
    details::PictureFilter f;
    f.minWidth = m_minWidth->value();
    f.minHeight = m_minHeight->value();
    f.types = 0;
    for (const QAction* action : m_types->menu()->actions())
        if (action->isChecked())
            f.types |= action->data().toUInt();
    f.largestOnly = m_largest->isChecked();
    f.hideDuplicates = m_noDuplicates->isChecked();
    // With no item chosen the index is -1, which becomes 0, the first order.
    f.order = static_cast<details::PictureOrder>(std::max(0, m_order->currentIndex()));
    return f;
}

void PictureFilterBar::setFilter(const details::PictureFilter& f) {
    // The menu's actions are not blocked themselves; their toggled signals lead to `changed`,
    // which blocking `this` keeps in. The blockers let go when the function returns.
    const QSignalBlocker blockers[] = {QSignalBlocker(m_minWidth), QSignalBlocker(m_minHeight),
                                       QSignalBlocker(m_largest),  QSignalBlocker(m_noDuplicates),
                                       QSignalBlocker(m_order),    QSignalBlocker(this)};
    // The box clamps to its range: after a minimum of 250000 is set, filter() returns 100000.
    m_minWidth->setValue(f.minWidth);
    m_minHeight->setValue(f.minHeight);
    for (QAction* action : m_types->menu()->actions())
        action->setChecked((f.types & action->data().toUInt()) != 0);
    m_largest->setChecked(f.largestOnly);
    m_noDuplicates->setChecked(f.hideDuplicates);
    m_order->setCurrentIndex(static_cast<int>(f.order));
}

} // namespace pg::report
