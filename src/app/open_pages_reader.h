#pragma once

// Reads the pages open in the desktop's browsers off the owner's thread, so the picker opens
// at once and fills when the answer comes. A newer read supersedes an older one: the older is
// cancelled, and only the newest answer is handed on.

#include "core/latest_only.h"
#include "platform/browser_pages.h"

#include <functional>
#include <vector>

namespace pg::app {

class OpenPagesReader {
public:
    using Done = std::function<void(const std::vector<platform::OpenBrowserPage>&)>;

    OpenPagesReader(platform::BrowserPageSource& source, core::Post post)
        : m_source(source), m_jobs(std::move(post)) {}

    // Starts a read; `done` gets its answer on the owner's thread, unless a newer read was
    // started meanwhile or the reader has ended (which cancels the reads and waits for them).
    void read(int devToolsPort, Done done);

private:
    platform::BrowserPageSource& m_source;
    core::LatestOnly m_jobs; // last: its threads end before the source may go
};

} // namespace pg::app
