#pragma once

// A site served on several loopback hosts (127.0.0.2, 127.0.0.3, ...), a server each: on each
// host an index page linking to its other pages, each page with a picture of its own and one
// the host's pages share. It logs each page asked for: when, and how many pages of its host
// were being answered then. A page can be held back until the test lets it go.

#include "support/gate.h"
#include "support/test_server.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace pg::testing {

class LoopbackSite {
public:
    struct Shape {
        int hosts = 4;
        int pagesPerHost = 8; // besides the index
        std::chrono::milliseconds answerAfter{0};
        // The shared picture of every host has the same bytes, as a logo copied to each.
        bool oneSharedPicture = false;
    };
    explicit LoopbackSite(Shape shape);
    ~LoopbackSite();

    // The index page of each host.
    std::vector<std::string> starts() const;
    // Every picture address the site's pages show.
    std::set<std::string> pictures() const;
    // Every page address.
    std::set<std::string> pages() const;

    struct Asked {
        std::string page; // its address
        std::chrono::steady_clock::time_point at;
        int answeringOnHost; // pages of its host being answered then, this one included
    };
    std::vector<Asked> asked() const;

    // The page (an address) waits at the gate until it is opened.
    std::shared_ptr<Gate> hold(const std::string& page);

private:
    void servePage(TestServer& server, int host, int page);

    Shape m_shape;
    mutable std::mutex m_mutex;
    std::vector<Asked> m_asked;
    std::map<int, int> m_answering; // by host
    std::map<std::string, std::shared_ptr<Gate>> m_held;
    std::vector<std::unique_ptr<TestServer>> m_servers; // last, so they stop first
};

} // namespace pg::testing
