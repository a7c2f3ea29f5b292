// The desktop services that speak D-Bus, against fakes on a private session bus: messages for
// the notification service where no notification area shows balloons, and the task bar entry's
// progress.
#include "platform/gui/DesktopNotifications.h"
#include "platform/gui/LauncherEntry.h"
#include "platform/gui/SystemTray.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

// The test's own connection to the private bus, apart from the one the code under test uses,
// so that every message really passes the bus.
QDBusConnection PeerConnection() {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("peer"));
}

// Asks this process's launcher entry for its state from the peer connection, without blocking:
// the entry answers from this thread once the test lets events run.
QDBusPendingCall QueryLauncherEntry() {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QDBusConnection::sessionBus().baseService(), QLatin1String(LauncherEntry::ObjectPath),
        QLatin1String(LauncherEntry::Interface), QStringLiteral("Query"));
    return PeerConnection().asyncCall(call);
}

struct Notification {
    QString app;
    QString icon;
    QString summary;
    QString body;
    QVariantMap hints;
};

} // namespace

// A notification service that keeps what it was sent.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit FakeNotificationService(QStringList capabilities)
        : m_capabilities(std::move(capabilities)) {}
    QList<Notification> received;
    int capabilityQueries = 0;

public slots:
    QStringList GetCapabilities() {
        ++capabilityQueries;
        return m_capabilities;
    }
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int) {
        received.append({app, icon, summary, body, hints});
        return uint(received.size());
    }

private:
    QStringList m_capabilities;
};

// Catches the task bar entry's Update signals, from every sender, while it lives.
class LauncherListener : public QObject {
    Q_OBJECT
public:
    QList<QPair<QString, QVariantMap>> updates;

    bool listen() {
        QDBusConnection peer = PeerConnection();
        if (!peer.connect(QString(), QString(), QLatin1String(LauncherEntry::Interface),
                          QStringLiteral("Update"), this, SLOT(Update(QString, QVariantMap))))
            return false;
        // The bus takes the match rule without an answer; a call that is answered after it
        // makes sure the rule is in place before anything is sent.
        return peer.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }
    ~LauncherListener() override {
        PeerConnection().disconnect(QString(), QString(), QLatin1String(LauncherEntry::Interface),
                                    QStringLiteral("Update"), this,
                                    SLOT(Update(QString, QVariantMap)));
    }

public slots:
    void Update(const QString& uri, const QVariantMap& properties) {
        updates.append({uri, properties});
    }
};

