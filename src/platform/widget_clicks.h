#pragma once

// Click handlers for widgets that have no click signal of their own (labels, pictures). A
// failure inside a handler is logged and goes no further: the windows show no error of their
// own.

#include <functional>

class QWidget;

namespace pg::platform {

// Runs `handler` each time the mouse is released over the widget; `what` names it in the log.
void OnClicked(QWidget* widget, const char* what, std::function<void()> handler);

// Runs `handler` on each double click on the widget.
void OnDoubleClicked(QWidget* widget, const char* what, std::function<void()> handler);

} // namespace pg::platform
