#pragma once

// A real HTTP server on 127.0.0.1 for tests: serves a fixture folder, plus any handlers a
// test adds, on a free port, in a thread of its own.

#include <httplib.h>
#include <memory>
#include <string>
#include <thread>

namespace pg::testing {

class TestServer {
public:
    // Serves the files of `folder` (may be empty) under "/", on `host`: a loopback address.
    explicit TestServer(const std::string& folder = "", std::string host = "127.0.0.1");
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Handlers must be added before start().
    httplib::Server& server() { return *m_server; }
    void start();

    int port() const { return m_port; }
    // "http://HOST:PORT" followed by path (which starts with "/").
    std::string url(const std::string& path) const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::string m_host;
    int m_port = 0;
};

// Serves `path` with a fixed text.
void ServeText(httplib::Server& server, const std::string& path, std::string body,
               const std::string& contentType);

// Serves `path` with a Content-Length larger than what it sends: `part` arrives, then the
// connection breaks off.
void ServeBodyThatBreaksOff(httplib::Server& server, const std::string& path, std::string part,
                            const std::string& contentType);

// The source tree's fixture folder tests/fixtures/NAME.
std::string FixturePath(const std::string& name);

} // namespace pg::testing
