// Powering the computer down at the end of a run: the countdown the user can cancel, then the
// request to logind. logind here is a fake on the test's own private session bus
// (dbus-run-session); nothing reaches the machine's system bus.
#include "platform/PowerTexts.h"
#include "platform/Waits.h"
#include "platform/gui/LinuxDesktop.h"
#include "platform/gui/LogindPower.h"
#include "platform/gui/PowerCountdown.h"
#include "support/FakeDialogs.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// Answers the two calls of logind's manager as the test tells it: accepted, or refused with
// logind's own error.
class FakeLogind final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    explicit FakeLogind(const QDBusConnection& bus) : m_bus(bus) {}

    bool refuse = false;
    QStringList calls; // "PowerOff true may ask", "Suspend true may ask"

public slots:
    void PowerOff(bool interactive, const QDBusMessage& message) {
        answer(QStringLiteral("PowerOff"), interactive, message);
    }
    void Suspend(bool interactive, const QDBusMessage& message) {
        answer(QStringLiteral("Suspend"), interactive, message);
    }

private:
    void answer(const QString& method, bool interactive, const QDBusMessage& message) {
        // The argument asks for an interactive request; the message flag lets the system ask
        // the user to authorise it.
        calls << method + (interactive ? QStringLiteral(" true") : QStringLiteral(" false")) +
                     (message.isInteractiveAuthorizationAllowed() ? QStringLiteral(" may ask")
                                                                  : QString());
        if (!refuse)
            return;
        message.setDelayedReply(true);
        m_bus.send(
            message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                     QStringLiteral("Access denied")));
    }

    QDBusConnection m_bus;
};

constexpr int CountdownSeconds = 3;

} // namespace

class TestPower : public QObject {
    Q_OBJECT

    // The fake logind speaks from a connection of its own, as the real one is another program.
    QDBusConnection m_logindBus{QStringLiteral("none")};
    std::unique_ptr<FakeLogind> m_logind;

