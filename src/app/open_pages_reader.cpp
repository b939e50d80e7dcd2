/*
 * Runs each query of the page source as a job with its own stop token and passes the pages to the
 * callback.
 */
#include "app/open_pages_reader.h"

namespace pg::app {

void OpenPagesReader::read(int devToolsPort, Done done) {
    using Pages = std::vector<platform::OpenBrowserPage>;
    m_jobs.run<Pages>(
        [this, devToolsPort](std::stop_token stop) {
            return m_source.openPages({devToolsPort, stop});
        },
        [done = std::move(done)](Pages& pages) { done(pages); });
}

} // namespace pg::app
