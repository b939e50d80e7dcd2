#pragma once

// The resource window's strip of picture filters: least width and height, types, the largest
// size only, no duplicates, and the order. Shown for the picture report only.

#include "details/picture_choice.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QToolButton;

namespace pg::report {

class PictureFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit PictureFilterBar(QWidget* parent);

    details::PictureFilter filter() const;
    // Shows the filter, without a `changed` signal.
    void setFilter(const details::PictureFilter& filter);

signals:
    // The user changed a control.
    void changed();

private:
    QSpinBox* m_minWidth;
    QSpinBox* m_minHeight;
    QToolButton* m_types;
    QCheckBox* m_largest;
    QCheckBox* m_noDuplicates;
    QComboBox* m_order;
};

} // namespace pg::report
