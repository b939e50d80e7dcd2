#pragma once

// While the browser engine runs, its helper processes share the program's standard error, and
// the picture decoder in them warns there about pictures it decodes anyway. A sieve puts a
// pipe in place of standard error (file descriptor 2, which the helpers inherit), passes on
// what comes through it except the noise (see NoiseSieve), and sends std::cerr, the program's
// own messages, straight to the real standard error. The noise goes to the log: category
// "pagegleaner.engine", shown with QT_LOGGING_RULES="pagegleaner.engine.debug=true".
//
// Make it before the engine starts; when it goes, standard error is as it was, and what the
// pipe still holds has been passed on.

#include <memory>
#include <streambuf>
#include <thread>

namespace pg::cli {

class StderrSieve {
public:
    StderrSieve();
    ~StderrSieve();
    StderrSieve(const StderrSieve&) = delete;
    StderrSieve& operator=(const StderrSieve&) = delete;

private:
    // Writes to a file descriptor as it is given, without a buffer of its own.
    class DirectBuffer : public std::streambuf {
    public:
        explicit DirectBuffer(int fd) : m_fd(fd) {}

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* bytes, std::streamsize count) override;

    private:
        int m_fd;
    };

    void pass();

    int m_realErr = -1;  // the standard error the program had
    int m_read = -1;     // the pipe's end the sieve reads
    int m_stopRead = -1; // a second pipe: written to when the sieve is to end
    int m_stopWrite = -1;
    std::unique_ptr<DirectBuffer> m_direct;
    std::streambuf* m_cerrBefore = nullptr;
    std::thread m_passer;
};

} // namespace pg::cli
