/*
 * Starts one server per host in the constructor and answers pages and pictures from handlers on
 * the servers' threads. These share the request log, the per-host counts and the gates with the
 * test, under one mutex. A page request is first counted and logged, then waits at its gate if it
 * has one, then sleeps for the set delay, so the log shows which requests overlapped.
 */
#include "support/loopback_site.h"

#include "support/tiny_png.h"

#include <thread>

namespace pg::testing {

namespace {

std::string PageName(int page) {
    return page == 0 ? "index" : "p" + std::to_string(page);
}

} // namespace

LoopbackSite::LoopbackSite(Shape shape) : m_shape(shape) {
    for (int host = 0; host < m_shape.hosts; ++host) {
        auto server = std::make_unique<TestServer>("", "127.0.0." + std::to_string(2 + host));
        // Page 0 is the index and comes on top of pagesPerHost: 8 gives nine pages, index and p1
        // to p8.
        for (int page = 0; page <= m_shape.pagesPerHost; ++page)
            servePage(*server, host, page);
        // Each host's pictures bytes of their own.
        server->server().Get(R"(/img/(\w+)\.png)", [host,
                                                    shape = m_shape](const httplib::Request& req,
                                                                     httplib::Response& res) {
            const std::string name = req.matches[1].str();
            const bool alike = shape.oneSharedPicture && name == "shared";
            // The text after the PNG makes the bytes differ: p3 on host 1 ends in "1p3". With
            // oneSharedPicture, the shared picture ends in "shared" on every host.
            res.set_content(TinyPng() + (alike ? "" : std::to_string(host)) + name, "image/png");
        });
        server->start();
        m_servers.push_back(std::move(server));
    }
}

// The lock is released before the servers are destroyed, so released handlers can take it to lower
// their count.
LoopbackSite::~LoopbackSite() {
    std::lock_guard lock(m_mutex);
    for (auto& [page, gate] : m_held)
        gate->open(); // so the servers can stop
}

void LoopbackSite::servePage(TestServer& server, int host, int page) {
    server.server().Get("/" + PageName(page) + ".html", [this, &server, host,
                                                         page](const httplib::Request&,
                                                               httplib::Response& res) {
        const std::string address = server.url("/" + PageName(page) + ".html");
        // The gate is copied under the lock but waited at outside it; otherwise one held page
        // would block every other page, and the test's own calls.
        std::shared_ptr<Gate> gate;
        {
            std::lock_guard lock(m_mutex);
            const int answering = ++m_answering[host];
            m_asked.push_back({address, std::chrono::steady_clock::now(), answering});
            if (const auto held = m_held.find(address); held != m_held.end())
                gate = held->second;
        }
        if (gate)
            gate->wait();
        std::this_thread::sleep_for(m_shape.answerAfter);
        std::string markup = "<!doctype html><title>" + PageName(page) + "</title><img src=/img/" +
                             PageName(page) + ".png><img src=/img/shared.png>";
        if (page == 0) {
            for (int other = 1; other <= m_shape.pagesPerHost; ++other)
                markup += "<a href=/" + PageName(other) + ".html>" + PageName(other) + "</a>";
        }
        res.set_content(markup, "text/html");
        // The count drops before the library sends the answer, so a client that waits for one page
        // before asking for the next never sees both counted.
        std::lock_guard lock(m_mutex);
        --m_answering[host];
    });
}

std::vector<std::string> LoopbackSite::starts() const {
    std::vector<std::string> starts;
    for (const auto& server : m_servers)
        starts.push_back(server->url("/index.html"));
    return starts;
}

// With the default shape this gives 40 addresses: ten on each of four hosts.
std::set<std::string> LoopbackSite::pictures() const {
    std::set<std::string> pictures;
    for (const auto& server : m_servers) {
        pictures.insert(server->url("/img/shared.png"));
        for (int page = 0; page <= m_shape.pagesPerHost; ++page)
            pictures.insert(server->url("/img/" + PageName(page) + ".png"));
    }
    return pictures;
}

std::set<std::string> LoopbackSite::pages() const {
    std::set<std::string> pages;
    for (const auto& server : m_servers) {
        for (int page = 0; page <= m_shape.pagesPerHost; ++page)
            pages.insert(server->url("/" + PageName(page) + ".html"));
    }
    return pages;
}

std::vector<LoopbackSite::Asked> LoopbackSite::asked() const {
    std::lock_guard lock(m_mutex);
    return m_asked;
}

// The address must match the server's url() exactly. Requests already past the lookup are not
// held, and an opened gate lets later ones straight through.
std::shared_ptr<Gate> LoopbackSite::hold(const std::string& page) {
    std::lock_guard lock(m_mutex);
    return m_held[page] = std::make_shared<Gate>();
}

} // namespace pg::testing
