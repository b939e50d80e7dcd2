/*
 * Runs an httplib server on a thread of its own and gives tests ready-made handlers for it. The
 * constructor only prepares the server, so handlers can be added; start() binds a port, starts the
 * thread and returns once the loop runs, after which url() names the real port. The destructor
 * stops the loop and joins the thread.
 */
#include "support/test_server.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace pg::testing {

TestServer::TestServer(const std::string& folder, std::string host)
    : m_server(std::make_unique<httplib::Server>()), m_host(std::move(host)) {
    if (!folder.empty())
        m_server->set_mount_point("/", folder);
}

TestServer::~TestServer() {
    // The stop must come before the join, which waits for the loop to return. Without a start()
    // there is no thread to join.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void TestServer::start() {
    m_port = m_server->bind_to_any_port(m_host);
    if (m_port <= 0)
        throw std::runtime_error("test server could not bind");
    // The socket already listens, so requests queue until the thread starts accepting.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop before the loop runs would be missed, and the loop would then never end.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string TestServer::url(const std::string& path) const {
    return "http://" + m_host + ":" + std::to_string(m_port) + path;
}

void ServeText(httplib::Server& server, const std::string& path, std::string body,
               const std::string& contentType) {
    server.Get(path, [body, contentType](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, contentType.c_str());
    });
}

void ServeBodyThatBreaksOff(httplib::Server& server, const std::string& path, std::string part,
                            const std::string& contentType) {
    server.Get(path, [part, contentType](const httplib::Request&, httplib::Response& res) {
        // The first call, at offset 0, sends the part; the next comes with a larger offset and
        // fails. A part of 5 bytes is announced as 1005, so the client misses 1000.
        res.set_content_provider(part.size() + 1000, contentType.c_str(),
                                 [part](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset > 0)
                                         return false; // the connection breaks off
                                     sink.write(part.data(), part.size());
                                     return true;
                                 });
    });
}

std::string FixturePath(const std::string& name) {
    // The environment variable wins over the path compiled in under the same name, even when it is
    // set but empty.
    const char* source = std::getenv("PG_SOURCE_DIR");
    return std::string(source ? source : PG_SOURCE_DIR) + "/tests/fixtures/" + name;
}

} // namespace pg::testing
