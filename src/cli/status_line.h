#pragma once

// The progress line a run keeps at the foot of a terminal, on standard error, and the
// messages written above it.

#include "cli/terminal_text.h"

#include <ostream>
#include <string>

namespace pg::cli {

class StatusLine {
public:
    explicit StatusLine(std::ostream& err) : m_err(err) {}

    // Shows `text` in place of the line shown before.
    void show(const std::string& text) {
        m_err << "\r\x1B[K" << text << std::flush;
        m_shown = true;
    }
    void clear() {
        if (m_shown)
            m_err << "\r\x1B[K";
        m_shown = false;
    }
    // "pagegleaner-cli: PAGE<TAB>message" (no page when empty) on a line of its own; the
    // caller shows its progress again after it.
    void complain(const std::string& page, const std::string& message) {
        clear();
        m_err << "pagegleaner-cli: ";
        if (!page.empty())
            m_err << TerminalAddress(page) << '\t';
        m_err << message << '\n';
    }

private:
    std::ostream& m_err;
    bool m_shown = false;
};

} // namespace pg::cli
