// Exit and Stop while the tool runs: one press of Exit ends the program once, after the running
// tool has ended, with nothing run afterwards; a command that was stopped is never run again.
#include "app/gui/Program.h"
#include "app/gui/frmMain.h"
#include "jobs/JobQueue.h"
#include "jobs/gui/frmStatus.h"
#include "platform/Waits.h"
#include "support/FakeToolProgram.h"
#include "tool/cStdIO.h"
#include "tool/gui/ToolDispatch.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

const QString Console = QStringLiteral("127.0.0.1");

struct ExitBench : FakeToolProgram {
    explicit ExitBench(const QStringList& extraConfig = {})
        : FakeToolProgram(QStringList{"ClosePS2=1", "IP=" + Console} + extraConfig) {
        pinger.answers.insert(Console, 1);
        start();
    }
    frmMain& window() { return program->mainWindow(); }
    // Nothing may run once the program has ended: give a late command time to show itself.
    void settle() { PauseMilliseconds(3 * ToolDispatch::RetryWaitMs); }
};

} // namespace

class TestStopAndExit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    // Refresh in LAN mode runs a query and then the table of contents. Exit during the query
    // stops it, and the table of contents is never read.
    void exitDuringTheFirstOfTwoChainedCommands() {
        ExitBench b;
        b.folder.setScript(
            {"sigint:stopped\\n", "onrun:1:print:Hard drives:\\r\\n", "onrun:1:sleep:20000"});
        QSignalSpy ended(b.program.get(), &Program::ended);
        QObject::connect(&b.program->StdIO(), &cStdIO::GotData, b.window().cmdExit,
                         &QPushButton::click, Qt::SingleShotConnection);
        b.window().cmdAttach->click();
        QTRY_COMPARE(ended.count(), 1);
        b.settle();
        QCOMPARE(b.folder.runs(), (QStringList{"query", "poweroff\t" + Console}));
        QCOMPARE(ended.count(), 1);
        QVERIFY2(b.dialogs.shown().isEmpty(), qPrintable(b.dialogs.messageTexts().join('|')));
        QVERIFY(!b.window().isVisible());
    }

    // A tool that ends without a word when interrupted is not run again by the retry of a
    // silent command, neither before nor after the exit procedure.
    void exitWhileASilentToolRuns() {
        ExitBench b;
        b.folder.setScript({"sigint:", "onrun:1:sleep:20000"});
        QSignalSpy ended(b.program.get(), &Program::ended);
        QTimer::singleShot(300, b.window().cmdExit, &QPushButton::click);
        b.window().cmdAttach->click();
        QTRY_COMPARE(ended.count(), 1);
        b.settle();
        QCOMPARE(b.folder.runs(), (QStringList{"query", "poweroff\t" + Console}));
        QCOMPARE(ended.count(), 1);
        QVERIFY2(b.dialogs.shown().isEmpty(), qPrintable(b.dialogs.messageTexts().join('|')));
    }

    // Stop in a job's first moments, before the tool has said anything: the job is stopped,
    // not run again.
    void stopBeforeTheToolSpeaks() {
        ExitBench b;
        b.folder.setScript({"sigint:", "sleep:20000"});
        JobQueue& queue = b.program->jobQueue();
        const int row = queue.AddJob("Install", "a.iso", "hdd1:", "A", "", "DVD-ROM", "");
        queue.setJobCommand(row, "inject_dvd hdd1: A a.iso");
        QObject::connect(&queue, &QAbstractItemModel::dataChanged, &queue, [&] {
            if (queue.jobResult(row) == JobActive)
                QTimer::singleShot(300, b.program->statusWindow().cmdStop, &QPushButton::click);
        });
        b.window().cmdStart->click();
        QCOMPARE(queue.jobResult(row), JobAborted);
        QCOMPARE(b.folder.runs(), QStringList{"inject_dvd\thdd1:\tA\ta.iso"});
        QVERIFY2(b.dialogs.shown().isEmpty(), qPrintable(b.dialogs.messageTexts().join('|')));
    }

    // Stop or Exit pressed in a gap between two runs of one job, when no tool runs: while a
    // command that printed nothing waits to be run again, in the pause after a delete, between
    // an install and the compare that verifies it, once the compare has ended. The job ends
    // there and nothing runs after it (but the power-off of Exit); what the tool had finished
    // well stays done.
    void stopOrExitBetweenRuns_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("jobs"); // "Install|command" or "Delete|command"
        QTest::addColumn<int>("afterRun");     // pressed once this run of the tool has ended
        QTest::addColumn<bool>("exit");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("runs");
        const QStringList silentOnce{"onrun:2:print:100%\\r", "onrun:3:print:100%\\r",
                                     "onrun:4:print:100%\\r"};
        const QStringList install{"Install|inject_dvd hdd1: A a.iso"};
        const QStringList deletes{"Delete|delete hdd1: A", "Delete|delete hdd1: B"};
        const QStringList copied{"onrun:1:print:100%\\r", "onrun:2:print:100%\\r"};
        for (const bool exit : {false, true}) {
            const QString press = exit ? QStringLiteral("Exit") : QStringLiteral("Stop");
            const QStringList powerOff = exit ? QStringList{"poweroff\t" + Console} : QStringList{};
            QTest::addRow("%s during the retry wait", qPrintable(press))
                << silentOnce << install << 1 << exit << QStringList{JobAborted}
                << QStringList{"inject_dvd\thdd1:\tA\ta.iso"} + powerOff;
            QTest::addRow("%s in the pause after a delete", qPrintable(press))
                << QStringList{} << deletes << 1 << exit << QStringList{JobComplete, JobAborted}
                << QStringList{"delete\thdd1:\tA"} + powerOff;
            QTest::addRow("%s between the copy and the compare", qPrintable(press))
                << copied << install << 1 << exit << QStringList{JobComplete}
                << QStringList{"inject_dvd\thdd1:\tA\ta.iso"} + powerOff;
            QTest::addRow("%s once the compare has ended well", qPrintable(press))
                << copied << install << 2 << exit << QStringList{JobVerified}
                << QStringList{"inject_dvd\thdd1:\tA\ta.iso", "compare_iin\ta.iso\tA@hdd1:"} +
                       powerOff;
        }
    }
    void stopOrExitBetweenRuns() {
        QFETCH(QStringList, script);
        QFETCH(QStringList, jobs);
        QFETCH(int, afterRun);
        QFETCH(bool, exit);
        QFETCH(QStringList, results);
        QFETCH(QStringList, runs);
        ExitBench b({"VerifyInstalls=1"});
        b.folder.setScript(script);
        JobQueue& queue = b.program->jobQueue();
        for (const QString& job : jobs) {
            const QString task = job.section(u'|', 0, 0);
            const int row = queue.AddJob(task, "hdd1:", "hdd1:", "A", "", "", "");
            queue.setJobCommand(row, job.section(u'|', 1));
        }
        QSignalSpy ended(b.program.get(), &Program::ended);
        // That run has ended and the next has not begun: no tool runs.
        int endedRuns = 0;
        QObject::connect(&b.program->StdIO(), &cStdIO::Complete, b.program.get(), [&] {
            if (++endedRuns != afterRun)
                return;
            if (exit)
                b.program->ExitProgram();
            else
                b.program->statusWindow().cmdStop->click();
        });
        b.window().cmdStart->click();
        if (exit)
            QTRY_COMPARE(ended.count(), 1);
        b.settle();
        QStringList shown;
        for (int row = 1; row <= queue.jobCount(); ++row)
            shown << queue.jobResult(row);
        QCOMPARE(shown, results);
        QCOMPARE(b.folder.runs(), runs);
        QVERIFY(b.desktop.calls.isEmpty());
        QCOMPARE(ended.count(), exit ? 1 : 0);
    }

    // Exit asked for while the queue runs (the main window closed by the desktop): the run stops
    // as Stop stops it, without its end actions, and the program ends once.
    void exitDuringAQueueRun() {
        ExitBench b({"TurnOffPC=1"});
        b.folder.setScript(
            {"sigint:Interrupted.\\r\\n", "onrun:1:print: 10%\\r", "onrun:1:sleep:20000"});
        JobQueue& queue = b.program->jobQueue();
        for (const char* name : {"A", "B"}) {
            const int row = queue.AddJob("Install", "a.iso", "hdd1:", name, "", "DVD-ROM", "");
            queue.setJobCommand(row, QStringLiteral("inject_dvd hdd1: %1 a.iso").arg(name));
        }
        QSignalSpy ended(b.program.get(), &Program::ended);
        QObject::connect(&b.program->StdIO(), &cStdIO::GotData, b.program.get(),
                         &Program::ExitProgram, Qt::SingleShotConnection);
        b.window().cmdStart->click();
        QTRY_COMPARE(ended.count(), 1);
        b.settle();
        QCOMPARE(queue.jobResult(1), JobAborted);
        QCOMPARE(queue.jobResult(2), JobAborted);
        QCOMPARE(b.folder.runs(),
                 (QStringList{"inject_dvd\thdd1:\tA\ta.iso", "poweroff\t" + Console}));
        QVERIFY(b.desktop.calls.isEmpty());
        QCOMPARE(ended.count(), 1);
    }
};

QTEST_MAIN(TestStopAndExit)
#include "tst_stopandexit.moc"
