// The remote status server inside the program: the page built from the status window while a
// stand-in job runs, the caption, the port setting, the Test button, a port that cannot be
// opened, the exit, and a real browser. Every server here listens on a free loopback port.
#include "app/AppState.h"
#include "app/gui/PercentBar.h"
#include "app/gui/Program.h"
#include "app/gui/frmMain.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "jobs/JobQueue.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/frmStatus.h"
#include "platform/Waits.h"
#include "status_server/StatusPage.h"
#include "status_server/StatusPageServer.h"
#include "status_server/gui/StatusServer.h"
#include "support/FakeDialogs.h"
#include "support/FakePlatform.h"
#include "support/ForwardingDialogs.h"
#include "support/ProgressLines.h"
#include "support/SimFixture.h"
#include "support/TestFiles.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"
#include "tool/gui/ToolDispatch.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Listening on port 0 makes the system pick an unused port. The probe closes when it goes out of
// scope, so the number comes back unreserved and the caller has to open it itself. 0 means that
// listening failed.
quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// One request to the loopback server, waited for with the event loop running (the server
// answers in this thread). Empty when nothing came back.
QByteArray Fetch(quint16 port, const QByteArray& request = "GET / HTTP/1.0\r\n\r\n") {
    QTcpSocket socket;
    QByteArray received;
    // Set by a normal close and by an error alike, so a refused connection ends the first wait at
    // once and does not use up its 5000.
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&] { closed = true; });
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState || closed; },
                   5000) ||
        closed)
        return QByteArray();
    socket.write(request);
    // An HTTP/1.0 reply ends when the server closes the connection, so this waits for the close
    // and not for the first data, which may be just a part. If the wait runs out, what has arrived
    // so far is returned.
    WaitUntil([&] { return closed; }, 5000);
    return received;
}

// The text of one table cell. The row must include the opening tag of the value cell, with the
// exact spacing of the page, because the result starts right behind it and runs to the next
// closing tag. For the "Job Status" row that gives "Job 1 of 2". Empty when the row is not found.
QByteArray CellOf(const QByteArray& page, const QByteArray& row) {
    const qsizetype at = page.indexOf(row);
    if (at < 0)
        return QByteArray();
    const qsizetype start = at + row.size();
    return page.mid(start, page.indexOf("</TD>", start) - start);
}

// Dialogs that run a probe while a message box is open (the box is modal: what happens meanwhile
// is what the user would see), and otherwise answer as FakeDialogs does.
class ProbingDialogs final : public ForwardingDialogs {
public:
    // The probe runs before the fake answers, so the code that opened the box is still waiting
    // inside this call, as it would be with a real modal box.
    MessageAnswer message(const QString& text, MessageIcon icon, MessageButtons buttons,
                          const QString& title) override {
        if (whileOpen)
            whileOpen(text);
        return fake.message(text, icon, buttons, title);
    }

    // Empty means no probe. A test that captures its own locals here clears it again once the
    // click is over.
    std::function<void(const QString&)> whileOpen;
};

// A whole program on a simulated installation with fake dialogs, desktop, tray and pinger. The
// members are destroyed in reverse order, so program has to stay last: it goes first, while the
// objects handed to it still exist.
struct Installed {
    // statusPort: written to config.cfg as StatusPort when not empty.
    explicit Installed(const QByteArray& statusPort) {
        QVERIFY(sim.demo());
        QByteArray config = "[hdl_dump]\nIP=127.0.0.2\n";
        if (!statusPort.isEmpty())
            config += "StatusPort=" + statusPort + "\n";
        // Written before the program is created, so that its start finds the address and the port
        // in place.
        WriteFileBytes(sim.configPath(), config);
        // The key has to be the IP written to the config above; the prepared answer belongs to
        // that address.
        pinger.answers.insert(QStringLiteral("127.0.0.2"), 0);
        program = std::make_unique<Program>(dialogs, desktop, tray, pinger);
        program->Start();
        // Has to come before any StartStatusServer. It keeps the test server on the address that
        // FreePort probes and Fetch connects to.
        server().setListenAddress(QHostAddress::LocalHost);
    }
    StatusServer& server() { return program->statusServer(); }
    frmStatus& status() { return program->statusWindow(); }
    QString caption() { return program->mainWindow().windowTitle(); }
    frmSettings& settingsWindow() { return *program->settingsWindow().window(); }
    // Reads the file anew on each call, so a test sees what the program has stored up to that
    // moment.
    QByteArray config() { return ReadFileBytes(sim.configPath()); }

