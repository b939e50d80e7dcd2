#include "browser/headless_page.h"

#include <QWebEngineView>

namespace pg::browser {

HeadlessPage::HeadlessPage() : m_view(new PageView(&m_parent)) {
    m_view->view()->resize(1024, 768);
    m_view->setEvents({{}, {}, [this](bool ok) {
                           if (!m_done)
                               return;
                           auto done = std::move(m_done);
                           m_done = nullptr;
                           done(ok && !m_view->lastLoadFailed());
                       }});
}

void HeadlessPage::load(const std::string& address, std::function<void(bool loaded)> done) {
    m_done = std::move(done);
    m_view->navigate(address);
}

void HeadlessPage::abandon() {
    if (!m_done)
        return;
    m_done = nullptr;
    m_view->view()->stop();
}

} // namespace pg::browser
