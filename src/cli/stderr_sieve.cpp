#include "cli/stderr_sieve.h"

#include "cli/noise_sieve.h"

#include <QLoggingCategory>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <string_view>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcEngine, "pagegleaner.engine", QtInfoMsg)

namespace pg::cli {

namespace {

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // nowhere to write: nothing else can be done with it
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

} // namespace

StderrSieve::DirectBuffer::int_type StderrSieve::DirectBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    WriteAll(m_fd, std::string_view(&byte, 1));
    return c;
}

std::streamsize StderrSieve::DirectBuffer::xsputn(const char* bytes, std::streamsize count) {
    WriteAll(m_fd, std::string_view(bytes, static_cast<size_t>(count)));
    return count;
}

StderrSieve::StderrSieve() {
    int data[2], stop[2];
    if (::pipe2(data, O_CLOEXEC) != 0)
        return;
    if (::pipe2(stop, O_CLOEXEC) != 0) {
        ::close(data[0]);
        ::close(data[1]);
        return;
    }
    std::fflush(stderr);
    m_realErr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    // The helpers must inherit the pipe as their standard error: dup2 leaves it open on exec.
    if (m_realErr < 0 || ::dup2(data[1], STDERR_FILENO) < 0) {
        for (int fd : {data[0], data[1], stop[0], stop[1], m_realErr})
            if (fd >= 0)
                ::close(fd);
        m_realErr = -1;
        return;
    }
    ::close(data[1]);
    m_read = data[0];
    m_stopRead = stop[0];
    m_stopWrite = stop[1];
    m_direct = std::make_unique<DirectBuffer>(m_realErr);
    m_cerrBefore = std::cerr.rdbuf(m_direct.get());
    m_passer = std::thread([this] { pass(); });
}

StderrSieve::~StderrSieve() {
    if (m_realErr < 0)
        return;
    std::cerr.flush();
    std::cerr.rdbuf(m_cerrBefore);
    std::fflush(stderr);
    // From now on the program writes to its real standard error again; helpers still alive
    // keep the pipe open, so the passer is told to take what is there and end.
    ::dup2(m_realErr, STDERR_FILENO);
    WriteAll(m_stopWrite, "x");
    m_passer.join();
    for (int fd : {m_read, m_stopRead, m_stopWrite, m_realErr})
        ::close(fd);
}

void StderrSieve::pass() {
    NoiseSieve sieve;
    const bool logNoise = lcEngine().isDebugEnabled();
    auto write = [&](const NoiseSieve::Sorted& sorted) {
        WriteAll(m_realErr, sorted.pass);
        if (logNoise) {
            // Straight to the real standard error: through Qt's handler it would come back
            // through the pipe this thread reads.
            for (const auto& line : sorted.noise)
                WriteAll(m_realErr, std::string(lcEngine().categoryName()) + ": " + line + '\n');
        }
    };
    char buffer[4096];
    bool stopping = false;
    for (;;) {
        pollfd fds[2] = {{m_read, POLLIN, 0}, {m_stopRead, POLLIN, 0}};
        // Once asked to end, only what is in the pipe already is read.
        const int ready = ::poll(fds, stopping ? 1 : 2, stopping ? 0 : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        if (!stopping && (fds[1].revents & POLLIN)) {
            stopping = true;
            continue;
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP)))
            continue;
        const ssize_t got = ::read(m_read, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // every writer has gone
        write(sieve.feed(std::string_view(buffer, static_cast<size_t>(got))));
    }
    write(sieve.finish());
}

} // namespace pg::cli