class TestDesktopBus : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeNotificationService> m_service;

    // Puts the fake service on the bus with the given capabilities.
    void startService(const QStringList& capabilities) {
        QDBusConnection peer = PeerConnection();
        m_service = std::make_unique<FakeNotificationService>(capabilities);
        QVERIFY(peer.registerObject(QLatin1String(DesktopNotifications::Path), m_service.get(),
                                    QDBusConnection::ExportAllSlots));
        QVERIFY(peer.registerService(QLatin1String(DesktopNotifications::Service)));
    }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("KESTOVA_PRIVATE_BUS"))
            QSKIP("runs only on a private session bus (ctest starts it with dbus-run-session)");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }
    void cleanup() {
        QDBusConnection peer = PeerConnection();
        peer.unregisterService(QLatin1String(DesktopNotifications::Service));
        peer.unregisterObject(QLatin1String(DesktopNotifications::Path));
        m_service.reset();
    }

    void messageCarriesTheProgramAndTheTextAsTheServiceReadsIt_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::newRow("service reads markup: escaped")
            << QStringList{"body", "body-markup"} << "Installation of Tom & Jerry <Demo> complete!"
            << "Installation of Tom &amp; Jerry &lt;Demo&gt; complete!";
        QTest::newRow("plain service: as it stands")
            << QStringList{"body"} << "Installation of Tom & Jerry <Demo> complete!"
            << "Installation of Tom & Jerry <Demo> complete!";
    }
    void messageCarriesTheProgramAndTheTextAsTheServiceReadsIt() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, text);
        QFETCH(QString, body);
        startService(capabilities);
        DesktopNotifications notifications;
        QTRY_VERIFY(notifications.serviceReadsMarkup().has_value());
        QCOMPARE(*notifications.serviceReadsMarkup(), capabilities.contains("body-markup"));
        QVERIFY(notifications.notify(QStringLiteral("Kestova"), text));
        QTRY_COMPARE(m_service->received.size(), 1);
        const Notification& n = m_service->received.first();
        QCOMPARE(n.app, QStringLiteral("Kestova"));
        QCOMPARE(n.icon, QStringLiteral("kestova"));
        QCOMPARE(n.summary, QStringLiteral("Kestova"));
        QCOMPARE(n.body, body);
        QCOMPARE(n.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("kestova"));
    }

    // Without a notification area (as offscreen, or on a desktop that has none) the tray's
    // balloon reaches the notification service, cut as a balloon is.
    void balloonWithoutNotificationAreaGoesToTheService() {
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        startService({QStringLiteral("body")});
        SystemTray tray;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::darkBlue);
        tray.add(QIcon(pixmap), QStringLiteral("tip"));
        QVERIFY(!tray.available());
        tray.showBalloon(QStringLiteral("Kestova"), QStringLiteral("Job added to job queue"));
        const QString longText(300, u'x');
        tray.showBalloon(QString(80, u'T'), longText);
        QTRY_COMPARE(m_service->received.size(), 2);
        QCOMPARE(m_service->received.at(0).summary, QStringLiteral("Kestova"));
        QCOMPARE(m_service->received.at(0).body, QStringLiteral("Job added to job queue"));
        QCOMPARE(m_service->received.at(1).summary.size(), qsizetype(Tray::BalloonTitleLength));
        QCOMPARE(m_service->received.at(1).body, longText.left(Tray::BalloonTextLength));
        tray.remove();
    }

    // No service on the bus: the message is lost quietly, as a balloon nobody sees is, and
    // nothing waits for an answer.
    void noServiceIsNoFailure() {
        DesktopNotifications notifications;
        QVERIFY(notifications.notify(QStringLiteral("Kestova"), QStringLiteral("text")));
    }

    void launcherEntryShowsProgressAndJobsLeft_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("jobsLeft");
        QTest::addColumn<double>("shownProgress");
        QTest::addColumn<bool>("countVisible");
        QTest::newRow("a job of several") << 0.42 << 3 << 0.42 << true;
        QTest::newRow("the last job") << 0.9 << 1 << 0.9 << true;
        QTest::newRow("no job left to count") << 1.0 << 0 << 1.0 << false;
        QTest::newRow("beyond the end") << 1.7 << 2 << 1.0 << true;
        QTest::newRow("below the start") << -0.2 << 2 << 0.0 << true;
        QTest::newRow("not a number") << std::nan("") << 2 << 0.0 << true;
        QTest::newRow("hundredths") << 0.12345 << 2 << 0.12 << true;
    }
    void launcherEntryShowsProgressAndJobsLeft() {
        QFETCH(double, progress);
        QFETCH(int, jobsLeft);
        QFETCH(double, shownProgress);
        QFETCH(bool, countVisible);
        LauncherListener listener;
        QVERIFY(listener.listen());
        LauncherEntry entry;
        entry.show(progress, jobsLeft);
        QTRY_COMPARE(listener.updates.size(), 1);
        const auto& [uri, properties] = listener.updates.first();
        QCOMPARE(uri, QStringLiteral("application://kestova.desktop"));
        QCOMPARE(properties.value(QStringLiteral("progress")).toDouble(), shownProgress);
        QCOMPARE(properties.value(QStringLiteral("progress-visible")).toBool(), true);
        QCOMPARE(properties.value(QStringLiteral("count")).toLongLong(), qint64(jobsLeft));
        QCOMPARE(properties.value(QStringLiteral("count-visible")).toBool(), countVisible);
    }

    // A dock that starts during a run asks for what the entry shows now.
    void launcherEntryAnswersWhatItShows() {
        LauncherEntry entry;
        QDBusPendingCall before = QueryLauncherEntry();
        QTRY_VERIFY(before.isFinished());
        QCOMPARE(before.reply().type(), QDBusMessage::ReplyMessage);
        QCOMPARE(before.reply().arguments().value(0).toString(),
                 QStringLiteral("application://kestova.desktop"));
        QCOMPARE(qdbus_cast<QVariantMap>(before.reply().arguments().value(1)),
                 LauncherEntry::ClearedProperties());
        entry.show(0.25, 2);
        QDBusPendingCall during = QueryLauncherEntry();
        QTRY_VERIFY(during.isFinished());
        QCOMPARE(qdbus_cast<QVariantMap>(during.reply().arguments().value(1)),
                 LauncherEntry::ShownProperties(0.25, 2));
    }

    // A run sends a change only when the entry would look different, and the end takes the
    // bar and the count away.
    void launcherEntrySendsChangesAndClearsAtTheEnd() {
        LauncherListener listener;
        QVERIFY(listener.listen());
        LauncherEntry entry;
        entry.show(0.101, 2);
        entry.show(0.104, 2); // the same hundredth: nothing new to draw
        entry.show(0.104, 1); // one job fewer
        entry.show(0.5, 1);
        entry.clear();
        entry.clear();
        QTRY_COMPARE(listener.updates.size(), 4);
        // Nothing else is on its way: a later signal arrives right behind the ones above.
        entry.show(0.7, 1);
        QTRY_COMPARE(listener.updates.size(), 5);
        QCOMPARE(listener.updates.at(1).second.value(QStringLiteral("count")).toLongLong(), 1);
        QCOMPARE(listener.updates.at(2).second.value(QStringLiteral("progress")).toDouble(), 0.5);
        const QVariantMap cleared = listener.updates.at(3).second;
        QCOMPARE(cleared.value(QStringLiteral("progress-visible")).toBool(), false);
        QCOMPARE(cleared.value(QStringLiteral("count-visible")).toBool(), false);
    }
};

QTEST_MAIN(TestDesktopBus)
#include "tst_desktopbus.moc"
