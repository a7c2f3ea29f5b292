#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The program's entry in the task bar or dock: a progress bar and a count drawn over the
// program's button, as KDE Plasma's task manager and the GNOME docks read them from the
// signal com.canonical.Unity.LauncherEntry.Update for application://kestova.desktop. A dock
// that starts later asks for the state shown now with the method Query.
class LauncherEntry final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.Unity.LauncherEntry")
public:
    static constexpr const char* AppUri = "application://kestova.desktop";
    static constexpr const char* Interface = "com.canonical.Unity.LauncherEntry";
    static constexpr const char* ObjectPath = "/com/canonical/unity/launcherentry/kestova";

    explicit LauncherEntry(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                           QObject* parent = nullptr);

    // Progress from 0 to 1 and the count shown beside it (a count below 1 is not shown).
    // Nothing is sent while the shown state stays the same: progress counts in steps of a
    // hundredth.
    void show(double progress, int count);
    // Takes progress and count off the entry.
    void clear();

    // The properties of one Update signal.
    static QVariantMap ShownProperties(double progress, int count);
    static QVariantMap ClearedProperties();

public slots:
    // The entry's address and the properties shown now (nothing shown before the first run).
    Q_SCRIPTABLE QString Query(QVariantMap& properties) const;

private:
    void send(const QVariantMap& properties);

    QDBusConnection m_bus;
    QVariantMap m_last;
};
