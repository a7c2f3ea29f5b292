// "Start Job Queue" run by the real program against the stand-in tool (and, where a tool must
// misbehave, the fake one): the order of the jobs, Stop, sounds, delete jobs, results that stay
// put, edited commands, end actions, the status page hooks, the files a job writes, and one
// install that comes back byte for byte.
#include "app/gui/GuiLock.h"
#include "app/gui/SoundMenu.h"
#include "app/gui/Topmost.h"
#include "app/gui/TrayIconHandler.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueRules.h"
#include "jobs/gui/QueueRunner.h"
#include "jobs/gui/frmStatus.h"
#include "platform/Waits.h"
#include "status_server/StatusAnswers.h"
#include "status_server/StatusServerControl.h"
#include "support/DemoQueueBench.h"
#include "support/FakeToolProgram.h"
#include "support/RecordingStatusServer.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString Console = QStringLiteral("127.0.0.2");

// The demo bench; it also notes each job as its tool first speaks.
struct RunnerBench : DemoQueueBench {
    RunnerBench() {
        // Each job as its tool first speaks: its row, the task line and the status title.
        QObject::connect(&runner, &cStdIO::GotData, &runner, [this] {
            const int job = state.CurrentJobNumber;
            if (job == 0 || job == lastSeenJob)
                return;
            lastSeenJob = job;
            started << QStringLiteral("%1|%2|%3")
                           .arg(job)
                           .arg(status().lblTask->text(), status().lblJob->text());
        });
    }

    bool useLocalDisk(const QString& disk) {
        window.optLocal->click();
        const int index = window.cmbHD->findText(disk, Qt::MatchStartsWith);
        window.cmbHD->setCurrentIndex(index);
        return index >= 0;
    }

    int addCommand(const QString& task, const QString& source, const QString& destination,
                   const QString& command) {
        const int row = queue().AddJob(task, source, destination, "", "", "", "");
        queue().setJobCommand(row, command);
        return row;
    }

    QStringList gamesOn(const QString& device) {
        const SimFixture::Result toc = sim.run({"hdl_toc", device});
        return toc.output.split("\r\n");
    }

    QStringList started;
    int lastSeenJob = 0;
};

// The files written beside a job's output file (FileBeside.h) that are still there.
QStringList FilesBeside(const QString& file) {
    const QFileInfo info(file);
    return QDir(info.path())
        .entryList({"." + info.fileName() + ".*.part"}, QDir::Files | QDir::Hidden | QDir::System);
}

bool ListHas(const QStringList& lines, const QString& text) {
    for (const QString& line : lines)
        if (line.contains(text))
            return true;
    return false;
}

} // namespace

