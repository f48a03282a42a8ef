/*
 * Turns SIGINT and SIGTERM into a call on the event loop's thread through a socket pair. The
 * signal handler writes one byte, and a QSocketNotifier on the other end wakes the loop, drains
 * the bytes and runs the handler.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // Only async-signal-safe work here: wake the event loop.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}
} // namespace

void onTerminationSignal(std::function<void()> handler)
{
    // A second call, or a failed socketpair, returns without registering anything, so the first
    // handler stays the only one.
    if (signalPipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(),
                     [handler = std::move(handler)] {
                         char bytes[16];
                         // Reading up to 16 bytes at once means several signals queued together
                         // run the handler once.
                         [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], bytes, sizeof bytes);
                         handler();
                     });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

void quitOnTerminationSignals()
{
    onTerminationSignal([] { QCoreApplication::quit(); });
}
