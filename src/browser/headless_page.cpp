/*
 * Takes an off-screen web view through one load at a time, in two steps: a blank document first,
 * then the wanted address. A set m_done marks a load as under way, and m_clearing tells loaded()
 * which of the two steps has just finished. The answer goes out after the view has said whether it
 * shows the last load.
 */
#include "browser/headless_page.h"

#include "browser/page_request_watch.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace pg::browser {

HeadlessPage::HeadlessPage() : m_view(new PageView(&m_parent)) {
    m_view->resize(1024, 768);
    m_view->setEvents({{}, {}, [this](bool ok) { loaded(ok); }});
}

void HeadlessPage::watchPageRequests(std::function<void(const std::string& address)> asked) {
    m_view->page()->setUrlRequestInterceptor(new PageRequestWatch(std::move(asked), m_view));
}

void HeadlessPage::load(const std::string& address, std::function<void(bool loaded)> done) {
    ++m_loads;
    m_done = std::move(done);
    m_address = address;
    m_clearing = true;
    // A browser-made blank document: no network, and no move to another renderer process.
    m_view->navigate("about:blank");
}

void HeadlessPage::loaded(bool ok) {
    if (!m_done)
        return;
    if (m_clearing) {
        m_clearing = false;
        try {
            m_view->navigate(m_address);
        } catch (const extract::NavigationError&) {
            // Emptied before it is called, so that done may itself start another load().
            std::exchange(m_done, nullptr)(false);
        }
        return;
    }
    if (!ok || m_view->lastLoadFailed())
        return std::exchange(m_done, nullptr)(false);
    // The answer comes later. By then abandon() may have emptied m_done, or a newer load() raised
    // m_loads; either way it is dropped.
    m_view->askShowsLastLoad([this, load = m_loads](bool current) {
        if (m_done && load == m_loads)
            std::exchange(m_done, nullptr)(current);
    });
}

void HeadlessPage::abandon() {
    if (!m_done)
        return;
    // Cleared first, so a finish reported because of stopLoading() finds no m_done in loaded().
    m_done = nullptr;
    m_clearing = false;
    m_view->stopLoading();
}

void HeadlessPage::readLinks(std::function<void(const PageLinks&)> done) {
    QPointer<PageView> view(m_view);
    m_view->page()->runJavaScript(PageLinksScript(), QWebEngineScript::ApplicationWorld,
                                  [view, done = std::move(done)](const QVariant& answer) {
                                      if (view)
                                          done(DecodePageLinks(answer));
                                  });
}

} // namespace pg::browser
