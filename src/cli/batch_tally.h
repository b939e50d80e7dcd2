#pragma once

// How a command-line run of many pages goes, page by page: what is done, what is left, and
// the exit code the run ends with.

#include "cli/cli_runner.h"

#include <cstddef>
#include <string>

namespace pg::cli {

class BatchTally {
public:
    explicit BatchTally(size_t pages) : m_pages(pages) {}

    // A page ended with this exit code of a one-page run.
    void pageEnded(int code) {
        ++m_done;
        m_lastCode = code;
        m_unloaded += code == kCannotRead;
        m_failed += code != kSucceeded;
    }

    size_t done() const { return m_done; }
    size_t left() const { return m_pages - m_done; }

    // One page: its own code. More: 1 when no page could be had at all, 3 when some page or
    // some item failed, else 0.
    int exitCode() const {
        if (m_pages == 1)
            return m_lastCode;
        if (m_failed == 0)
            return kSucceeded;
        return m_unloaded == m_pages ? kCannotRead : kSomeItemsFailed;
    }

    std::string progressText() const {
        return "pages done: " + std::to_string(m_done) + ", left: " + std::to_string(left());
    }

private:
    size_t m_pages;
    size_t m_done = 0;
    size_t m_unloaded = 0;
    size_t m_failed = 0;
    int m_lastCode = kSucceeded;
};

} // namespace pg::cli
