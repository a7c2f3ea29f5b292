// The run's progress model: the paused time its clocks leave out, the tip it gives, and the
// change signals its views rely on.
#include "jobs/RunProgress.h"
#include "support/ProgressLines.h"

#include <QSignalSpy>
#include <QtTest>

class TestRunProgress : public QObject {
    Q_OBJECT

    std::uint32_t tick = 1000;

private slots:
    void init() { tick = 1000; }

    // Only the time between Pause and Resume is left out; a new job's clock starts without
    // the pauses of the job before, the run's clock keeps them all.
    void pausedTimeIsLeftOutOfTheClocks() {
        RunProgress p([this] { return tick; });
        p.startRun();
        tick += 3000;
        p.setPaused(true);
        tick += 5000;
        QCOMPARE(p.jobPausedMs(), 5000u); // an ongoing pause counts already
        p.setPaused(true);                // pausing again changes nothing
        tick += 1000;
        p.setPaused(false);
        tick += 4000; // running again
        QCOMPARE(p.jobPausedMs(), 6000u);
        QCOMPARE(p.runPausedMs(), 6000u);

        p.restartJobClock(); // the next job
        p.setPaused(true);
        tick += 2000;
        p.setPaused(false);
        QCOMPARE(p.jobPausedMs(), 2000u);
        QCOMPARE(p.runPausedMs(), 8000u);

        p.startRun(); // a new run forgets them
        QCOMPARE(p.runPausedMs(), 0u);
        QCOMPARE(p.jobPausedMs(), 0u);
    }

    // The end of a run (Exit, Stop of a paused job) ends the pause; a new run is not stopping.
    void aRunStartsAndEndsUnpaused() {
        RunProgress p([this] { return tick; });
        p.startRun();
        p.setPaused(true);
        p.setStopping(true);
        QSignalSpy paused(&p, &RunProgress::pausedChanged);
        p.endRun();
        QVERIFY(!p.paused());
        QVERIFY(!p.active());
        QCOMPARE(paused.size(), 1);
        p.startRun();
        QVERIFY(!p.stopping());
        QVERIFY(p.active());
    }

    void tip_data() {
        QTest::addColumn<bool>("wholeRun");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("tip");
        QTest::newRow("job 2 of 3") << true << false
                                    << "Current: 50%\r\nOverall: 49%\r\nJob 2 of 3\r\n"
                                       "Speed: 5.20 MB/sec";
        QTest::newRow("one job") << false << false << "50%\r\nSpeed: 5.20 MB/sec";
        QTest::newRow("job 2 of 3, paused")
            << true << true
            << "Paused\r\nCurrent: 50%\r\nOverall: 49%\r\nJob 2 of 3\r\nSpeed: paused";
        QTest::newRow("one job, paused") << false << true << "Paused\r\n50%\r\nSpeed: paused";
    }
    void tip() {
        QFETCH(bool, wholeRun);
        QFETCH(bool, paused);
        RunProgress p([this] { return tick; });
        const QString speed = QStringLiteral("Speed: 5.20 MB/sec");
        p.readLine(
            ProgressLine(QStringLiteral("50"), QStringLiteral("49"), 2, 3, &speed, wholeRun));
        p.setPaused(paused);
        QTEST(p.tipText(), "tip");
        // The tool's speed comes back with Resume.
        p.setPaused(false);
        QCOMPARE(p.speedCaption(), speed);
    }

    // One change signal for a whole line, then the line itself; nothing for a value set again.
    void oneChangePerLine() {
        RunProgress p([this] { return tick; });
        QSignalSpy changed(&p, &RunProgress::changed);
        QSignalSpy read(&p, &RunProgress::progressRead);
        const QString speed = QStringLiteral("Speed: 1.00 MB/sec");
        const QString remaining = QStringLiteral("3 min remaining");
        RunProgress::Line line =
            ProgressLine(QStringLiteral("10"), QStringLiteral("3"), 1, 3, &speed);
        line.remaining = &remaining;
        p.readLine(line);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(read.size(), 1);
        p.readLine(line); // the same figures again: read, but nothing changed
        QCOMPARE(changed.size(), 1);
        QCOMPARE(read.size(), 2);
        p.setTask(QString());
        p.setElapsed(QStringLiteral("00:00:00"), QStringLiteral("00:00:00"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(p.remaining(), remaining);
        QCOMPARE(p.jobNumber(), 1);

        // A line for a single job leaves the overall text and the job numbers as they were.
        RunProgress::Line single;
        single.percent = QStringLiteral("20");
        p.readLine(single);
        QCOMPARE(p.overallPercent(), QStringLiteral("3"));
        QCOMPARE(p.jobCount(), 3);
        QCOMPARE(p.toolSpeed(), speed);
    }
};

QTEST_GUILESS_MAIN(TestRunProgress)
#include "tst_runprogress.moc"
