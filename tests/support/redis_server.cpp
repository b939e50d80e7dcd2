/*
 * Runs redis-server as a child process on a loopback port for the life of the object. The port is
 * chosen once, in the constructor, so the address stays the same if the server is stopped and
 * started again. Starting returns only when the server answers, so a client can connect straight
 * away.
 */
#include "support/redis_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace pg::testing {

namespace {

// Whether the server answers PING, or asks for a password (it is up either way).
bool Answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool up = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const char ping[] = "PING\r\n";
        char answer[64] = {};
        // The sizes leave out the terminating zero when writing, and keep the last byte of the
        // zeroed buffer when reading, so the answer can be treated as a C string.
        up = ::write(fd, ping, sizeof ping - 1) == sizeof ping - 1 &&
             ::read(fd, answer, sizeof answer - 1) > 0 &&
             (answer[0] == '+' || std::string(answer).find("NOAUTH") != std::string::npos);
    }
    ::close(fd);
    return up;
}

} // namespace

// Binding with port 0 lets the kernel pick a free port, which getsockname reads back. The socket
// is closed again so that redis-server can bind the port itself.
int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("no free loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

RedisServer::RedisServer(std::vector<std::string> extra)
    : m_extra(std::move(extra)), m_port(FreeLoopbackPort()) {
    start();
}

RedisServer::~RedisServer() {
    stop();
}

std::string RedisServer::url() const {
    return "redis://127.0.0.1:" + std::to_string(m_port);
}

void RedisServer::start() {
    const std::string program = FindProgram("redis-server");
    if (program.empty())
        throw std::runtime_error("redis-server is not installed (scripts/setup-deps installs it)");
    std::vector<std::string> args = {"--port",       std::to_string(m_port),
                                     "--bind",       "127.0.0.1",
                                     "--save",       "",
                                     "--appendonly", "no",
                                     "--dir",        "/tmp",
                                     "--loglevel",   "warning"};
    args.insert(args.end(), m_extra.begin(), m_extra.end());
    m_process = std::make_unique<ChildProcess>(program, args);
    // Up within seconds on any machine; a minute covers a loaded one.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Until the server listens, connecting fails and counts as no answer, so the loop tries again
    // every 20 ms until the deadline.
    while (!Answers(m_port)) {
        if (std::chrono::steady_clock::now() > giveUp)
            throw std::runtime_error("redis-server did not start on port " +
                                     std::to_string(m_port));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// SIGKILL cannot be caught, so the server ends without any shutdown work. Waiting for it means the
// process is gone before a new start uses the same port. Resetting the pointer makes a second call
// do nothing, so the destructor may follow an explicit stop.
void RedisServer::stop() {
    if (!m_process)
        return;
    m_process->signal(SIGKILL);
    m_process->wait();
    m_process.reset();
}

} // namespace pg::testing
