// "Install Now" run by the real program against the stand-in tool: its three balloons, the
// failure balloon in place of the completion one, Stop, the page and device afterwards, and
// where the status window opens, beside a queue run.
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "devices/gui/TocSafetyNet.h"
#include "jobs/InstallNowText.h"
#include "jobs/gui/InstallNow.h"
#include "jobs/gui/frmStatus.h"
#include "operations/gui/CompatMenu.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "support/FakeTool.h"
#include "support/RecordingStatusServer.h"
#include "support/RunEndColumn.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include <optional>

namespace {

struct InstallNowBench : DeviceBench {
    // The demo set on the local disk hdd2:, with an image chosen on the Install page.
    bool prepare(int megabytes = 1) {
        if (!sim.demo() || !sim.setRate(0))
            return false;
        window.optLocal->click();
        window.cmbHD->setCurrentIndex(window.cmbHD->findText("hdd2:", Qt::MatchStartsWith));
        window.cmdAttach->click(); // the free space
        image = sim.makeImage("orchard.iso", "dvd", "ORCHARD RUN", "SLUS_210.01", megabytes);
        dialogs.answerText(image);
        window.cmdISO->click();
        compat.flagAction(0)->setChecked(true);
        if (window.txtGameName->text() != "ORCHARD RUN" || !dialogs.messageTexts().isEmpty())
            return false;
        dialogs.clear(); // the file dialog
        return true;
    }
    QString image;
};

} // namespace