class TestQueueRunner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    void completeRowsAreSkipped() {
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.useLocalDisk("hdd2:"));
        b.addInstall("hdd2:", "First Game", b.image("first"));
        b.addInstall("hdd2:", "Done Before", b.image("done"));
        b.addInstall("hdd2:", "Third Game", b.image("third"));
        b.queue().setJobResult(2, JobComplete);
        b.program->settingsWindow().window()->chkCloseStatus->setChecked(false);

        b.run();

        QCOMPARE(b.results(), (QStringList{"Complete", "Complete", "Complete"}));
        QCOMPARE(b.started,
                 (QStringList{"1|Currently on Job 1 of 3|Installing [First Game] onto Device "
                              "[hdd2:]",
                              "3|Currently on Job 3 of 3|Installing [Third Game] onto Device "
                              "[hdd2:]"}));
        QCOMPARE(b.commandsWith("inject_dvd").size(), 2);
        const QStringList games = b.gamesOn("hdd2:");
        QVERIFY(ListHas(games, "First Game") && ListHas(games, "Third Game"));
        QVERIFY(!ListHas(games, "Done Before"));
        // The window was put away and comes back unlocked; the game list was read again.
        QVERIFY(!b.window.isVisible());
        QVERIFY(!b.program->guiLock().isLocked());
        QVERIFY(b.status().isVisible());
        QCOMPARE(b.window.lstHD->topLevelItemCount(), 2);
        QCOMPARE(b.tray.tip, TrayIconHandler::ApplicationTitle());
        QCOMPARE(b.state.blnRunningQueueJob, false);
        QVERIFY2(b.dialogs.shown().isEmpty(), qPrintable(b.dialogs.messageTexts().join('|')));
    }

    // Stop during job 2 of 4: the tool is interrupted once and not run again, rows 2 to 4 are
    // aborted, the all-tasks sound still plays and no power action is taken.
    void stopDuringTheSecondOfFourJobs() {
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.sim.setRate(2048));
        b.settings.write("TurnOffPS2", "1");
        b.settings.write("TurnOffPC", "1");
        b.program->sounds().showTaskSound("/sounds/task.wav");
        b.program->sounds().showTasksSound("/sounds/all.wav");
        b.addInstall(Console, "Quick One", b.image("quick"));
        b.addInstall(Console, "Long Two", b.image("long", 24));
        b.addInstall(Console, "Three", b.image("three"));
        b.addInstall(Console, "Four", b.image("four"));
        QObject::connect(&b.runner, &cStdIO::GotData, &b.runner, [&b] {
            if (b.state.CurrentJobNumber == 2 && !b.state.blnAbortRequested)
                b.status().cmdStop->click();
        });

        QElapsedTimer clock;
        clock.start();
        b.run();

        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(b.results(), (QStringList{"Complete", "Aborted", "Aborted", "Aborted"}));
        QCOMPARE(b.commandsWith("inject_dvd").size(), 2);
        QVERIFY(b.commandsWith("poweroff").isEmpty());
        QCOMPARE(b.desktop.calls, (QStringList{"sound /sounds/task.wav", "sound /sounds/task.wav",
                                               "sound /sounds/all.wav"}));
        const QStringList games = b.gamesOn(Console);
        QVERIFY(ListHas(games, "Quick One"));
        QVERIFY(!ListHas(games, "Long Two"));
        QVERIFY(!b.program->guiLock().isLocked());
        // A stopped run leaves nothing on the task bar entry either.
        QCOMPARE(b.desktop.taskProgress.last(), QStringLiteral("cleared"));
    }

    // "Stop after this job" during the first of three jobs: that job finishes, the others stay
    // Pending and no end action is carried out; meanwhile the page and the JSON answer say
    // that the run will stop. Unchecked again before the job ends, the run goes on to the end.
    void stopAfterThisJob_data() {
        QTest::addColumn<bool>("changeMind");
        QTest::newRow("stops") << false;
        QTest::newRow("unchecked again") << true;
    }
    void stopAfterThisJob() {
        QFETCH(bool, changeMind);
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.sim.setRate(4096));
        b.settings.write("TurnOffPS2", "1");
        b.settings.write("TurnOffPC", "1");
        b.addInstall(Console, "One", b.image("one", 4));
        b.addInstall(Console, "Two", b.image("two"));
        b.addInstall(Console, "Three", b.image("three"));
        QPushButton& button = *b.status().cmdStopAfter;
        QVERIFY(!button.isEnabled());
        StatusAnswers answers(b.program->runProgress(), b.queue());
        QByteArray page, json;
        QObject::connect(&b.runner, &cStdIO::GotData, &b.runner, [&] {
            if (b.state.CurrentJobNumber != 1 || !page.isEmpty())
                return;
            QVERIFY(button.isEnabled() && button.isCheckable());
            button.setFocus();
            QTest::keyClick(&button, Qt::Key_Space); // reachable from the keyboard
            page = answers.answer({StatusRequest::Page, 1});
            json = answers.answer({StatusRequest::Json, 1});
            if (changeMind)
                button.click();
        });
        b.run();

        QVERIFY(page.contains("<TD>Job 1 of 3 - the run stops after this job</TD>"));
        QVERIFY(json.contains("\"stopping\":true") && json.contains("\"stopsAfterJob\":true"));
        QVERIFY(!button.isEnabled() && !button.isChecked());
        QVERIFY(!b.program->runProgress().stopping());
        if (changeMind) {
            QCOMPARE(b.results(), (QStringList{"Complete", "Complete", "Complete"}));
            QCOMPARE(b.commandsWith("poweroff"), QStringList{"poweroff " + Console});
            QCOMPARE(b.desktop.calls, QStringList{"shutdown"});
        } else {
            QCOMPARE(b.results(), (QStringList{"Complete", "Pending", "Pending"}));
            QCOMPARE(b.commandsWith("inject_dvd").size(), 1);
            QVERIFY(b.commandsWith("poweroff").isEmpty());
            QVERIFY(b.desktop.calls.isEmpty());
        }
        QVERIFY(!b.program->guiLock().isLocked());
    }

    // An install the tool reported as done is confirmed by the table read at the end of the
    // run, on the disk the main window shows as on any other; one that is not there (here:
    // taken away while the next job ran) says so.
    void installsAreConfirmedByTheDisk_data() {
        QTest::addColumn<QString>("disk");
        QTest::newRow("the disk shown") << "hdd1:";
        QTest::newRow("another disk") << "hdd2:";
    }
    void installsAreConfirmedByTheDisk() {
        QFETCH(QString, disk);
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.useLocalDisk("hdd1:"));
        b.addInstall(disk, "Gone Game", b.image("gone"));
        b.addInstall(disk, "Kept Game", b.image("kept"));
        bool removed = false;
        QObject::connect(&b.runner, &cStdIO::GotData, &b.runner, [&] {
            if (b.state.CurrentJobNumber == 2 && !removed)
                removed = b.sim.run({"delete", disk, "Gone Game"}).exitCode == 0;
        });
        b.run();
        QVERIFY(removed);
        QCOMPARE(b.results(),
                 (QStringList{"Error (not on the disk after the install)", "Complete"}));
    }

    // The task bar entry follows the run: the jobs left count down to the last one while the
    // run's percentage grows, and the entry is cleared once, at the end.
    void taskBarEntryFollowsTheRun() {
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.useLocalDisk("hdd2:"));
        b.addInstall("hdd2:", "First Game", b.image("first", 4));
        b.addInstall("hdd2:", "Second Game", b.image("second", 4));
        b.addInstall("hdd2:", "Third Game", b.image("third", 4));

        b.run();

        QCOMPARE(b.results(), (QStringList{"Complete", "Complete", "Complete"}));
        QStringList shown = b.desktop.taskProgress;
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.takeLast(), QStringLiteral("cleared"));
        const QRegularExpression entry(QStringLiteral("^(\\d+)% (\\d+) left$"));
        QList<int> jobsLeft;
        int lastPercent = 0;
        for (const QString& text : shown) {
            const QRegularExpressionMatch match = entry.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            const int percent = match.captured(1).toInt();
            QVERIFY2(percent >= lastPercent && percent <= 100, qPrintable(shown.join(u'|')));
            lastPercent = percent;
            const int left = match.captured(2).toInt();
            if (jobsLeft.isEmpty() || jobsLeft.last() != left)
                jobsLeft << left;
        }
        // The run may start to show before its first job is numbered.
        if (jobsLeft.first() == 0)
            jobsLeft.removeFirst();
        QCOMPARE(jobsLeft, (QList<int>{3, 2, 1}));
        QVERIFY(lastPercent > 0);
    }

    // Not stopped: the console is powered off, then the computer shut down (or put on standby).
    void endActionsAfterANormalEnd_data() {
        QTest::addColumn<QString>("turnOffPC");
        QTest::addColumn<QString>("standbyPC");
        QTest::addColumn<QStringList>("desktop");
        QTest::newRow("shutdown") << "1"
                                  << "0" << QStringList{"shutdown"};
        QTest::newRow("standby") << "0"
                                 << "1" << QStringList{"standby"};
        QTest::newRow("none") << "0"
                              << "0" << QStringList{};
    }
    void endActionsAfterANormalEnd() {
        QFETCH(QString, turnOffPC);
        QFETCH(QString, standbyPC);
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        b.settings.write("TurnOffPS2", "1");
        b.settings.write("TurnOffPC", turnOffPC);
        b.settings.write("StandbyPC", standbyPC);
        b.addInstall(Console, "Game", b.image("game"));
        b.run();
        QCOMPARE(b.results(), QStringList{"Complete"});
        QCOMPARE(b.commandsWith("poweroff"), QStringList{"poweroff " + Console});
        QTEST(b.desktop.calls, "desktop");
    }

    void taskSounds_data() {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("tasks");
        QTest::addColumn<QStringList>("played");
        QTest::newRow("per-task only: after every job")
            << "/s/t.wav"
            << "" << QStringList{"sound /s/t.wav", "sound /s/t.wav"};
        QTest::newRow("both: the last job only the all-tasks sound")
            << "/s/t.wav"
            << "/s/all.wav" << QStringList{"sound /s/t.wav", "sound /s/all.wav"};
        QTest::newRow("all-tasks only") << ""
                                        << "/s/all.wav" << QStringList{"sound /s/all.wav"};
    }
    void taskSounds() {
        QFETCH(QString, task);
        QFETCH(QString, tasks);
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        b.program->sounds().showTaskSound(task);
        b.program->sounds().showTasksSound(tasks);
        b.addCommand("Install", "", "", "hdl_toc hdd1:");
        b.addCommand("Install", "", "", "hdl_toc hdd1:");
        b.run();
        QTEST(b.desktop.calls, "played");
    }

    // A delete job is done once the tool has ended and a second has passed; the interpreter
    // never reads its output. A delete the tool refused says so in its row.
    void deleteJobs() {
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.useLocalDisk("hdd1:"));
        b.addCommand("Delete", "hdd1:", "", "delete hdd1: \"Pixel Racer\"");
        b.addCommand("Delete", "hdd1:", "", "delete hdd1: \"No Such Game\"");
        QStringList whenEnded;
        QElapsedTimer pause;
        QObject::connect(&b.runner, &cStdIO::Complete, &b.runner, [&] {
            whenEnded << b.queue().jobResult(b.state.CurrentJobNumber);
            pause.start();
        });
        QList<qint64> pauses;
        QObject::connect(&b.queue(), &QAbstractItemModel::dataChanged, &b.queue(), [&] {
            const QString result = b.queue().jobResult(b.state.CurrentJobNumber);
            if (result != JobActive && result != JobPending && pause.isValid() && pauses.size() < 2)
                pauses << pause.elapsed();
        });
        SetWaitScale(0.2);
        b.run();
        SetWaitScale(0.01);

        QCOMPARE(whenEnded.mid(0, 2), (QStringList{"Active", "Active"}));
        QCOMPARE(pauses.size(), 2);
        for (qint64 ms : pauses)
            QVERIFY2(ms >= 190, qPrintable(QString::number(ms))); // one second, scaled
        QCOMPARE(b.queue().jobResult(1), JobComplete);
        QVERIFY2(b.queue().jobResult(2).startsWith("Error (") &&
                     b.queue().jobResult(2).contains("No Such Game"),
                 qPrintable(b.queue().jobResult(2)));
        QVERIFY(!ListHas(b.gamesOn("hdd1:"), "Pixel Racer"));
    }

    // A failed job keeps its result: neither a delete job after it nor the refresh at the end
    // of the run is read as its result.
    void errorResultsStay() {
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.useLocalDisk("hdd1:"));
        const QString missing = b.sim.filePath("missing.iso");
        b.addInstall("hdd1:", "Ghost", missing);
        b.addCommand("Delete", "hdd1:", "", "delete hdd1: \"Pixel Racer\"");
        b.addInstall("hdd1:", "Ghost Two", missing);
        b.run();
        const QStringList results = b.results();
        QVERIFY2(results.at(0) == "Error (00000002 (2): No such file or directory)",
                 qPrintable(results.at(0)));
        QCOMPARE(results.at(1), JobComplete);
        QCOMPARE(results.at(2), results.at(0));
        // The refresh ran and listed what is left.
        QCOMPARE(b.window.lstHD->topLevelItemCount(), 2);
    }

    // A command edited to an unknown verb runs without the progress flag and is its own title.
    void editedCommandWithAnUnknownVerb() {
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        b.addCommand("Install", "x.iso", "hdd1:", "hdl_toc hdd1:");
        bool flagSeen = false;
        QObject::connect(&b.runner, &cStdIO::GotData, &b.runner,
                         [&] { flagSeen = flagSeen || b.state.blnRunningQueueJob; });
        b.run();
        QCOMPARE(b.commandsWith("hdl_toc"), QStringList{"hdl_toc hdd1:"});
        QVERIFY(!flagSeen);
        QCOMPARE(b.started, QStringList{"1|Currently on Job 1 of 1|hdl_toc hdd1:"});
        // No completion report: the row stays as the runner set it.
        QCOMPARE(b.results(), QStringList{"Active"});
    }

    void statusServerRunsForTheRun() {
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        RecordingStatusServer server(b.state);
        b.program->queueRunner().setStatusServer(server);
        b.program->settingsWindow().window()->chkStatusServer->setChecked(true);
        QStringList seenDuringJob;
        QObject::connect(&b.runner, &cStdIO::GotData, &b.runner,
                         [&] { seenDuringJob = server.calls; });
        b.addCommand("Install", "", "", "hdl_toc hdd1:");
        b.run();
        QCOMPARE(seenDuringJob, QStringList{"start"});
        QCOMPARE(server.calls, (QStringList{"start", "stop"}));

        server.calls.clear();
        b.program->settingsWindow().window()->chkStatusServer->setChecked(false);
        b.run();
        QVERIFY(server.calls.isEmpty());
    }

    // Every row not "Complete" is "Pending" again when a run starts, and every job starts with
    // the speed and the remaining time unknown, whatever the job before it reported.
    void eachRunAndEachJobStartFresh() {
        FakeToolProgram b;
        b.start();
        b.folder.setScript({"print: 50%, 3 min remaining, 5.20 MB/sec\\r", "print:100%\\r"});
        JobQueue& queue = b.program->jobQueue();
        for (const char* name : {"A", "B", "C"}) {
            const int row = queue.AddJob("Install", "a.iso", "hdd1:", name, "", "DVD-ROM", "");
            queue.setJobCommand(row, QStringLiteral("inject_dvd hdd1: %1 a.iso").arg(name));
        }
        queue.setJobResult(1, "Error (Insufficient disk space)");
        queue.setJobResult(2, JobComplete);
        queue.setJobResult(3, JobAborted);
        const frmStatus& status = b.program->statusWindow();
        QStringList starts;
        int active = 0;
        QObject::connect(&queue, &QAbstractItemModel::dataChanged, &queue, [&] {
            for (int row = 1; row <= queue.jobCount(); ++row) {
                if (queue.jobResult(row) != JobActive || row == active)
                    continue;
                active = row;
                QStringList results;
                for (int r = 1; r <= queue.jobCount(); ++r)
                    results << queue.jobResult(r);
                starts << QStringLiteral("%1|%2|%3|%4")
                              .arg(row)
                              .arg(results.join(u','), status.lblSpeed->text(),
                                   status.lblRemaining->text());
            }
        });
        b.program->mainWindow().cmdStart->click();
        QCOMPARE(starts,
                 (QStringList{"1|Active,Complete,Pending|Speed: n/a|Time remaining: n/a",
                              "3|Complete,Complete,Active|Speed: n/a|Time remaining: n/a"}));
        QCOMPARE(queue.jobResult(3), JobComplete);
    }

    // StayOnTop "1" puts the status window on top for the run; anything else leaves it be.
    void stayOnTop_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("topmost");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
    }
    void stayOnTop() {
        QFETCH(QString, setting);
        QFETCH(bool, topmost);
        FakeToolProgram b({"StayOnTop=" + setting});
        b.start();
        b.folder.setScript({"print:100%\\r"});
        JobQueue& queue = b.program->jobQueue();
        queue.setJobCommand(queue.AddJob("Install", "a.iso", "hdd1:", "A", "", "DVD-ROM", ""),
                            "inject_dvd hdd1: A a.iso");
        bool onTop = !topmost;
        QObject::connect(
            &b.program->StdIO(), &cStdIO::GotData, &queue,
            [&] { onTop = IsTopmost(&b.program->statusWindow()); }, Qt::SingleShotConnection);
        b.program->mainWindow().cmdStart->click();
        QCOMPARE(onTop, topmost);
    }

    // The status window is centred over the main window when a run starts. (One the user left
    // minimized: tst_installnow, whereTheStatusWindowOpens.)
    void statusWindowCentredAtTheStart() {
        FakeToolProgram b;
        b.start();
        b.folder.setScript({"print:100%\\r"});
        JobQueue& queue = b.program->jobQueue();
        queue.setJobCommand(queue.AddJob("Install", "a.iso", "hdd1:", "A", "", "DVD-ROM", ""),
                            "inject_dvd hdd1: A a.iso");
        frmStatus& status = b.program->statusWindow();
        const QPoint mainCentre = b.program->mainWindow().frameGeometry().center();
        status.show();
        status.move(mainCentre + QPoint(300, 200));
        QPoint centre;
        QObject::connect(
            &b.program->StdIO(), &cStdIO::GotData, &queue,
            [&] { centre = status.frameGeometry().center(); }, Qt::SingleShotConnection);
        b.program->mainWindow().cmdStart->click();
        const QPoint offset = centre - mainCentre;
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    // The console's game list is read again at the end of a run only when it answers.
    void endRefreshOnlyWhenTheConsoleAnswers_data() {
        QTest::addColumn<bool>("answers");
        QTest::newRow("answers") << true;
        QTest::newRow("does not answer") << false;
    }
    void endRefreshOnlyWhenTheConsoleAnswers() {
        QFETCH(bool, answers);
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        b.addInstall(Console, "Console Game", b.image("console game"));
        if (!answers)
            b.pinger.answers.remove(Console);
        b.commands.clear();
        b.run();
        QCOMPARE(b.results(), QStringList{JobComplete});
        QCOMPARE(b.commandsWith("hdl_toc").size(), answers ? 1 : 0);
        QVERIFY2(b.dialogs.shown().isEmpty(), qPrintable(b.dialogs.messageTexts().join('|')));
    }

    void closeStatusOption() {
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        b.program->settingsWindow().window()->chkCloseStatus->setChecked(true);
        b.addCommand("Install", "", "", "hdl_toc hdd1:");
        bool shownDuringJob = false;
        QObject::connect(&b.runner, &cStdIO::GotData, &b.runner,
                         [&] { shownDuringJob = b.status().isVisible(); });
        b.run();
        QVERIFY(shownDuringJob);
        QVERIFY(!b.status().isVisible());
    }

    void missingToolChangesNothing() {
        RunnerBench b;
        b.addCommand("Install", "", "", "hdl_toc hdd1:");
        b.sim.removeTool();
        b.run();
        QCOMPARE(b.dialogs.messageTexts(), QStringList{ToolDispatch::ToolMissingText()});
        QCOMPARE(b.results(), QStringList{"Pending"});
        QVERIFY(!b.program->guiLock().isLocked());
        QVERIFY(!b.status().isVisible());
    }

    // An image made by the stand-in goes onto hdd2: through the queue and comes back from the
    // disk byte for byte.
    void installedImageComesBackByteForByte() {
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.useLocalDisk("hdd2:"));
        const QString source = b.image("round trip", 3);
        QVERIFY(!source.isEmpty());
        b.addInstall("hdd2:", "Round Trip", source);
        b.run();
        QCOMPARE(b.results(), QStringList{"Complete"});
        const QString back = b.sim.filePath("back.iso");
        const SimFixture::Result extract = b.sim.run({"extract", "hdd2:", "Round Trip", back});
        QVERIFY2(extract.exitCode == 0, qPrintable(extract.output));
        const QByteArray original = ReadFileBytes(source);
        QCOMPARE(original.size(), 3 * 1024 * 1024);
        QVERIFY(ReadFileBytes(back) == original);
    }

    // A job that writes a file: an existing one is replaced only when the user agreed.
    void existingOutputFile_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("replace agreed") << true;
        QTest::newRow("not agreed") << false;
    }
    void existingOutputFile() {
        QFETCH(bool, replace);
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        const QString file = b.sim.filePath("tiny tanks.iso");
        WriteFileBytes(file, "old backup");
        const int row = b.addCommand("Backup to PC", Console, file,
                                     "extract " + Console + " \"Tiny Tanks\" " + QuoteArg(file));
        if (replace)
            b.queue().setJobReplaceableFile(row, file);
        b.run();
        if (replace) {
            QCOMPARE(b.results(), QStringList{"Complete"});
            QVERIFY(ReadFileBytes(file).size() > 1000);
        } else {
            QCOMPARE(b.results(), QStringList{"Error (File already exists)"});
            QCOMPARE(ReadFileBytes(file), QByteArray("old backup"));
        }
        QCOMPARE(FilesBeside(file), QStringList());
        QVERIFY(b.queue().job(row).PartialFile.isEmpty());
    }

    // The tool is given the name beside the file, but the row speaks of the file the user chose.
    void aFailureNamesTheChosenFile() {
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        const QString file = b.sim.filePath("no such folder/tiny tanks.iso");
        b.addCommand("Backup to PC", Console, file,
                     "extract " + Console + " \"Tiny Tanks\" " + QuoteArg(file));
        b.run();
        const QString result = b.results().value(0);
        QVERIFY2(result.startsWith(JobErrorPrefix) && result.contains(file) &&
                     !result.contains(".part"),
                 qPrintable(result));
    }

    // When the file to replace cannot be removed the job is not run and the user is told.
    void outputFileThatCannotBeReplaced() {
        RunnerBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        const QString folder = b.sim.filePath("a folder.iso");
        QVERIFY(QDir().mkpath(folder + "/inside"));
        const int row = b.addCommand("Backup to PC", Console, folder,
                                     "extract " + Console + " \"Tiny Tanks\" " + QuoteArg(folder));
        b.queue().setJobReplaceableFile(row, folder);
        b.run();
        QCOMPARE(b.results(), QStringList{OutputFileNotReplacedResult()});
        QVERIFY(b.commandsWith("extract").isEmpty());
        QCOMPARE(b.dialogs.shown().size(), 1);
        QVERIFY(b.dialogs.shown().first().text.startsWith("The existing file " + folder));
        QVERIFY(QFileInfo(folder + "/inside").isDir());
    }

    // A file the job itself began is removed when the job fails or is stopped (the real tool
    // leaves a stopped image behind at its full size); a file the user agreed to replace stays
    // as it was.
    void partialOutputFileIsRemoved_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<QString>("result");
        const QStringList stopped{"sigint:Interrupted.\\r\\n", "print: 10%\\r", "sleep:20000"};
        QTest::newRow("error") << QStringList{"print: 10%\\r", "print:Disk full.\\r\\n"} << false
                               << false << "Error (Disk full.; partial file removed)";
        QTest::newRow("stopped") << stopped << true << false << "Aborted (partial file removed)";
        QTest::newRow("stopped while replacing a file")
            << stopped << true << true << "Aborted (partial file removed)";
    }
    void partialOutputFileIsRemoved() {
        QFETCH(QStringList, script);
        QFETCH(bool, stop);
        QFETCH(bool, replacing);
        FakeToolProgram fx({"IP=127.0.0.1"});
        Program& program = fx.start();
        const QString file = fx.home.filePath("out.iso");
        if (replacing)
            WriteFileBytes(file, "the image it was to replace");
        // The tool begins the file it was told to write.
        fx.folder.setScript(QStringList{"file:$4"} + script);
        JobQueue& queue = program.jobQueue();
        const int row = queue.AddJob("Backup to PC", "hdd1:", file, "G", "", "", "");
        queue.setJobCommand(row, "extract hdd1: G " + file);
        if (replacing)
            queue.setJobReplaceableFile(row, file);
        if (stop)
            QObject::connect(&program.StdIO(), &cStdIO::GotData, program.statusWindow().cmdStop,
                             &QPushButton::click, Qt::SingleShotConnection);
        program.mainWindow().cmdStart->click();
        QTEST(queue.jobResult(row), "result");
        if (replacing)
            QCOMPARE(ReadFileBytes(file), QByteArray("the image it was to replace"));
        else
            QVERIFY(!QFile::exists(file));
        QCOMPARE(FilesBeside(file), QStringList());
        QVERIFY(queue.job(row).PartialFile.isEmpty());
        QCOMPARE(fx.folder.runCount(), 1);
    }

    // A file that was there before the job is never taken for the job's partial file.
    void fileThatWasThereStays() {
        FakeToolProgram fx({"IP=127.0.0.1"});
        Program& program = fx.start();
        const QString file = fx.home.filePath("kept.iso");
        WriteFileBytes(file, "the user's own");
        fx.folder.setScript({"print:out.iso: The file exists.\\r\\n"});
        JobQueue& queue = program.jobQueue();
        const int row = queue.AddJob("Backup to PC", "hdd1:", file, "G", "", "", "");
        queue.setJobCommand(row, "extract hdd1: G " + file);
        program.mainWindow().cmdStart->click();
        QCOMPARE(queue.jobResult(row), QStringLiteral("Error (File already exists)"));
        QCOMPARE(ReadFileBytes(file), QByteArray("the user's own"));
    }
};

QTEST_MAIN(TestQueueRunner)
#include "tst_queuerunner.moc"
