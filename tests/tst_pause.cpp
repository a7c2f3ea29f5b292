// Pause and Resume of a running job, on the stand-in at a limited rate: the copy is held and
// finishes byte for byte after Resume, the clocks leave the held time out, every view says
// "Paused", Stop and Exit end a held job at once, and a console job cannot be held.
#include "app/gui/TrayIconHandler.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "jobs/ElapsedText.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/PauseControl.h"
#include "platform/Waits.h"
#include "status_server/StatusPage.h"
#include "status_server/gui/StatusServer.h"
#include "support/DemoQueueBench.h"
#include "support/SimState.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>

namespace {

const QString Disk = QStringLiteral("hdd2:");
const QString Console = QStringLiteral("127.0.0.2");
constexpr int RateKiB = 1024;

// The demo at 1 MiB/s with one install queued; the status window stays open after the run.
struct PauseBench : DemoQueueBench {
    explicit PauseBench(const QString& device = Disk, int megabytes = 5) {
        ok = ok && sim.setRate(RateKiB);
        program->settingsWindow().window()->chkCloseStatus->setChecked(false);
        source = image("held", megabytes);
        addInstall(device, "Held Game", source);
    }

    // The bytes the install has written so far (the stand-in writes beside the final place).
    qint64 written() const {
        return UnfinishedGameBytes(sim.statePath() + QStringLiteral("/devices/hdd2/games"));
    }

    // Runs `then` once, nested in the output handler, as soon as the job has copied a little.
    template <typename F> void onceCopying(F then) {
        QObject::connect(&runner, &cStdIO::GotData, &runner, [this, then, done = false]() mutable {
            if (done || !status().lblSpeed->text().contains("MB/sec"))
                return;
            done = true;
            then();
        });
    }

    QPushButton& pauseButton() { return *status().cmdPause; }
    RunProgress& progress() { return program->runProgress(); }

    QString source;
};

int ElapsedSeconds(const QString& text) {
    const QStringList parts = text.split(u':');
    return parts.size() == 3 ? parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt()
                             : -1;
}

} // namespace

