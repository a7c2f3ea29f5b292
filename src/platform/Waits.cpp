#include "platform/Waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <optional>

namespace {
double g_waitScale = 1.0;
}

void SetWaitScale(double factor) {
    g_waitScale = factor > 0 ? factor : 1.0;
}

double WaitScale() {
    return g_waitScale;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done())
        return true;
    const int scaled = timeoutMs < 0 ? -1 : static_cast<int>(timeoutMs * g_waitScale);
    QDeadlineTimer deadline(scaled < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(scaled));
    // A timer that fires at the deadline wakes the dispatcher, which otherwise sleeps until
    // the next event arrives. A coarse timer may fire up to 5% early, leaving the wait asleep
    // with no timer until some unrelated event comes (perhaps never); so the timer is precise
    // and is armed again for what is left whenever it has fired before the deadline.
    // A wait without a limit needs no timer (it is made for each wait: waits are frequent).
    std::optional<QTimer> wake;
    if (scaled >= 0) {
        wake.emplace();
        wake->setSingleShot(true);
        wake->setTimerType(Qt::PreciseTimer);
    }
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        if (wake && !wake->isActive())
            wake->start(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void PauseMilliseconds(int ms) {
    WaitUntil([] { return false; }, ms);
}

void PauseSeconds(double seconds) {
    PauseMilliseconds(static_cast<int>(seconds * 1000.0));
}

void ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
