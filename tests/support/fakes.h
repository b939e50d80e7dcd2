#pragma once

#include "platform/desktop_opener.h"
#include "platform/message_boxes.h"

#include <string>
#include <vector>

namespace pg::testing {

// Records every message instead of showing a modal box.
class RecordingMessages : public platform::MessageBoxes {
public:
    void showMessage(const std::string& text) override { shown.push_back(text); }
    void showNotice(const std::string& text) override { notices.push_back(text); }
    // Questions are answered with `answer`, at once.
    void ask(const std::string& text, std::function<void(bool yes)> reply) override {
        asked.push_back(text);
        reply(answer);
    }
    std::vector<std::string> shown;
    std::vector<std::string> notices;
    std::vector<std::string> asked;
    bool answer = false;
};

// Records what the desktop was asked to open; fails, or has no application, when told to.
class RecordingOpener : public platform::DesktopOpener {
public:
    using DesktopOpener::open;
    void open(const std::string& target, NoApplication noApplication) override {
        opened.push_back(target);
        if (fail)
            throw platform::DesktopOpenError(target);
        if (noApplicationFor == target && noApplication)
            noApplication();
    }
    std::vector<std::string> opened;
    bool fail = false;
    std::string noApplicationFor;
};

} // namespace pg::testing
