#pragma once

#include <functional>
#include <string>

class QWidget;

namespace pg::platform {

// Modal messages with a fixed text. Tests hand the windows a fake that records them.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void showMessage(const std::string& text) = 0;
    // A message that does not wait for the user (a page's alert): shown, and the caller goes on.
    virtual void showNotice(const std::string& text) = 0;
    // A yes-or-no question, No the default; `answer` hears the user's choice later (closing
    // the box is a No). The caller goes on meanwhile.
    virtual void ask(const std::string& text, std::function<void(bool yes)> answer) = 0;
};

// The program's message boxes: a QMessageBox over the given window, modal for the user but
// shown without a nested event loop.
class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(std::string title, QWidget* parent = nullptr)
        : m_title(std::move(title)), m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    void showMessage(const std::string& text) override;
    void showNotice(const std::string& text) override;
    void ask(const std::string& text, std::function<void(bool yes)> answer) override;

private:
    std::string m_title;
    QWidget* m_parent;
};

} // namespace pg::platform
