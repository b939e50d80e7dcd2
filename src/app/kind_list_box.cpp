#include "app/kind_list_box.h"

#include <QKeyEvent>

namespace pg::app {

KindListBox::KindListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, &KindListBox::kindPicked);
}

void KindListBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before)
        emit kindPicked();
}

} // namespace pg::app
