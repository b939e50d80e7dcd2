#include "app/open_pages_reader.h"

namespace pg::app {

OpenPagesReader::OpenPagesReader(platform::BrowserPageSource& source, core::Post post)
    : m_source(source), m_post(std::move(post)), m_self(std::make_shared<OpenPagesReader*>(this)) {}

OpenPagesReader::~OpenPagesReader() {
    m_self.reset();
    for (auto& worker : m_workers)
        worker.thread.request_stop();
    m_workers.clear(); // each jthread joins as it goes
}

void OpenPagesReader::read(int devToolsPort, Done done) {
    // Older reads are told to stop, and the ones that have ended are collected; none of them
    // is waited for here.
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        it->thread.request_stop();
        it = *it->finished ? m_workers.erase(it) : std::next(it);
    }
    const unsigned generation = ++m_generation;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<OpenPagesReader*> alive = m_self;
    m_workers.push_back({std::jthread([this, devToolsPort, generation, finished, alive,
                                       done = std::move(done)](std::stop_token stop) {
                             auto pages = m_source.openPages({devToolsPort, stop});
                             if (!stop.stop_requested()) {
                                 m_post([alive, generation, done, pages = std::move(pages)] {
                                     const auto self = alive.lock();
                                     if (self && (*self)->m_generation == generation)
                                         done(pages);
                                 });
                             }
                             *finished = true;
                         }),
                         finished});
}

} // namespace pg::app
