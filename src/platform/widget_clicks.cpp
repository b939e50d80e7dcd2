/*
 * Calls a handler when a widget gets a mouse release or a double click, through an event filter
 * instead of a subclass. OnClicked and OnDoubleClicked differ only in the event type they give the
 * filter.
 */
#include "platform/widget_clicks.h"

#include "platform/guarded.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QWidget>
#include <exception>

Q_LOGGING_CATEGORY(lcWidgetClicks, "pagegleaner.widgets", QtInfoMsg)

namespace pg::platform {

namespace {

// Made as the widget's child, so it is deleted with the widget and the caller keeps no pointer.
class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* widget, QEvent::Type type, const char* what, std::function<void()> handler)
        : QObject(widget), m_type(type), m_what(what), m_handler(std::move(handler)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != m_type)
            return QObject::eventFilter(watched, event);
        Guarded(lcWidgetClicks(), m_what, m_handler);
        // True ends the event here, so the widget's own handling of it does not run.
        return true;
    }

private:
    QEvent::Type m_type;
    // Only the pointer is kept, so the text must outlive the widget, as a string literal does.
    const char* m_what;
    std::function<void()> m_handler;
};

} // namespace

void OnClicked(QWidget* widget, const char* what, std::function<void()> handler) {
    new ClickFilter(widget, QEvent::MouseButtonRelease, what, std::move(handler));
}

void OnDoubleClicked(QWidget* widget, const char* what, std::function<void()> handler) {
    new ClickFilter(widget, QEvent::MouseButtonDblClick, what, std::move(handler));
}

} // namespace pg::platform
