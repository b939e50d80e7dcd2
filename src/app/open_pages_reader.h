#pragma once

// Reads the pages open in the desktop's browsers off the owner's thread, so the picker opens
// at once and fills when the answer comes. A newer read supersedes an older one: the older is
// cancelled, and only the newest answer is handed on.

#include "core/background_job.h"
#include "platform/browser_pages.h"

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>
#include <vector>

namespace pg::app {

class OpenPagesReader {
public:
    using Done = std::function<void(const std::vector<platform::OpenBrowserPage>&)>;

    OpenPagesReader(platform::BrowserPageSource& source, core::Post post);
    // Cancels the reads under way and waits for them.
    ~OpenPagesReader();
    OpenPagesReader(const OpenPagesReader&) = delete;
    OpenPagesReader& operator=(const OpenPagesReader&) = delete;

    // Starts a read; `done` gets its answer on the owner's thread, unless a newer read was
    // started meanwhile or the reader has ended.
    void read(int devToolsPort, Done done);

private:
    struct Worker {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    platform::BrowserPageSource& m_source;
    core::Post m_post;
    unsigned m_generation = 0; // owner's thread only
    std::shared_ptr<OpenPagesReader*> m_self;
    std::list<Worker> m_workers;
};

} // namespace pg::app
