#pragma once

#include <QListWidget>

namespace pg::app {

// The kind list. It reports a pick by the user — a mouse click, also on the kind already
// selected, or a keyboard move of the selection — and stays quiet when the program sets the
// selection.
class KindListBox : public QListWidget {
    Q_OBJECT
public:
    explicit KindListBox(QWidget* parent = nullptr);

signals:
    void kindPicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace pg::app
