/*
 * Sends a power request to logind as an asynchronous call and reports the outcome through
 * answered(). A watcher, owned by this object, holds the pending call together with its action, so
 * the event loop goes on while the user may be typing a password.
 */
#include "platform/gui/LogindPower.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

LogindPower::LogindPower(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {}

void LogindPower::request(PowerAction action) {
    // Without a bus, answered() is emitted from inside this call, before request() returns. The
    // reason is never left empty, as that would mean success.
    if (!m_bus.isConnected()) {
        const QString reason = m_bus.lastError().message();
        emit answered(action, reason.isEmpty()
                                  ? QStringLiteral("The system's message bus is not available.")
                                  : reason);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(Service), QLatin1String(Path), QLatin1String(Interface),
        action == PowerAction::PowerOff ? QStringLiteral("PowerOff") : QStringLiteral("Suspend"));
    call << true; // interactive: the system may ask the user to authorise it
    call.setInteractiveAuthorizationAllowed(true);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, AnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, action](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<> reply = *finished;
                QString problem;
                // An error without a message is reported by its name, for the same reason.
                if (reply.isError())
                    problem = reply.error().message().isEmpty() ? reply.error().name()
                                                                : reply.error().message();
                emit answered(action, problem);
            });
}
