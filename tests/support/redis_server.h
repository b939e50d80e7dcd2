#pragma once

// A real redis-server for tests, started on a free loopback port, keeping nothing on disk,
// stopped (and started again on the same port) when a test says.

#include "support/child_process.h"

#include <memory>
#include <string>
#include <vector>

namespace pg::testing {

class RedisServer {
public:
    // `extra`: further redis-server options ("--requirepass", "secret").
    explicit RedisServer(std::vector<std::string> extra = {});
    ~RedisServer();
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    int port() const { return m_port; }
    // "redis://127.0.0.1:PORT"
    std::string url() const;
    void stop();
    void start();

private:
    std::vector<std::string> m_extra;
    int m_port = 0;
    std::unique_ptr<ChildProcess> m_process;
};

// A loopback port nothing listens on at the moment.
int FreeLoopbackPort();

} // namespace pg::testing