class TestInstallNow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    void installShowsThreeBalloonsAndResetsThePage() {
        InstallNowBench b;
        QVERIFY2(b.prepare(), qPrintable(b.dialogs.messageTexts().join('|') + b.sim.lastError()));
        b.window.cmdInstall->click();
        QCOMPARE(b.tray.balloonTexts(),
                 (QStringList{"Installing ORCHARD RUN", "Installing [ORCHARD RUN] to [hdd2:]",
                              "Installation of ORCHARD RUN complete!"}));
        QCOMPARE(b.commandsWith("inject_dvd").size(), 1);
        QVERIFY(b.commandsWith("inject_dvd").first().endsWith(" SLUS_210.01 +1"));
        QCOMPARE(b.program->statusWindow().lblTask->text(), "Currently on Job 1 of 1");
        // The page is ready for the next game; the source stays as chosen.
        QVERIFY(b.window.txtGameName->text().isEmpty());
        QVERIFY(!b.compat.flagAction(0)->isChecked());
        QCOMPARE(b.window.cmbType->currentText(), "DVD-ROM");
        QVERIFY(b.window.optISO->isChecked());
        // The game list was read again after the install.
        QCOMPARE(b.window.lstHD->topLevelItemCount(), 1);
        QCOMPARE(b.state.blnRunningInstallNow, false);
        QVERIFY2(b.dialogs.shown().isEmpty(), qPrintable(b.dialogs.messageTexts().join('|')));
    }

    // A failed install says so: no "complete!" balloon, and the tool's own words stay in the
    // activity view.
    void failureIsNotReportedAsSuccess() {
        InstallNowBench b;
        QVERIFY2(b.prepare(), qPrintable(b.dialogs.messageTexts().join('|') + b.sim.lastError()));
        QVERIFY(QFile::remove(b.image)); // gone since it was chosen
        QString shownAtTheEnd;
        QObject::connect(
            &b.runner, &cStdIO::Complete, &b.runner, [&] { shownAtTheEnd = b.view.outputText(); },
            Qt::SingleShotConnection);
        b.window.cmdInstall->click();
        const QStringList balloons = b.tray.balloonTexts();
        QCOMPARE(balloons.size(), 3);
        // The tool's own words for the missing image (the real tool's name no file).
        QVERIFY2(balloons.last() == "Installation of ORCHARD RUN failed: 00000002 (2): No such "
                                    "file or directory",
                 qPrintable(balloons.last()));
        QVERIFY2(shownAtTheEnd.contains("No such file or directory"), qPrintable(shownAtTheEnd));
    }

    // After Stop: no completion balloon and no power action, but the device is read again.
    void stopSkipsTheBalloonAndTheEndActions() {
        InstallNowBench b;
        QVERIFY2(b.prepare(16), qPrintable(b.dialogs.messageTexts().join('|') + b.sim.lastError()));
        QVERIFY(b.sim.setRate(1024));
        b.settings.write("TurnOffPC", "1");
        QObject::connect(&b.runner, &cStdIO::GotData, b.program->statusWindow().cmdStop,
                         &QPushButton::click, Qt::SingleShotConnection);
        b.commands.clear();
        b.window.cmdInstall->click();
        QCOMPARE(b.tray.balloonTexts(),
                 (QStringList{"Installing ORCHARD RUN", "Installing [ORCHARD RUN] to [hdd2:]"}));
        QVERIFY(b.desktop.calls.isEmpty());
        QCOMPARE(b.commandsWith("inject_dvd").size(), 1);
        QCOMPARE(b.commandsWith("hdl_toc").size(), 1);
        QCOMPARE(b.window.lstHD->topLevelItemCount(), 0);
    }

    // Stop while the install's first run, which printed nothing, waits to be run again: it is
    // not run again, no balloon tells of an end, no power action is taken.
    void stopDuringTheRetryWait() {
        InstallNowBench b;
        QVERIFY2(b.prepare(), qPrintable(b.dialogs.messageTexts().join('|') + b.sim.lastError()));
        // From here on the tool is the fake one: silent the first time, complete the second.
        const QString tool = b.sim.toolPath();
        const QString folder = QFileInfo(tool).path() + u'/';
        QVERIFY(QFile::remove(tool) && QFile::link(FakeToolFolder::Program(), tool));
        WriteFileBytes(folder + "fake_tool.script", "onrun:2:print:100%\\r\n");
        b.program->safetyNet().setEnabled(false); // the fake tool keeps no tables
        b.program->statusWindow().chkShutdown->setChecked(true);
        QObject::connect(&b.runner, &cStdIO::Complete, b.program->statusWindow().cmdStop,
                         &QPushButton::click, Qt::SingleShotConnection);
        b.window.cmdInstall->click();
        // The install ran once; the game list is still read again after a stop.
        QStringList verbs;
        for (const QByteArray& run : ReadFileBytes(folder + "fake_tool.log").split('\n'))
            if (!run.isEmpty())
                verbs << QString::fromUtf8(run.split('\t').first());
        QCOMPARE(verbs, (QStringList{"inject_dvd", "hdl_toc"}));
        QCOMPARE(b.tray.balloonTexts(),
                 (QStringList{"Installing ORCHARD RUN", "Installing [ORCHARD RUN] to [hdd2:]"}));
        QVERIFY(b.desktop.calls.isEmpty());
    }

    // With the options chosen, the status page runs for the install, and the status window is
    // hidden when it ends.
    void statusServerAndCloseStatus() {
        InstallNowBench b;
        QVERIFY2(b.prepare(), qPrintable(b.dialogs.messageTexts().join('|') + b.sim.lastError()));
        RecordingStatusServer server(b.state);
        b.program->installNow().setStatusServer(server);
        frmSettings& settings = *b.program->settingsWindow().window();
        settings.chkStatusServer->setChecked(true);
        settings.chkCloseStatus->setChecked(true);
        const frmStatus& status = b.program->statusWindow();
        QStringList seenDuringJob;
        bool shownDuringJob = false;
        // Seen as the install's process starts: its output may arrive in one read that already
        // holds the completion report, which ends the install before any handler of its own.
        QObject::connect(&b.runner, &cStdIO::Started, &b.runner, [&] {
            if (!b.state.blnRunningInstallNow)
                return; // the game list read at the end
            seenDuringJob = server.calls;
            shownDuringJob = status.isVisible();
        });
        b.window.cmdInstall->click();
        QCOMPARE(seenDuringJob, QStringList{"start"});
        QCOMPARE(server.calls, (QStringList{"start", "stop"}));
        QVERIFY(shownDuringJob);
        QVERIFY(!status.isVisible());
    }

    // The page is reset afterwards, but the source stays: an install from the optical drive
    // leaves "Optical Drive" chosen, with no drive selected.
    void keepsTheOpticalSource() {
        InstallNowBench b;
        QVERIFY(b.sim.demo() && b.sim.setRate(0));
        b.window.optLocal->click();
        b.window.cmbHD->setCurrentIndex(b.window.cmbHD->findText("hdd2:", Qt::MatchStartsWith));
        b.window.cmdAttach->click();
        b.window.optOptical->click();
        QCOMPARE(b.window.txtGameName->text(), "SKY GARDEN");
        b.window.cmdInstall->click();
        QCOMPARE(b.tray.balloonTexts().value(2), "Installation of SKY GARDEN complete!");
        QVERIFY(b.window.optOptical->isChecked());
        QCOMPARE(b.window.cmbOptical->currentIndex(), -1);
        QVERIFY(b.window.txtGameName->text().isEmpty());
    }

    // At the end the console's game list is read again only when the console answers.
    void endRefreshOnlyWhenTheConsoleAnswers_data() {
        QTest::addColumn<bool>("answers");
        QTest::newRow("answers") << true;
        QTest::newRow("does not answer") << false;
    }
    void endRefreshOnlyWhenTheConsoleAnswers() {
        QFETCH(bool, answers);
        InstallNowBench b;
        const QString console = QStringLiteral("127.0.0.2"); // the demo's console
        QVERIFY(b.sim.demo() && b.sim.setRate(0));
        b.pinger.answers[console] = 1;
        b.window.txtIP->setText(console);
        b.window.cmdAttach->click(); // its free space
        b.dialogs.answerText(
            b.sim.makeImage("orchard.iso", "dvd", "ORCHARD RUN", "SLUS_210.01", 1));
        b.window.cmdISO->click();
        QCOMPARE(b.window.txtGameName->text(), "ORCHARD RUN");
        // The console goes away while the game is written.
        if (!answers)
            QObject::connect(
                &b.runner, &cStdIO::GotData, &b.runner, [&] { b.pinger.answers.remove(console); },
                Qt::SingleShotConnection);
        b.commands.clear();
        b.window.cmdInstall->click();
        QCOMPARE(b.commandsWith("inject_dvd").size(), 1);
        QCOMPARE(b.commandsWith("hdl_toc").size(), answers ? 1 : 0);
    }

    // Install Now always centres the status window over the main window, also when the user
    // left it minimized; a queue run centres it only when it is not minimized, and leaves a
    // minimized one where the user put it.
    void whereTheStatusWindowOpens_data() {
        QTest::addColumn<bool>("queued");
        QTest::addColumn<bool>("leftMinimized");
        QTest::addColumn<bool>("centred");
        QTest::newRow("Install Now, left minimized") << false << true << true;
        QTest::newRow("queue run, left minimized") << true << true << false;
        QTest::newRow("queue run, left shown") << true << false << true;
    }
    void whereTheStatusWindowOpens() {
        QFETCH(bool, queued);
        QFETCH(bool, leftMinimized);
        QFETCH(bool, centred);
        InstallNowBench b;
        QVERIFY2(b.prepare(), qPrintable(b.dialogs.messageTexts().join('|') + b.sim.lastError()));
        frmStatus& status = b.program->statusWindow();
        const QPoint mainCentre = b.window.frameGeometry().center();
        // Away from the centre, and wholly on the screen, so that nothing moves it back there.
        const QPoint leftAt = mainCentre + QPoint(100, 100);
        status.show();
        status.move(leftAt - status.frameGeometry().center() + status.frameGeometry().topLeft());
        QCOMPARE(status.frameGeometry().center(), leftAt);
        if (leftMinimized)
            status.showMinimized();
        QCOMPARE(status.isMinimized(), leftMinimized);

        std::optional<QPoint> centreDuringJob;
        bool minimizedDuringJob = false;
        QObject::connect(&b.runner, &cStdIO::Started, &b.runner, [&] {
            if (centreDuringJob || !(b.state.blnRunningInstallNow || b.state.blnRunningQueueJob))
                return;
            centreDuringJob = status.frameGeometry().center();
            minimizedDuringJob = status.isMinimized();
        });
        if (queued) {
            b.window.cmdAddGame->click();
            b.window.cmdStart->click();
        } else {
            b.window.cmdInstall->click();
        }
        QCOMPARE(b.commandsWith("inject_dvd").size(), 1);
        QVERIFY(centreDuringJob);
        const QPoint expected = centred ? mainCentre : leftAt;
        const QPoint offset = *centreDuringJob - expected;
        QVERIFY2(
            qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
            qPrintable(
                QStringLiteral("%1,%2 from where it belongs").arg(offset.x()).arg(offset.y())));
        // A window the run leaves where it is also stays as the user left it.
        if (!centred)
            QCOMPARE(minimizedDuringJob, leftMinimized);
    }

    void failedBalloonText_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<RunEnd>("end");
        QTest::addColumn<QString>("balloon");
        QTest::newRow("known message")
            << " 10%\rhdd1: not enough free space.\r\n"
            << RunEnd::exited(106) << "Installation of Demo failed: Insufficient disk space";
        QTest::newRow("other message")
            << "Disk on fire.\r\n"
            << RunEnd::exited(1) << "Installation of Demo failed: Disk on fire.";
        QTest::newRow("no answer")
            << QString(QChar(0)) << RunEnd::exited(0) << "Installation of Demo failed.";
        QTest::newRow("could not start")
            << QString() << RunEnd::failedToStart("Permission denied")
            << "Installation of Demo failed: hdl_dump could not be started (Permission denied)";
        QTest::newRow("silent failing status") << " 10%\r" << RunEnd::exited(103)
                                               << "Installation of Demo failed: hdl_dump ended "
                                                  "with exit status 103";
    }
    void failedBalloonText() {
        QFETCH(QString, output);
        QFETCH(RunEnd, end);
        QFETCH(QString, balloon);
        QCOMPARE(InstallFailedBalloon("Demo", ToolRun{output, end}), balloon);
    }
};

QTEST_MAIN(TestInstallNow)
#include "tst_installnow.moc"
