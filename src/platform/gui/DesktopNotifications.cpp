/*
 * Sends messages to the notification service without ever blocking on it. The constructor asks for
 * the service's capabilities, the answer arrives later on the event loop and settles m_markup, and
 * notify() escapes or keeps the body according to it.
 */
#include "platform/gui/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

QDBusMessage serviceCall(const char* method) {
    return QDBusMessage::createMethodCall(
        QLatin1String(DesktopNotifications::Service), QLatin1String(DesktopNotifications::Path),
        QLatin1String(DesktopNotifications::Service), QLatin1String(method));
}

} // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
    if (!m_bus.isConnected())
        return;
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(serviceCall("GetCapabilities")), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QStringList> reply = *call;
                // An error leaves m_markup unset, so notify() goes on escaping the text.
                if (reply.isValid())
                    m_markup = reply.value().contains(QStringLiteral("body-markup"));
                call->deleteLater();
            });
}

QString DesktopNotifications::BodyText(const QString& text, bool serviceReadsMarkup) {
    return serviceReadsMarkup ? text.toHtmlEscaped() : text;
}

bool DesktopNotifications::notify(const QString& title, const QString& text) {
    if (!m_bus.isConnected())
        return false;
    QDBusMessage call = serviceCall("Notify");
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QLatin1String(DesktopEntry)},
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}, // normal
    };
    // The order and the exact D-Bus types are the Notify method's signature, hence the uint and
    // int casts. The 0 replaces no earlier message, the empty list offers no actions, and -1
    // leaves the display time to the service.
    call << QLatin1String(AppName) << uint(0) << QLatin1String(IconName) << title
         << BodyText(text, m_markup.value_or(true)) << QStringList() << hints << int(-1);
    return m_bus.send(call);
}