    SimFixture sim;
    ProbingDialogs dialogs;
    FakeDesktop desktop;
    FakeTray tray;
    FakePinger pinger;
    std::unique_ptr<Program> program;
};

const QString kTitle = QLatin1String(Program::ApplicationTitle);
// Built from kTitle, which must stay above it: constants in one source file are initialised from
// top to bottom.
const QString kActiveCaption = kTitle + QLatin1String(" - [HTTP Server Active]");

} // namespace

// Tests that start the server take a port from FreePort and build their own Installed, so no
// server or setting carries over from one to the next. The wait scale set in initTestCase is what
// they share.
class TestStatusServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    // No tool runs here. The queue and the progress are filled by hand, which keeps the figures
    // still, so the window, the values and the fetched page can be compared exactly.
    void runServesThePageOfTheStatusWindowAndQueue() {
        const quint16 port = FreePort();
        Installed app(QByteArray::number(port));
        frmStatus& w = app.status();
        // The name holds an ampersand and angle brackets to show the difference between the two
        // outputs: escaped in the HTML page, unchanged in the JSON.
        app.program->jobQueue().AddJob(QStringLiteral("Install Game"), QStringLiteral("a.iso"),
                                       QStringLiteral("hdd1:"), QStringLiteral("Tom & <Jerry>"),
                                       QStringLiteral("SLUS_200.01"), QStringLiteral("CD"),
                                       QString());
        app.program->jobQueue().AddJob(QStringLiteral("Delete Game"), QStringLiteral("hdd1:"),
                                       QString(), QStringLiteral("Old"), QString(), QString(),
                                       QString());
        // The run's progress as job 1 of 2 reports it; the status window shows the same.
        RunProgress& progress = app.program->runProgress();
        progress.setTask(QStringLiteral("Install Game: Tom & <Jerry>"));
        progress.setJob(1, 2);
        const QString speed = QStringLiteral("Speed: 5.20 MB/sec");
        // Feeds one line in the tool's format: 45 is the percentage of the current job and 22.5
        // that of the whole run, with job 1 of 2 and the speed caption.
        progress.readLine(ProgressLine(QStringLiteral("45"), QStringLiteral("22.5"), 1, 2, &speed));
        progress.setElapsed(QStringLiteral("00:10:00"), QStringLiteral("00:12:00"));
        const StatusPageValues shown = app.server().CurrentValues();
        QCOMPARE(shown.task, w.lblJob->text());
        QCOMPARE(shown.currentPercent, w.picCurrent->tag());
        QCOMPARE(shown.overallPercent, w.picOverall->tag());
        QCOMPARE(shown.currentElapsed, w.lblCurrentElapsed->text());
        QCOMPARE(shown.overallElapsed, w.lblOverallElapsed->text());
        QCOMPARE(shown.remaining, w.lblRemaining->text());
        // The label carries the prefix "Speed: " and the page value does not, so the label goes
        // through SpeedFromCaption first: "Speed: 5.20 MB/sec" becomes "5.20 MB/sec".
        QCOMPARE(shown.speed, SpeedFromCaption(w.lblSpeed->text()));

        QVERIFY(Fetch(port).isEmpty()); // not before a run starts it
        app.server().StartStatusServer();
        QCOMPARE(app.caption(), kActiveCaption);
        QVERIFY(app.program->state().blnStatusServerRunning);
        // The single stop further down is expected to close the port, so repeated starts by a run
        // must not add up.
        app.server().StartStatusServer(); // harmless a second time

        const QByteArray page = Fetch(port);
        // The fetched bytes include the HTTP header, so BuildStatusPage has to deliver the
        // complete reply and not just the HTML.
        QCOMPARE(page, BuildStatusPage(app.server().CurrentValues()));
        QCOMPARE(CellOf(page, "<TD>Current Task</TD>      <TD>"),
                 QByteArray("Install Game: Tom &amp; &lt;Jerry&gt;"));
        QCOMPARE(CellOf(page, "<TD>Transfer Speed</TD>    <TD>"), QByteArray("5.20 MB/sec"));
        QCOMPARE(CellOf(page, "<TD>Job Status</TD>        <TD>"), QByteArray("Job 1 of 2"));
        QCOMPARE(CellOf(page, "<TD>Percent Complete</TD>  <TD>"), QByteArray("45%"));
        const QByteArray json = Fetch(port, "GET /status.json HTTP/1.0\r\n\r\n");
        QVERIFY(json.contains("\"name\":\"Tom & <Jerry>\""));
        // Feeding the progress does not touch the queue, so its jobs still count as not started.
        QVERIFY(json.contains("\"result\":\"Pending\""));

        app.server().StopStatusServer();
        QCOMPARE(app.caption(), kTitle);
        QVERIFY(!app.program->state().blnStatusServerRunning);
        QVERIFY(Fetch(port).isEmpty());
        QVERIFY(app.status().lblServer->isHidden());
        QVERIFY(app.dialogs.fake.shown().isEmpty());
    }

    // The reason column is the part of the notice that tells the two failures apart; for a bad
    // setting, that is the value itself in quotation marks.
    void portThatCannotBeOpenedIsToldOnceWithoutAFalseCaption_data() {
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("reason");
        QTest::newRow("taken by another program")
            << true << QStringLiteral("already in use by another program");
        QTest::newRow("setting is no port number") << false << QStringLiteral("\"http\"");
    }
    void portThatCannotBeOpenedIsToldOnceWithoutAFalseCaption() {
        QFETCH(bool, taken);
        QFETCH(QString, reason);
        QTcpServer other;
        const quint16 port = FreePort();
        // Held on the same loopback address and before the program starts, so the server's own
        // attempt to listen must fail.
        if (taken)
            QVERIFY(other.listen(QHostAddress::LocalHost, port));
        Installed app(taken ? QByteArray::number(port) : QByteArray("http"));

        // A run: the run goes on; the status window says why, with the way out.
        app.server().StartStatusServer();
        QCOMPARE(app.caption(), kTitle);
        QVERIFY(!app.program->state().blnStatusServerRunning);
        // Kept for the Test button below, which has to give the same explanation word for word.
        const QString notice = app.status().lblServer->text();
        QVERIFY(!app.status().lblServer->isHidden());
        QVERIFY2(notice.contains(reason), qPrintable(notice));
        if (taken)
            QVERIFY(notice.contains(QString::number(port)));
        QVERIFY(notice.contains(QStringLiteral("StatusPort")));
        QVERIFY(app.dialogs.fake.shown().isEmpty()); // nothing holds the run up
        // A stop without a successful start has to be harmless, since a run that went on without
        // the server still ends with one.
        app.server().StopStatusServer();
        QCOMPARE(app.caption(), kTitle);

        // The Test button: a message box instead of the instructions.
        app.settingsWindow().cmdTest->click();
        // The failed start above showed no box, so this one comes from the click.
        QCOMPARE(app.dialogs.fake.shown().size(), 1);
        const FakeDialogs::Shown& box = app.dialogs.fake.shown().first();
        QCOMPARE(box.icon, MessageIcon::Exclamation);
        QCOMPARE(box.text, notice);
        QCOMPARE(app.caption(), kTitle);

        // Once the port is free, the next start serves.
        other.close();
        // Closing the other server helps just the first row; with "http" as the setting there is
        // still no port to open.
        if (taken) {
            app.server().StartStatusServer();
            QCOMPARE(app.caption(), kActiveCaption);
            QVERIFY(app.status().lblServer->isHidden());
            QVERIFY(!Fetch(port).isEmpty());
        }
    }

    void testButtonServesWhileItsBoxIsOpen_data() {
        QTest::addColumn<bool>("runHolds");
        QTest::newRow("no run, option off") << false;
        QTest::newRow("a run holds the server") << true;
    }
    // The box and a run can both need the server. Closing the box must end its own use without
    // taking the server away from a run that started it earlier.
    void testButtonServesWhileItsBoxIsOpen() {
        QFETCH(bool, runHolds);
        const quint16 port = FreePort();
        Installed app(QByteArray::number(port));
        QVERIFY(!app.settingsWindow().chkStatusServer->isChecked());
        if (runHolds)
            app.server().StartStatusServer();
        QByteArray pageWhileOpen;
        QString captionWhileOpen;
        // Runs inside the click below, while the box counts as open. The results go into locals
        // and are compared after the box has closed.
        app.dialogs.whileOpen = [&](const QString&) {
            captionWhileOpen = app.caption();
            pageWhileOpen = Fetch(port);
        };
        app.settingsWindow().cmdTest->click();
        app.dialogs.whileOpen = nullptr;

        QCOMPARE(app.dialogs.fake.shown().size(), 1);
        const FakeDialogs::Shown& box = app.dialogs.fake.shown().first();
        QCOMPARE(box.icon, MessageIcon::Question);
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QCOMPARE(box.text, StatusTestText(port));
        QVERIFY(box.text.contains(QStringLiteral("\"http://localhost:%1/\"").arg(port)));
        QCOMPARE(captionWhileOpen, kActiveCaption);
        QVERIFY(pageWhileOpen.startsWith("HTTP/1.0 200 OK\r\n"));

        // Caption, running flag and port must agree: all three stay active with a run and all go
        // back without one.
        QCOMPARE(app.caption(), runHolds ? kActiveCaption : kTitle);
        QCOMPARE(app.program->state().blnStatusServerRunning, runHolds);
        QCOMPARE(Fetch(port).isEmpty(), !runHolds);
    }

    // The inner block ends the first program before the second is built. The first starts without
    // a StatusPort entry, the second with one, so both the fallback and the stored value are
    // covered.
    void portBoxShowsAndStoresStatusPort() {
        {
            Installed app{QByteArray()};
            QSpinBox* box = app.settingsWindow().txtStatusPort;
            QCOMPARE(box->value(), 80);
            QVERIFY(!app.config().contains("StatusPort")); // showing it writes nothing
            // Changing the value is enough to store it; there is no separate save step.
            box->setValue(8090);
            QVERIFY(app.config().contains("StatusPort=8090"));
            // Use Defaults keeps the port: it is no default setting.
            app.dialogs.fake.answerMessage(MessageAnswer::Yes);
            app.settingsWindow().cmdDefaults->click();
            QCOMPARE(box->value(), 8090);
            QVERIFY(app.config().contains("StatusPort=8090"));
        }
        Installed stored("8123");
        QCOMPARE(stored.settingsWindow().txtStatusPort->value(), 8123);
        QVERIFY(stored.settingsWindow().txtStatusPort->accessibleName().contains(
            QStringLiteral("port")));
    }

    void exitStopsTheServer() {
        const quint16 port = FreePort();
        Installed app(QByteArray::number(port));
        app.server().StartStatusServer();
        // Shows that the server was really answering; without this, the empty reply after the exit
        // would prove nothing.
        QVERIFY(!Fetch(port).isEmpty());
        // The Installed object is still alive at the checks below, so it is the exit that closes
        // the port and not the program's destruction.
        app.program->ExitProgram();
        QVERIFY(!app.program->state().blnStatusServerRunning);
        QVERIFY(Fetch(port).isEmpty());
    }

    // The job runs through the simulated tool. Its first percentage starts the browser, the
    // browser prints the page it loaded and ends, and its end interrupts the job.
    void browserShowsTheRunningJob() {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty())
            QSKIP("Chromium is not installed (Debian package chromium); the browser check is "
                  "skipped.");
        const quint16 port = FreePort();
        Installed app(QByteArray::number(port));
        const QString image =
            app.sim.makeImage(QStringLiteral("orchard.iso"), QStringLiteral("cd"),
                              QStringLiteral("ORCHARD"), QStringLiteral("SLUS_210.01"), 40);
        QVERIFY(!image.isEmpty());
        QVERIFY(app.sim.setRate(1024)); // a job of about forty seconds, stopped early below

        // The status window as the runner leaves it for a queued install.
        JobQueue& queue = app.program->jobQueue();
        // The returned row ties the steps below together: the command, the result and
        // CurrentJobNumber must all refer to this job.
        const int row = queue.AddJob(QStringLiteral("Install Game"), image, QStringLiteral("hdd1:"),
                                     QStringLiteral("Orchard Run"), QStringLiteral("SLUS_210.01"),
                                     QStringLiteral("CD"), QString());
        // The game name contains a space and is therefore quoted, and so is the image path. The
        // same string is stored in the job and executed below.
        const QString arguments = QStringLiteral("inject_cd hdd1: \"Orchard Run\" ") +
                                  QuoteArg(image) + QStringLiteral(" SLUS_210.01");
        queue.setJobCommand(row, arguments);
        queue.setJobResult(row, JobActive);
        AppState& state = app.program->state();
        state.CurrentJobNumber = static_cast<std::uint16_t>(row);
        // Set by hand because HDL_Execute is called directly here and not through the queue's
        // runner.
        state.blnRunningQueueJob = true;
        app.program->runProgress().setTask(QStringLiteral("Install Game: Orchard Run"));
        app.server().StartStatusServer();

        // A fresh profile keeps the browser apart from the user's own. Declared before the
        // process, it is removed after the process object has gone.
        QTemporaryDir profile;
        QStringList args = {QStringLiteral("--headless"),
                            QStringLiteral("--disable-gpu"),
                            QStringLiteral("--disable-quic"),
                            QStringLiteral("--no-first-run"),
                            QStringLiteral("--disable-background-networking"),
                            QStringLiteral("--disable-component-update"),
                            QStringLiteral("--disable-sync"),
                            QStringLiteral("--no-proxy-server"),
                            QStringLiteral("--user-data-dir=") + profile.path()};
        // Chromium refuses to start as root with its sandbox on, which is the usual case in a
        // container.
        if (geteuid() == 0)
            args << QStringLiteral("--no-sandbox");
        // With this option the browser writes the loaded document to standard output and exits, so
        // its end also means that the page is complete.
        args << QStringLiteral("--dump-dom") << QStringLiteral("http://127.0.0.1:%1/").arg(port);

        QProcess browser;
        QByteArray dom;
        bool browserEnded = false;
        QObject::connect(&browser, &QProcess::finished, [&] {
            browserEnded = true;
            dom = browser.readAllStandardOutput();
            app.program->StdIO().Interrupt(); // the job has been seen; stop it
        });
        QObject::connect(&browser, &QProcess::errorOccurred, [&](QProcess::ProcessError e) {
            // QProcess emits no finished signal when the program could not be started, so this
            // case has to end the wait and the job itself. After a crash finished does follow.
            if (e == QProcess::FailedToStart) {
                browserEnded = true;
                app.program->StdIO().Interrupt();
            }
        });
        // The browser asks once the job has shown its first percentage.
        QObject::connect(&app.program->StdIO(), &cStdIO::GotData, &browser, [&] {
            // Data arrives many times during a job. The state check prevents a second start while
            // the browser runs, and browserEnded prevents one after it has finished.
            if (browser.state() == QProcess::NotRunning && !browserEnded &&
                !app.status().picCurrent->tag().isEmpty())
                browser.start(chromium, args);
        });
        app.program->dispatch().HDL_Execute(arguments);
        // If no percentage ever appears, the browser is not started and the test fails here when
        // the time is up.
        QVERIFY(WaitUntil([&] { return browserEnded; }, 60000));
        // No output means that the browser is unusable on this machine, which says nothing about
        // the server, so the test is skipped with the end of the error output.
        if (dom.isEmpty())
            QSKIP(qPrintable(
                QStringLiteral("Chromium could not start here (exit %1): %2")
                    .arg(browser.exitCode())
                    .arg(QString::fromLocal8Bit(browser.readAllStandardError().right(400)))));
        QVERIFY2(dom.contains("Install Game: Orchard Run"), dom.constData());
        // The browser writes tag names in lower case whatever the server sent, hence the
        // lower-case pattern. It accepts whole and decimal figures such as 45% or 22.5%, as the
        // progress at that moment is not fixed.
        static const QRegularExpression percent(
            QStringLiteral("Percent Complete</td>\\s*<td>[0-9][0-9.]*%</td>"),
            QRegularExpression::CaseInsensitiveOption);
        QVERIFY2(percent.match(QString::fromUtf8(dom)).hasMatch(), dom.constData());
        // Not an exact count, because a browser may ask for more than the page, such as an icon.
        QVERIFY(app.server().pageServer().answered() >= 1);
        app.server().StopStatusServer();
    }
};

// The test class is declared in this source file, so the moc output has to be included below it.
QTEST_MAIN(TestStatusServer)
#include "tst_statusserver.moc"
