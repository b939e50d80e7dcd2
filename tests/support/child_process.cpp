/*
 * Spawns a program with posix_spawn and drains its output and error pipes on two threads, so a
 * child that writes more than a pipe holds does not stall. The exit code is stored once, by wait()
 * or by a failed start, and from then on neither signal() nor the destructor sends anything to the
 * process.
 */
#include "support/child_process.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pg::testing {

namespace {

// The thread owns fd and closes it; `into` is held by reference and must outlive the thread, which
// ends at end of file or on a read error.
std::thread ReadAll(int fd, std::string& into) {
    return std::thread([fd, &into] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            into.append(buffer, static_cast<size_t>(n));
        ::close(fd);
    });
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& environment, const std::string& input) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        throw std::runtime_error("no pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(),
                                     O_RDONLY, 0);

    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    for (char** v = environ; *v; ++v)
        variables.emplace_back(*v); // the ones given come first, so they win
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    const int rc =
        posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // Reading ends only when the write ends are closed, which is why this process has just closed
    // its own copies. After a failed start the readers then finish with nothing read.
    m_outReader = ReadAll(out[0], m_out);
    m_errReader = ReadAll(err[0], m_err);
    if (rc != 0) {
        m_pid = -1;
        m_code = 127;
    }
}

// wait() must run even after the kill: it reaps the process and joins the readers, and a
// std::thread destroyed while joinable would end the test program.
ChildProcess::~ChildProcess() {
    if (!m_code && m_pid > 0)
        ::kill(m_pid, SIGKILL);
    wait();
}

void ChildProcess::signal(int number) {
    if (!m_code && m_pid > 0)
        ::kill(m_pid, number);
}

int ChildProcess::wait() {
    if (!m_code) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // A child ended by SIGKILL, number 9, gives 137.
        m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (m_outReader.joinable())
        m_outReader.join();
    if (m_errReader.joinable())
        m_errReader.join();
    return *m_code;
}

// The full path of a program on PATH, or empty.
std::string FindProgram(const std::string& name) {
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(path, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::string ThisProgram() {
    char path[4096] = {};
    // readlink adds no terminating zero, so the length it returns sets the string's size; a
    // failure gives an empty string.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, length > 0 ? static_cast<size_t>(length) : 0);
}

} // namespace pg::testing
