#pragma once

// A server on 127.0.0.1 that misbehaves on demand, for the program's limits:
//   /hang[/NAME]      takes the request and never answers (until the server ends)
//   /drip[/NAME]      sends two bytes a second, for ever
//   /reset/site.css   sends part of a body, then drops the connection
//   /inflate/N        streams N bytes of text, without a length announced beforehand
//   /redirect?to=URL  sends the client elsewhere
//   /gzip[/NAME]      answers compressed, whatever the client asked for
//   /claims/N[/NAME]  announces a body of N bytes, then sends a few and drops the connection
//   /bomb/N[/NAME]    a gzip-compressed body of N zero bytes: a few kilobytes a hundred MB
//   /nowhere          a redirect (302) that names no destination
// Everything else is served from the handlers a test adds before start().

#include "support/test_server.h"

#include <atomic>
#include <string>

namespace pg::testing {

class HostileServer {
public:
    HostileServer();
    ~HostileServer();

    httplib::Server& server() { return m_server.server(); }
    void start() { m_server.start(); }
    std::string url(const std::string& path) const { return m_server.url(path); }
    int port() const { return m_server.port(); }

    // The plain text /gzip answers with, once uncompressed.
    static const std::string& GzipText();

private:
    std::atomic<bool> m_ending{false};
    TestServer m_server;
};

} // namespace pg::testing