class TestPause : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    // Pause holds the copy: nothing more is written, every view says so; Resume lets it
    // finish with the same bytes, and the clocks count only the time it ran.
    void pauseHoldsTheJobAndResumeFinishesIt() {
        PauseBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QElapsedTimer job;
        qint64 heldMs = 0;
        bool checked = false;
        b.onceCopying([&] {
            QVERIFY(b.pauseButton().isEnabled());
            QCOMPARE(b.pauseButton().text(), PauseControl::PauseCaption());
            b.pauseButton().click();
            QElapsedTimer held;
            held.start();
            QVERIFY(b.runner.Paused());
            QTest::qWait(300); // a write under way has finished
            const qint64 atPause = b.written();
            QVERIFY(atPause > 0);
            QTest::qWait(2500);
            QCOMPARE(b.written(), atPause);

            QCOMPARE(b.pauseButton().text(), PauseControl::ResumeCaption());
            QVERIFY(b.progress().paused());
            QCOMPARE(b.status().lblSpeed->text(), QStringLiteral("Speed: paused"));
            QCOMPARE(b.status().windowTitle(), QStringLiteral(" Status - Paused"));
            QVERIFY2(b.tray.tip.startsWith("Paused\r\n"), qPrintable(b.tray.tip));
            const StatusPageValues page = b.program->statusServer().CurrentValues();
            QCOMPARE(page.speed, QStringLiteral("paused"));
            QVERIFY(StatusJsonBody(page).contains("\"paused\":true"));

            heldMs = held.elapsed();
            b.pauseButton().click();
            QVERIFY(!b.runner.Paused());
            QCOMPARE(b.pauseButton().text(), PauseControl::PauseCaption());
            QCOMPARE(b.status().windowTitle(), QStringLiteral(" Status"));
            QVERIFY(!b.tray.tip.startsWith("Paused"));
            checked = true;
        });
        QObject::connect(&b.queue(), &QAbstractItemModel::dataChanged, &b.queue(), [&] {
            if (b.queue().jobResult(1) == JobActive && !job.isValid())
                job.start();
        });

        b.run();
        const qint64 jobMs = job.elapsed();

        QVERIFY(checked);
        QCOMPARE(b.results(), QStringList{JobComplete});
        QCOMPARE(b.sim.run({"extract", Disk, "Held Game", b.sim.filePath("back.iso")}).exitCode, 0);
        QCOMPARE(ReadFileBytes(b.sim.filePath("back.iso")), ReadFileBytes(b.source));
        // The clocks as the last output left them: the job's running time, not its whole time.
        const int shown = ElapsedSeconds(b.status().lblCurrentElapsed->text());
        QVERIFY2(shown >= 0 && shown <= (jobMs - heldMs) / 1000 + 1,
                 qPrintable(QStringLiteral("%1 shown after %2 ms with %3 ms held")
                                .arg(b.status().lblCurrentElapsed->text())
                                .arg(jobMs)
                                .arg(heldMs)));
        QCOMPARE(b.status().lblOverallElapsed->text(), b.status().lblCurrentElapsed->text());
        // Nothing is running: nothing to hold.
        QVERIFY(!b.pauseButton().isEnabled());
        QVERIFY(!b.progress().paused());
    }

    // Install Now is held and continued the same way.
    void installNowCanBeHeld() {
        PauseBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        b.window.optLocal->click();
        b.window.cmbHD->setCurrentIndex(b.window.cmbHD->findText(Disk, Qt::MatchStartsWith));
        b.window.cmdAttach->click(); // the free space
        b.dialogs.answerText(b.source);
        b.window.cmdISO->click();
        QCOMPARE(b.window.txtGameName->text(), QStringLiteral("HELD"));
        b.dialogs.clear();
        bool held = false;
        b.onceCopying([&] {
            b.pauseButton().click();
            QTest::qWait(300);
            const qint64 atPause = b.written();
            QTest::qWait(1500);
            held = b.runner.Paused() && b.written() == atPause && b.progress().paused();
            b.pauseButton().click();
        });
        b.window.cmdInstall->click();
        QVERIFY(held);
        QVERIFY(!b.runner.Paused());
        const SimFixture::Result toc = b.sim.run({"hdl_toc", Disk});
        QVERIFY2(toc.output.contains("  HELD\r\n"), qPrintable(toc.output));
    }

    // Stop or Exit while the job is held: the tool is continued and interrupted in one step,
    // so the job ends at once as after a Stop, and nothing stays held.
    void stopAndExitEndAHeldJob_data() {
        QTest::addColumn<bool>("exit");
        QTest::newRow("Stop") << false;
        QTest::newRow("Exit") << true;
    }
    void stopAndExitEndAHeldJob() {
        QFETCH(bool, exit);
        PauseBench b(Disk, 20);
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QSignalSpy ended(b.program.get(), &Program::ended);
        qint64 pid = 0;
        b.onceCopying([&] {
            b.pauseButton().click();
            QVERIFY(b.runner.Paused());
            pid = b.runner.RunningProcessId();
            QTest::qWait(500);
            if (exit)
                b.program->ExitProgram();
            else
                b.status().cmdStop->click();
            QVERIFY(!b.runner.Paused());
            QVERIFY(!b.pauseButton().isEnabled()); // the ending tool is not held again
        });
        // Should the job stay held, it is let go after a while, and the time check below fails.
        QTimer::singleShot(15000, &b.runner, [&] {
            if (pid > 0)
                ::kill(-static_cast<pid_t>(pid), SIGCONT);
        });
        QElapsedTimer clock;
        clock.start();
        b.run();

        QVERIFY(pid > 0);
        QVERIFY2(clock.elapsed() < 15000, "the held job did not end when stopped");
        QCOMPARE(b.results(), QStringList{JobAborted});
        QVERIFY(!b.progress().paused());
        QVERIFY(b.runner.LastRunInterrupted());
        QCOMPARE(::kill(static_cast<pid_t>(pid), 0), -1); // the tool is gone, not held
        QCOMPARE(b.written(), 0);                         // and its partial copy removed
        if (exit)
            QTRY_COMPARE(ended.count(), 1);
        else
            QCOMPARE(b.tray.tip, TrayIconHandler::ApplicationTitle());
    }

    // "Stop after this job" while the job is held continues it, since it must finish; the job
    // completes and the job after it stays Pending.
    void stopAfterThisJobContinuesAHeldJob() {
        PauseBench b(Disk, 5);
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        b.addInstall(Disk, "Next Game", b.image("next"));
        b.onceCopying([&] {
            b.pauseButton().click();
            QVERIFY(b.runner.Paused());
            b.status().cmdStopAfter->click();
            QVERIFY(!b.runner.Paused());
            QVERIFY(b.progress().stopping() && b.progress().stopsAfterJob());
        });
        b.run();
        QCOMPARE(b.results(), (QStringList{JobComplete, JobPending}));
        QVERIFY(!b.progress().paused());
    }

    // A job that works with a networked console cannot be held; the button says why.
    void consoleJobsCannotBePaused_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("pausable");
        QTest::newRow("local disk") << Disk << true;
        QTest::newRow("networked console") << Console << false;
    }
    void consoleJobsCannotBePaused() {
        QFETCH(QString, device);
        QFETCH(bool, pausable);
        PauseBench b(device, 2);
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        bool seen = false;
        b.onceCopying([&] {
            seen = true;
            QCOMPARE(b.pauseButton().isEnabled(), pausable);
            QCOMPARE(b.pauseButton().toolTip() == PauseControl::ConsoleJobTip(), !pausable);
            b.pauseButton().click(); // a disabled button's click does nothing either way
            QCOMPARE(b.runner.Paused(), pausable);
            if (pausable)
                b.pauseButton().click();
        });
        b.run();
        QVERIFY(seen);
        QCOMPARE(b.results(), QStringList{JobComplete});
    }
};

QTEST_MAIN(TestPause)
#include "tst_pause.moc"
