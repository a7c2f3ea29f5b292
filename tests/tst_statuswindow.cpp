// The status window's behaviour: end actions, closing during a job, elapsed labels, Stop and the
// end of a tool that ignores it, centring.
#include "app/AppState.h"
#include "app/gui/PercentBar.h"
#include "app/gui/TrayIconHandler.h"
#include "app/gui/TrayWindows.h"
#include "app/gui/frmMain.h"
#include "config/SettingsStore.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/StatusWindowHandler.h"
#include "jobs/gui/frmStatus.h"
#include "platform/Ticks.h"
#include "platform/Waits.h"
#include "support/FakeDialogs.h"
#include "support/FakePlatform.h"
#include "support/FakeTool.h"
#include "support/ProgressLines.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"
#include "tool/gui/ToolInterrupt.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {

// The status window with its handler, a runner for the fake tool, and the doubles.
struct StatusBench {
    // unsized: the window keeps the size it is made with until it is first shown.
    explicit StatusBench(bool sized = true) {
        if (sized)
            window.resize(400, 200);
    }

    FakeToolFolder folder;
    frmStatus window;
    AppState state;
    FakeTray tray;
    QMenu menu;
    TrayIconHandler trayIcon{tray, &menu, [] {}};
    cStdIO runner;
    FakeDialogs dialogs;
    ToolInterrupt interrupt{runner, dialogs};
    RunProgress progress;
    StatusWindowHandler handler{window, state, progress, trayIcon, interrupt};

    QString run() { return runner.ExecuteCommand(QuoteArg(folder.toolPath()) + " job"); }
};

} // namespace

class TestStatusWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    void computerActionsExcludeEachOther() {
        StatusBench b;
        frmStatus& w = b.window;
        w.show();
        w.chkStandby->setChecked(true);
        QTest::mouseClick(w.chkShutdown, Qt::LeftButton);
        QVERIFY(w.chkShutdown->isChecked());
        QVERIFY(!w.chkStandby->isChecked());
        QTest::mouseClick(w.chkStandby, Qt::LeftButton);
        QVERIFY(w.chkStandby->isChecked());
        QVERIFY(!w.chkShutdown->isChecked());
        // "Shutdown PS2" goes its own way.
        w.chkShutdownPS2->setChecked(true);
        w.chkShutdown->setChecked(true);
        QVERIFY(w.chkShutdownPS2->isChecked());
        QVERIFY(!w.chkStandby->isChecked());
    }

    void endActionsFromTheSettings_data() {
        QTest::addColumn<bool>("lan");
        QTest::addColumn<QString>("turnOffPS2");
        QTest::addColumn<QString>("turnOffPC");
        QTest::addColumn<QString>("standbyPC");
        QTest::addColumn<bool>("ps2");
        QTest::addColumn<bool>("ps2Enabled");
        QTest::addColumn<bool>("shutdown");
        QTest::addColumn<bool>("standby");
        QTest::newRow("networked, all off") << true << "0"
                                            << "0"
                                            << "0" << false << true << false << false;
        QTest::newRow("networked, PS2 and PC") << true << "1"
                                               << "1"
                                               << "0" << true << true << true << false;
        QTest::newRow("both computer actions: standby wins")
            << true << "0"
            << "1"
            << "1" << false << true << false << true;
        QTest::newRow("local disk: no PS2 action") << false << "1"
                                                   << "0"
                                                   << "1" << false << false << false << true;
        QTest::newRow("missing values read as 0") << true << ""
                                                  << ""
                                                  << "" << false << true << false << false;
    }
    void endActionsFromTheSettings() {
        QFETCH(bool, lan);
        QFETCH(QString, turnOffPS2);
        QFETCH(QString, turnOffPC);
        QFETCH(QString, standbyPC);
        QTemporaryDir dir;
        const Settings settings(dir.filePath("config.cfg"));
        settings.write("TurnOffPS2", turnOffPS2);
        settings.write("TurnOffPC", turnOffPC);
        settings.write("StandbyPC", standbyPC);
        StatusBench b;
        // What the last run left is overwritten.
        b.window.chkShutdownPS2->setChecked(true);
        b.window.chkShutdown->setChecked(true);
        b.handler.PrepareEndActions(lan, settings);
        QTEST(b.window.chkShutdownPS2->isChecked(), "ps2");
        QTEST(b.window.chkShutdownPS2->isEnabled(), "ps2Enabled");
        QTEST(b.window.chkShutdown->isChecked(), "shutdown");
        QTEST(b.window.chkStandby->isChecked(), "standby");
    }

    void closingDuringAJobOnlyMinimizes() {
        StatusBench b;
        b.window.show();
        b.state.blnRunningQueueJob = true;
        b.window.close();
        QVERIFY(b.window.isVisible());
        QVERIFY(b.window.isMinimized());

        // Between two jobs of a run (no progress followed) it stays too.
        b.state.blnRunningQueueJob = false;
        b.handler.setRunInProgress(true);
        b.window.showNormal();
        b.window.close();
        QVERIFY(b.window.isVisible());

        b.handler.setRunInProgress(false);
        b.window.close();
        QVERIFY(!b.window.isVisible());
    }

    void minimizeHidesTheWindow() {
        StatusBench b;
        b.window.show();
        b.window.cmdMinimize->click();
        QVERIFY(!b.window.isVisible());
    }

    void elapsedLabels_data() {
        QTest::addColumn<bool>("queueJob");
        QTest::addColumn<bool>("installNow");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("overall");
        QTest::newRow("queue job") << true << false << "00:01:01"
                                   << "01:02:06";
        QTest::newRow("Install Now repeats the current time") << false << true << "00:01:01"
                                                              << "00:01:01";
        QTest::newRow("no job: labels left") << false << false << "x"
                                             << "y";
    }
    void elapsedLabels() {
        QFETCH(bool, queueJob);
        QFETCH(bool, installNow);
        StatusBench b;
        b.window.lblCurrentElapsed->setText("x");
        b.window.lblOverallElapsed->setText("y");
        const std::uint32_t now = TickCount();
        b.state.JobStartTick = now - 61500;
        b.state.QueueStartTick = now - 3726000;
        b.state.blnRunningQueueJob = queueJob;
        b.state.blnRunningInstallNow = installNow;
        b.handler.UpdateElapsedLabels();
        QTEST(b.window.lblCurrentElapsed->text(), "current");
        QTEST(b.window.lblOverallElapsed->text(), "overall");
    }

    // The caption follows each progress line and every pause and resume.
    void captionWhilePaused_data() {
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("wholeRun");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("paused");
        QTest::newRow("shown") << false << true << " Status"
                               << " Status - Paused";
        QTest::newRow("minimized, job 2 of 3") << true << true << "50% - 49% - Job 2 / 3"
                                               << "Paused - 50% - 49% - Job 2 / 3";
        QTest::newRow("minimized, one job") << true << false << "50% Complete [5.20 MB/sec"
                                            << "Paused - 50% Complete [paused";
    }
    void captionWhilePaused() {
        QFETCH(bool, minimized);
        QFETCH(bool, wholeRun);
        StatusBench b;
        if (minimized) {
            b.window.showMinimized();
            QVERIFY(QTest::qWaitFor([&] { return b.window.isMinimized(); }));
        }
        const QString speed = QStringLiteral("Speed: 5.20 MB/sec");
        b.progress.startRun();
        b.progress.readLine(
            ProgressLine(QStringLiteral("50"), QStringLiteral("49"), 2, 3, &speed, wholeRun));
        QTEST(b.window.windowTitle(), "running");
        b.progress.setPaused(true);
        QTEST(b.window.windowTitle(), "paused");
        QCOMPARE(b.window.lblSpeed->text(), QStringLiteral("Speed: paused"));
        b.progress.setPaused(false);
        QTEST(b.window.windowTitle(), "running");
        QCOMPARE(b.window.lblSpeed->text(), speed);
    }

    // Stop with nothing running only marks the run as stopped.
    void stopWithoutATool() {
        StatusBench b;
        b.tray.setTip("50%");
        b.window.cmdStop->click();
        QVERIFY(b.state.blnAbortRequested);
        QCOMPARE(b.tray.tip, TrayIconHandler::ApplicationTitle());
        QVERIFY(b.dialogs.shown().isEmpty());
    }

    // The first Stop interrupts the tool; the tool's last words are still read.
    void stopInterruptsTheTool() {
        StatusBench b;
        b.folder.setScript({"sigint:Interrupted.\\r\\n", "print: 10%\\r", "sleep:20000"});
        QObject::connect(&b.runner, &cStdIO::GotData, b.window.cmdStop, &QPushButton::click,
                         Qt::SingleShotConnection);
        QElapsedTimer clock;
        clock.start();
        const QString output = b.run();
        QVERIFY(clock.elapsed() < 15000);
        QVERIFY2(output.endsWith("Interrupted.\r\n"), qPrintable(output));
        QVERIFY(b.runner.LastRunInterrupted());
        QVERIFY(b.state.blnAbortRequested);
        QVERIFY(b.dialogs.shown().isEmpty());
    }

    // A tool that ignores the interrupt: a second Stop at once does nothing; one after the
    // grace time asks whether to end it, and "No" leaves it running.
    void aToolThatIgnoresStopCanBeEnded() {
        StatusBench b;
        b.folder.setScript({"nosigint", "print: 10%\\r", "sleep:20000"});
        QObject::connect(&b.runner, &cStdIO::GotData, &b.runner, [&b] {
            b.window.cmdStop->click();
            b.window.cmdStop->click(); // still ending: nothing
            QCOMPARE(b.dialogs.shown().size(), 0);
            PauseMilliseconds(ToolInterrupt::GraceMs + 100); // scaled
            b.dialogs.answerMessage(MessageAnswer::No);
            b.window.cmdStop->click();
            QCOMPARE(b.dialogs.shown().size(), 1);
            QVERIFY(b.runner.RunningProcessId() != 0);
            b.dialogs.answerMessage(MessageAnswer::Yes);
            b.window.cmdStop->click();
        });
        QElapsedTimer clock;
        clock.start();
        b.run();
        QVERIFY(clock.elapsed() < 15000);
        QCOMPARE(b.dialogs.shown().size(), 2);
        const FakeDialogs::Shown& asked = b.dialogs.shown().last();
        QCOMPARE(asked.text, ToolInterrupt::EndNowQuestion());
        QCOMPARE(asked.buttons, MessageButtons::YesNo);
        QVERIFY(b.runner.Ready());
        QVERIFY(b.runner.LastRunInterrupted());
    }

    void centresOverTheMainWindow() {
        StatusBench b;
        QWidget main;
        main.setGeometry(100, 80, 800, 400);
        b.window.resize(300, 150);
        b.handler.CentreOver(main);
        const QRect mainFrame = main.frameGeometry();
        const QRect own = b.window.frameGeometry();
        QCOMPARE(own.left(), mainFrame.left() + mainFrame.width() / 2 - own.width() / 2);
        QCOMPARE(own.top(), mainFrame.top() + mainFrame.height() / 2 - own.height() / 2);
    }

    // The first window after start-up was never shown: it is centred by the size showing it
    // gives it, at the user's font, not by a default size.
    void firstCentringUsesTheRealSize() {
        QWidget main;
        main.setGeometry(0, 0, 800, 600);
        main.show(); // its frame stands in for the one the status window does not have yet
        StatusBench b(false);
        frmStatus& window = b.window;
        QFont large = window.font();
        large.setPointSize(16);
        for (QWidget* control : window.findChildren<QWidget*>())
            control->setFont(large);
        b.handler.CentreOver(main);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), window.sizeHint().expandedTo(window.minimumSizeHint()));
        const QPoint offset = window.frameGeometry().center() - main.frameGeometry().center();
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    // The window is centred before its first job has a title or a speed: the texts a run brings
    // must not widen it afterwards, or it sits off centre (and off screen at a large font).
    void runTextsKeepTheCentredSize_data() {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("install onto a disk")
            << QStringLiteral("Installing [RETRO ARCADE] onto Device [hdd1:]")
            << QStringLiteral("Speed: 3.05 MB/sec") << QStringLiteral("1 sec remaining");
        QTest::newRow("longest game name onto a console")
            << QStringLiteral("Installing [ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCDEF] onto Device "
                              "[192.168.100.200]")
            << QStringLiteral("Speed: 1023.99 MB/sec")
            << QStringLiteral("59 min, 59 sec remaining");
    }

    void runTextsKeepTheCentredSize() {
        QFETCH(QString, task);
        QFETCH(QString, speed);
        QFETCH(QString, remaining);
        QWidget main;
        main.setGeometry(0, 0, 900, 600);
        main.show();
        StatusBench b(false);
        b.handler.CentreOver(main);
        b.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b.window));
        const QSize centred = b.window.size();

        b.progress.startRun();
        b.progress.setJob(1, 2);
        b.progress.setTask(task);
        b.progress.setSpeed(speed);
        b.progress.setRemaining(remaining);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QCOMPARE(b.window.lblJob->text(), task);
        QCOMPARE(b.window.width(), centred.width());
        // The whole title is still shown: a long one wraps, and the window grows in height.
        const QLabel& title = *b.window.lblJob;
        QVERIFY(title.height() >= title.heightForWidth(title.width()));
        b.progress.endRun();
    }

    // Closed by the user with no job running, the window is unloaded: the restore of the main
    // window does not bring it back, and nothing of the last run is left in it.
    void closedWindowIsUnloaded() {
        StatusBench b;
        frmMain main;
        TrayWindows windows{main, b.state};
        windows.setStatusWindow(&b.window, [&b] { return b.progress.currentPercent(); });
        main.show();
        b.window.show();
        // A run that has ended and left its figures.
        b.progress.startRun();
        b.progress.setJob(2, 3);
        b.progress.setSpeed(QStringLiteral("Speed: 2.00 MB/s"));
        b.progress.setCurrentPercent(QStringLiteral("40.00"), 40);
        b.progress.endRun();
        b.window.setWindowTitle(QStringLiteral("40% Status"));
        b.window.chkShutdown->setChecked(true);
        QCOMPARE(b.window.lblTask->text(), QStringLiteral("Currently on Job 2 of 3"));

        QVERIFY(b.window.close());
        QVERIFY(!b.window.isVisible());
        QVERIFY(b.progress.currentPercent().isEmpty());
        QVERIFY(b.window.picCurrent->tag().isEmpty());
        QVERIFY(b.window.picCurrent->text().isEmpty());
        QCOMPARE(b.window.lblTask->text(), QStringLiteral("Currently on Job X of X"));
        QCOMPARE(b.window.lblSpeed->text(), QStringLiteral("Speed: n/a"));
        QCOMPARE(b.window.windowTitle(), QStringLiteral(" Status"));
        QVERIFY(!b.window.chkShutdown->isChecked());

        windows.cmdMinimize_Click();
        windows.RestoreFromTray();
        QVERIFY(main.isVisible());
        QVERIFY(!b.window.isVisible());
    }
};

QTEST_MAIN(TestStatusWindow)
#include "tst_statuswindow.moc"
