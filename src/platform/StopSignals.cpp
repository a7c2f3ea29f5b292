/*
 * Brings a stop signal from the handler, where few calls are allowed, to the Qt event loop: the
 * handler writes the signal's number as one byte into a socket pair, the notifier sees the other
 * end turn readable, and readPending() emits it. The descriptors are globals because a handler has
 * no object to reach, so one instance holds them at a time.
 */
#include "platform/StopSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};

// The pair's write end, for the handler; -1 while no StopSignals exists.
int g_writeEnd = -1;
int g_readEnd = -1;

extern "C" void OnStopRequest(int signalNumber) {
    // write() may change errno just before the interrupted code reads it.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    if (g_writeEnd >= 0) [[maybe_unused]]
        const ssize_t n = ::write(g_writeEnd, &number, 1);
    errno = saved;
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    int pair[2];
    if (g_writeEnd >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0)
        return;
    g_readEnd = pair[0];
    g_writeEnd = pair[1];
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPending);
    struct sigaction action {};
    action.sa_handler = OnStopRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signalNumber : Handled)
        ::sigaction(signalNumber, &action, nullptr);
}

StopSignals::~StopSignals() {
    // An instance that set nothing up must leave another's handlers alone.
    if (!m_notifier)
        return;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    // The handlers go before the descriptors close, so none writes to a closed one.
    for (const int signalNumber : Handled)
        ::sigaction(signalNumber, &fallback, nullptr);
    delete m_notifier;
    ::close(g_writeEnd);
    ::close(g_readEnd);
    g_writeEnd = -1;
    g_readEnd = -1;
}

void StopSignals::readPending() {
    unsigned char number = 0;
    while (::read(g_readEnd, &number, 1) == 1)
        emit stopRequested(number);
}
