/*
 * Publishes progress and count as D-Bus signals and keeps the last set sent in m_last. That one
 * map serves two ends: send() compares against it to drop repeats, and Query() answers from it.
 * show() and clear() differ only in the map they hand to send().
 */
#include "platform/gui/LauncherEntry.h"

#include <QDBusMessage>
#include <algorithm>
#include <cmath>

LauncherEntry::LauncherEntry(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
    if (m_bus.isConnected())
        m_bus.registerObject(QLatin1String(ObjectPath), this,
                             QDBusConnection::ExportScriptableSlots);
}

QString LauncherEntry::Query(QVariantMap& properties) const {
    properties = m_last.isEmpty() ? ClearedProperties() : m_last;
    return QLatin1String(AppUri);
}

// A progress that is not finite counts as 0. With rounding, 0.456 and 0.461 both become 0.46, so
// at the same count the second sends nothing.
QVariantMap LauncherEntry::ShownProperties(double progress, int count) {
    // Docks draw the bar at a pixel or two per percent: finer steps would only cost signals.
    const double clamped = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    return {{QStringLiteral("progress"), std::round(clamped * 100.0) / 100.0},
            {QStringLiteral("progress-visible"), true},
            {QStringLiteral("count"), qint64(std::max(count, 0))},
            {QStringLiteral("count-visible"), count > 0}};
}

QVariantMap LauncherEntry::ClearedProperties() {
    return {{QStringLiteral("progress"), 0.0},
            {QStringLiteral("progress-visible"), false},
            {QStringLiteral("count"), qint64(0)},
            {QStringLiteral("count-visible"), false}};
}

void LauncherEntry::show(double progress, int count) {
    send(ShownProperties(progress, count));
}

void LauncherEntry::clear() {
    send(ClearedProperties());
}

void LauncherEntry::send(const QVariantMap& properties) {
    if (properties == m_last || !m_bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(
        QLatin1String(ObjectPath), QLatin1String(Interface), QStringLiteral("Update"));
    update << QLatin1String(AppUri) << properties;
    // Remembered only once the bus took the signal, so that after a failure the same state is sent
    // again at the next call.
    if (m_bus.send(update))
        m_last = properties;
}
