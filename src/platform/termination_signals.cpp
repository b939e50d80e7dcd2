/*
 * Carries a signal from its handler to the event loop over a socket pair. OnSignal writes the
 * number as one byte at one end; a notifier watching the other end reads it on the context's
 * thread and calls the handler.
 */
#include "platform/termination_signals.h"

#include <QObject>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace pg::platform {

namespace {

// A signal handler may do next to nothing; it hands the signal's number to the event loop.
int g_signalPipe[2] = {-1, -1};

// Calls only write, which POSIX allows inside a signal handler.
void OnSignal(int signal) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

void OnTerminationSignals(QObject* context, std::function<void(int signal)> handler) {
    // The pair is made once and used again by later calls. Without it the signals keep the action
    // they had.
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    // A child of `context`, so it goes with it.
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [handler = std::move(handler)] {
                         unsigned char byte = 0;
                         if (::read(g_signalPipe[0], &byte, 1) == 1)
                             handler(byte);
                     });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where the system can, instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace pg::platform