    QDBusConnection programBus() const { return QDBusConnection::sessionBus(); }

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("KESTOVA_PRIVATE_BUS"))
            QSKIP("runs only on a private session bus (ctest starts it with dbus-run-session)");
        QVERIFY(programBus().isConnected());
        SetWaitScale(0.01); // the countdown's seconds pass quickly
    }

    void init() {
        m_logindBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                    QStringLiteral("fake-logind"));
        QVERIFY(m_logindBus.isConnected());
        m_logind = std::make_unique<FakeLogind>(m_logindBus);
        QVERIFY(m_logindBus.registerObject(QLatin1String(LogindPower::Path), m_logind.get(),
                                           QDBusConnection::ExportAllSlots));
        QVERIFY(m_logindBus.registerService(QLatin1String(LogindPower::Service)));
    }

    void cleanup() {
        m_logindBus.unregisterService(QLatin1String(LogindPower::Service));
        m_logindBus.unregisterObject(QLatin1String(LogindPower::Path));
        m_logind.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    }

    void countdownEndsInTheRequest_data() {
        QTest::addColumn<bool>("standby");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("shown");
        QTest::newRow("shutdown accepted") << false << false << "PowerOff true may ask"
                                           << "";
        QTest::newRow("standby accepted") << true << false << "Suspend true may ask"
                                          << "";
        QTest::newRow("shutdown refused")
            << false << true << "PowerOff true may ask"
            << "The computer could not be shut down.\r\n\r\nAccess denied";
        QTest::newRow("standby refused")
            << true << true << "Suspend true may ask"
            << "The computer could not be put in standby.\r\n\r\nAccess denied";
    }
    void countdownEndsInTheRequest() {
        QFETCH(bool, standby);
        QFETCH(bool, refuse);
        QFETCH(QString, call);
        QFETCH(QString, shown);
        m_logind->refuse = refuse;
        FakeDialogs dialogs;
        LinuxDesktop desktop(dialogs, programBus(), CountdownSeconds);
        standby ? desktop.standby() : desktop.shutdown();

        // Nothing is asked before the countdown is over; the countdown says what will happen.
        PowerCountdown* countdown = desktop.countdown();
        QVERIFY(countdown && countdown->isVisible());
        QCOMPARE(countdown->lblCountdown->text(),
                 PowerCountdownText(standby ? PowerAction::Suspend : PowerAction::PowerOff,
                                    CountdownSeconds));
        QVERIFY(m_logind->calls.isEmpty());
        // A second end of a run meanwhile does not start a second countdown.
        desktop.shutdown();
        QCOMPARE(desktop.countdown(), countdown);

        // When the time is up, the countdown says that the system is asked, and goes once it
        // has answered.
        QString asking;
        connect(countdown, &PowerCountdown::confirmed, this,
                [&asking, countdown] { asking = countdown->lblCountdown->text(); });
        QTRY_COMPARE(m_logind->calls, QStringList{call});
        QCOMPARE(asking, PowerAskingText(standby ? PowerAction::Suspend : PowerAction::PowerOff));
        QTRY_VERIFY(!desktop.countdown());
        if (shown.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(dialogs.shown().isEmpty());
        } else {
            QTRY_VERIFY(dialogs.lastMessage());
            QCOMPARE(dialogs.lastMessage()->text, shown);
            QCOMPARE(dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        }
    }

    void cancelKeepsTheComputerOn_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel pressed") << "cancel";
        QTest::newRow("Enter pressed") << "enter";
        QTest::newRow("Escape pressed") << "escape";
        QTest::newRow("closed") << "close";
    }
    void cancelKeepsTheComputerOn() {
        QFETCH(QString, how);
        FakeDialogs dialogs;
        LinuxDesktop desktop(dialogs, programBus(), CountdownSeconds);
        desktop.shutdown();
        PowerCountdown* countdown = desktop.countdown();
        QVERIFY(countdown);
        QVERIFY(QTest::qWaitForWindowActive(countdown));
        if (how == QLatin1String("cancel"))
            countdown->cmdCancel->click();
        else if (how == QLatin1String("enter"))
            QTest::keyClick(countdown, Qt::Key_Return);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(countdown, Qt::Key_Escape);
        else
            countdown->close();
        QTRY_VERIFY(!desktop.countdown());
        // Well past the end of the countdown: logind was never asked.
        PauseMilliseconds(CountdownSeconds * 1000);
        QVERIFY(m_logind->calls.isEmpty());
        QVERIFY(dialogs.shown().isEmpty());
    }

    void cancelComesFirst() {
        PowerCountdown countdown(PowerAction::PowerOff, CountdownSeconds);
        countdown.show();
        QVERIFY(QTest::qWaitForWindowActive(&countdown));
        QCOMPARE(countdown.focusWidget(), countdown.cmdCancel);
        QVERIFY(countdown.cmdCancel->isDefault());
        QVERIFY(!countdown.cmdNow->isDefault());
        QCOMPARE(countdown.cmdCancel->nextInFocusChain(), countdown.cmdNow);
        QVERIFY(countdown.cmdCancel->x() < countdown.cmdNow->x());
        QCOMPARE(countdown.cmdNow->text(), QStringLiteral("Shut Down Now"));
    }

    void nowDoesNotWait() {
        FakeDialogs dialogs;
        LinuxDesktop desktop(dialogs, programBus(), 3600);
        desktop.standby();
        QVERIFY(desktop.countdown());
        desktop.countdown()->cmdNow->click();
        QTRY_COMPARE(m_logind->calls, QStringList{QStringLiteral("Suspend true may ask")});
    }

    void noLoginManagerIsNamed() {
        cleanup(); // nobody owns logind's name on this bus now
        FakeDialogs dialogs;
        LinuxDesktop desktop(dialogs, programBus(), CountdownSeconds);
        desktop.shutdown();
        QTRY_VERIFY(dialogs.lastMessage());
        QVERIFY2(dialogs.lastMessage()->text.startsWith(
                     QStringLiteral("The computer could not be shut down.\r\n\r\n")),
                 qPrintable(dialogs.lastMessage()->text));
        init();
    }

    void countdownTexts_data() {
        QTest::addColumn<bool>("standby");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("shutdown, many")
            << false << 30 << "All jobs are complete. The computer will shut down in 30 seconds.";
        QTest::newRow("shutdown, one")
            << false << 1 << "All jobs are complete. The computer will shut down in 1 second.";
        QTest::newRow("standby, none")
            << true << 0
            << "All jobs are complete. The computer will be put in standby in 0 seconds.";
    }
    void countdownTexts() {
        QFETCH(bool, standby);
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(
            PowerCountdownText(standby ? PowerAction::Suspend : PowerAction::PowerOff, seconds),
            text);
    }
};

QTEST_MAIN(TestPower)
#include "tst_power.moc"
