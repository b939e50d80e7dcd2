#include "app/open_pages_picker.h"

#include "app/handler_guard.h"
#include "app/picker_entry.h"
#include "platform/qt_post.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <utility>

namespace pg::app {

namespace {

// Where an entry keeps the folder of the Firefox profile whose tab it is.
constexpr int kProfileRole = Qt::UserRole + 1;

} // namespace

OpenPagesPicker::OpenPagesPicker(QWidget* parent, QLineEdit* addressBox,
                                 platform::BrowserPageSource* pages)
    : QFrame(parent), m_addressBox(addressBox) {
    setObjectName("PnlBrowserPages");
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_list = new QListWidget(this);
    m_list->setObjectName("BrowserList");
    m_list->setSortingEnabled(true);
    layout->addWidget(m_list);
    hide();
    if (pages)
        m_reader = std::make_unique<OpenPagesReader>(*pages, platform::PostTo(this));
    connect(m_list, &QListWidget::itemPressed, this,
            [this] { Guarded("pickBrowserPage", [this] { pickCurrent(); }); });
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
}

// The reader goes first: no answer of the browsers arrives once the list is gone.
OpenPagesPicker::~OpenPagesPicker() {
    m_reader.reset();
}

void OpenPagesPicker::open() {
    m_list->clear();
    m_fromKeyboard = false;
    m_sayWhenEmpty = false;
    place();
    show();
    raise();
    if (!m_reader)
        return;
    // The browsers answer on a worker; the list fills when they have.
    m_reader->read(m_devToolsPort,
                   [this](const auto& pages) { Guarded("fillPicker", [&] { fill(pages); }); });
}

void OpenPagesPicker::openFromKeyboard() {
    open();
    m_fromKeyboard = true;
    m_sayWhenEmpty = true;
}

void OpenPagesPicker::openFromClick() {
    open();
    m_sayWhenEmpty = true;
}

void OpenPagesPicker::fill(const std::vector<platform::OpenBrowserPage>& pages) {
    for (const auto& page : pages) {
        if (const auto entry = PickerEntry(page.address, page.hasDocument)) {
            auto* item = new QListWidgetItem(QString::fromStdString(*entry), m_list);
            item->setData(kProfileRole, QString::fromStdString(page.firefoxProfile));
        }
    }
    const bool fromKeyboard = std::exchange(m_fromKeyboard, false);
    const bool sayWhenEmpty = std::exchange(m_sayWhenEmpty, false);
    if (isVisible())
        place();
    if (fromKeyboard && m_list->count() > 0) {
        m_list->setCurrentRow(0);
        m_list->setFocus();
    } else if (sayWhenEmpty && m_list->count() == 0) {
        // An empty list would take the keyboard, and what is typed would go nowhere.
        hide();
        emit nothingToPick();
    }
    emit filled();
}

void OpenPagesPicker::place() {
    const QPoint box = m_addressBox->mapTo(parentWidget(), QPoint(0, 0));
    setGeometry(box.x() + 8, box.y() + m_addressBox->height() + 20, m_addressBox->width(),
                std::min(17 * m_list->count(), 165));
}

void OpenPagesPicker::pickCurrent() {
    const QListWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    // Picked while still shown, so the address box taking the address does not reopen it.
    emit picked(item->text(), item->data(kProfileRole).toString());
    hide();
}

bool OpenPagesPicker::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (watched == m_list && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up && m_list->currentRow() == 0) {
            hide();
            emit leftUpward();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return false; // the list moves its selection itself
        Guarded("onPickerKeyDown", [this] { pickCurrent(); });
        return true;
    }
    if (watched == m_list->viewport() && type == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_list->itemAt(mouse->position().toPoint()))
            Guarded("pickBrowserPage", [this] { pickCurrent(); });
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace pg::app
