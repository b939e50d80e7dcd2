#include "browser/engine.h"

#include "platform/child_processes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pg::browser {

void PrepareBrowserEngine() {
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void AddEngineSwitch(const char* flag, std::initializer_list<const char*> unlessGiven) {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char* given : unlessGiven) {
        if (flags.contains(given))
            return;
    }
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + flag);
}

void ShareRendererPerSite() {
    // A process model the user chose stays.
    AddEngineSwitch("--process-per-site",
                    {"--process-per-", "--single-process", "--site-per-process"});
}

EngineLifetime::EngineLifetime(Orphans orphans) {
    PrepareBrowserEngine();
    if (orphans == Orphans::Adopted)
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

namespace {

// The engine's helper processes that are children of this process right now.
std::vector<pid_t> HelperChildren() {
    std::vector<pid_t> helpers;
    for (const auto& child : platform::ChildProcessesOf(::getpid())) {
        if (child.command == "QtWebEngineProc")
            helpers.push_back(child.pid);
    }
    return helpers;
}

} // namespace

EngineLifetime::~EngineLifetime() {
    // The engine's helpers would end only once this process has ended, and then nobody might
    // collect them: they are asked to end now and collected here, a few seconds at the most.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (auto helpers = HelperChildren(); !helpers.empty(); helpers = HelperChildren()) {
        for (const pid_t pid : helpers)
            ::kill(pid, SIGTERM);
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (std::chrono::steady_clock::now() >= giveUp)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

} // namespace pg::browser
