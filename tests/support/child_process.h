#pragma once

// A program run by a test as a real process: its output collected, signals sent to it, its
// exit code read.

#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pg::testing {

class ChildProcess {
public:
    // Starts `program` with `args` and these variables added to the environment, reading the
    // file `input` as its standard input (nothing when empty).
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {}, const std::string& input = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void signal(int number);
    int pid() const { return m_pid; }
    // Waits for the end; the exit code, or 128 + the signal's number when a signal ended it.
    int wait();
    // Both only complete after wait().
    const std::string& out() const { return m_out; }
    const std::string& err() const { return m_err; }

private:
    int m_pid = -1;
    std::optional<int> m_code;
    std::string m_out, m_err;
    std::thread m_outReader, m_errReader;
};

// The full path of a program on PATH, or empty.
std::string FindProgram(const std::string& name);
// The full path of the program this process runs.
std::string ThisProgram();

} // namespace pg::testing
