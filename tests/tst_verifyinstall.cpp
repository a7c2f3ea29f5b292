// "Verify installed games": the compare's command line and result read from an install's
// command line and the compare's output, and the compare run as the second phase of queued
// install jobs and of Install Now against the stand-in tool (a good copy, a damaged one, Stop,
// the option off).
#include "app/gui/GuiLock.h"
#include "app/gui/TrayIconHandler.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "interpret/Progress.h"
#include "jobs/InstallVerify.h"
#include "jobs/JobQueue.h"
#include "jobs/gui/frmStatus.h"
#include "operations/gui/CompatMenu.h"
#include "platform/Waits.h"
#include "support/DemoQueueBench.h"
#include "support/RunEndColumn.h"
#include "tool/ArgumentCheck.h"
#include "tool/ToolLocation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <csignal>

namespace {

const QString Console = QStringLiteral("127.0.0.2");

// The demo bench with "Verify installed games" on; each line the status window's job title
// showed while the tool spoke is kept once, in order.
struct VerifyBench : DemoQueueBench {
    explicit VerifyBench(bool verify = true) {
        if (verify)
            settings.write("VerifyInstalls", "1");
        program->settingsWindow().window()->chkCloseStatus->setChecked(false);
        QObject::connect(&runner, &cStdIO::GotData, &runner, [this] {
            const QString title = status().lblJob->text();
            if (titles.isEmpty() || titles.last() != title)
                titles << title;
        });
    }

    bool comparing() const { return status().lblJob->text().startsWith("Verifying ["); }

    // Install Now on the local disk hdd2: from an image chosen on the Install page.
    bool prepareInstallNow(int megabytes) {
        window.optLocal->click();
        window.cmbHD->setCurrentIndex(window.cmbHD->findText("hdd2:", Qt::MatchStartsWith));
        window.cmdAttach->click(); // the free space
        dialogs.answerText(image("orchard", megabytes));
        window.cmdISO->click();
        const bool named = window.txtGameName->text() == "ORCHARD";
        dialogs.clear(); // the file dialog
        return named;
    }

    QStringList titles;
};

} // namespace

class TestVerifyInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    void compareCommand_data() {
        QTest::addColumn<QString>("install");
        QTest::addColumn<QString>("compare");
        QTest::addColumn<QStringList>("toolGets");
        QTest::newRow("blanks in the name and the path")
            << R"(inject_dvd hdd1: "Crystal Harbor" "/home/me/My Games/ch.iso" SLUS_123.45)"
            << R"(compare_iin "/home/me/My Games/ch.iso" "Crystal Harbor@hdd1:")"
            << QStringList{"compare_iin", "/home/me/My Games/ch.iso", "Crystal Harbor@hdd1:"};
        QTest::newRow("no blanks") << "inject_cd hdd2: Tanks /g/tanks.iso SLPS_250.01 +1+3"
                                   << "compare_iin /g/tanks.iso Tanks@hdd2:"
                                   << QStringList{"compare_iin", "/g/tanks.iso", "Tanks@hdd2:"};
        QTest::newRow("copy from another device")
            << R"(inject_dvd 127.0.0.2 "Pixel Racer" "Pixel Racer@hdd1:" "" +1)"
            << R"(compare_iin "Pixel Racer@hdd1:" "Pixel Racer@127.0.0.2")"
            << QStringList{"compare_iin", "Pixel Racer@hdd1:", "Pixel Racer@127.0.0.2"};
        QTest::newRow("optical drive: the disc still in it")
            << R"(inject_dvd hdd1: "Orbital Drift" cd0:)"
            << R"(compare_iin cd0: "Orbital Drift@hdd1:")"
            << QStringList{"compare_iin", "cd0:", "Orbital Drift@hdd1:"};
        QTest::newRow("quotes split as the tool runner splits them")
            << R"(inject_dvd hdd1: Big" "Game "/a b"/c.iso)"
            << R"(compare_iin "/a b/c.iso" "Big Game@hdd1:")"
            << QStringList{"compare_iin", "/a b/c.iso", "Big Game@hdd1:"};
        QTest::newRow("edited to fewer tokens") << R"(inject_dvd hdd1: "Only Name")"
                                                << "" << QStringList{};
        QTest::newRow("not an install") << "extract hdd1: Tanks /g/tanks.iso"
                                        << "" << QStringList{};
        QTest::newRow("verb is case-sensitive") << "Inject_dvd hdd1: Tanks /g/tanks.iso"
                                                << "" << QStringList{};
    }
    void compareCommand() {
        QFETCH(QString, install);
        QFETCH(QString, compare);
        QFETCH(QStringList, toolGets);
        QCOMPARE(VerifyCommand(install), compare);
        if (!compare.isEmpty())
            QCOMPARE(SplitCommandLine(compare), toolGets);
    }

    void compareResult_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<RunEnd>("end");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("result");
        const RunEnd ok = RunEnd::exited(0);
        QTest::newRow("same") << "  0%\r 50%, 1 sec remaining, 4.00 MB/sec         \r100%\r" << ok
                              << false << "Verified";
        QTest::newRow("same, Linux line ends") << " 50%\n100%\n" << ok << false << "Verified";
        QTest::newRow("differs midway")
            << " 12%\rContents are different.\r\n"
            << RunEnd::exited(108) << false << "Error (contents differ)";
        QTest::newRow("differs after 100%")
            << "100%\rContents are different.\n"
            << RunEnd::exited(108) << false << "Error (contents differ)";
        QTest::newRow("stopped") << " 10%\rInterrupted.\n"
                                 << RunEnd::exited(109) << true << "Aborted";
        QTest::newRow("stopped at 100%, before it ended")
            << "100%\r" << RunEnd::signalled(SIGINT) << true << "Aborted";
        QTest::newRow("stopped once it had ended well") << "100%\r" << ok << true << "Verified";
        QTest::newRow("source gone")
            << "/g/a.iso: No such file or directory\n"
            << RunEnd::exited(1) << false << "Error (/g/a.iso: No such file or directory)";
        QTest::newRow("console went away")
            << " 30%\rAn existing connection was forcibly closed by the remote host.\r\n"
            << RunEnd::exited(1) << false << LostConnectionResult;
        QTest::newRow("ended midway without a word")
            << " 40%\r" << ok << false << VerifyUnfinishedResult;
        QTest::newRow("no answer at all")
            << QString(QChar(0)) << ok << false << VerifyUnfinishedResult;
        QTest::newRow("100% but a failing status") << "100%\r" << RunEnd::exited(103) << false
                                                   << "Error (hdl_dump ended with exit status 103)";
        QTest::newRow("could not start")
            << QString() << RunEnd::failedToStart("Permission denied") << false
            << "Error (hdl_dump could not be started (Permission denied))";
    }
    void compareResult() {
        QFETCH(QString, output);
        QFETCH(RunEnd, end);
        QFETCH(bool, stopped);
        QFETCH(QString, result);
        QCOMPARE(VerifyResult(ToolRun{output, end}, stopped), result);
    }

    // A good copy to a disk and to a console, and a copy between devices: the compare runs at
    // once as the same job and the row ends "Verified".
    void goodInstallsAreVerified() {
        VerifyBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        const QString image = b.image("good one");
        b.addInstall("hdd2:", "Good One", image);
        b.addInstall(Console, "Good One", "Good One@hdd2:");

        b.run();

        QCOMPARE(b.results(), (QStringList{"Verified", "Verified"}));
        QCOMPARE(b.commandsWith("compare_iin"),
                 (QStringList{"compare_iin " + QuoteArg(image) + " \"Good One@hdd2:\"",
                              "compare_iin \"Good One@hdd2:\" \"Good One@127.0.0.2\""}));
        QCOMPARE(b.titles, (QStringList{"Installing [Good One] onto Device [hdd2:]",
                                        "Verifying [Good One] on Device [hdd2:]",
                                        "Installing [Good One] onto Device [127.0.0.2]",
                                        "Verifying [Good One] on Device [127.0.0.2]"}));
        QVERIFY(b.tray.balloons.isEmpty());
        QVERIFY2(b.dialogs.shown().isEmpty(), qPrintable(b.dialogs.messageTexts().join('|')));

        // A verified job is done: the next run leaves it alone, as it leaves a complete one.
        b.commands.clear();
        b.run();
        QCOMPARE(b.results(), (QStringList{"Verified", "Verified"}));
        QVERIFY(b.commandsWith("inject_dvd").isEmpty());
        QVERIFY(b.commandsWith("compare_iin").isEmpty());
    }

    // An optical source is read again from the disc in the drive.
    void opticalSourceIsComparedWithTheDisc() {
        VerifyBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.sim.optical("cd0:", "d:", b.image("disc")));
        b.addInstall("hdd2:", "From Disc", "cd0:");

        b.run();

        QCOMPARE(b.results(), QStringList{"Verified"});
        QCOMPARE(b.commandsWith("compare_iin"),
                 QStringList{"compare_iin cd0: \"From Disc@hdd2:\""});
    }

    // The game is damaged on the disk between the copy and the compare: the row says so and so
    // does a balloon (only when balloons are on); the next job still runs.
    void damagedCopyIsReported_data() {
        QTest::addColumn<QString>("balloonTipsOff");
        QTest::addColumn<int>("balloons");
        QTest::newRow("balloons on") << "0" << 1;
        QTest::newRow("balloons off") << "1" << 0;
    }
    void damagedCopyIsReported() {
        QFETCH(QString, balloonTipsOff);
        QFETCH(int, balloons);
        VerifyBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        b.settings.write("BalloonTips", balloonTipsOff);
        b.addInstall("hdd2:", "Flaky Copy", b.image("flaky", 4));
        b.addInstall("hdd2:", "Next One", b.image("next"));
        // The damage is done the moment the copy's command has ended, before the compare starts,
        // so the compare always reads it however slowly this machine runs.
        bool damaged = false;
        QObject::connect(&b.runner, &cStdIO::Complete, &b.runner, [&] {
            if (damaged || !b.status().lblJob->text().startsWith("Installing [Flaky Copy]"))
                return;
            damaged = b.sim.run({"sim_corrupt", "hdd2:", "Flaky Copy"}).exitCode == 0;
        });

        b.run();

        QVERIFY(damaged);
        QCOMPARE(b.results(), (QStringList{"Error (contents differ)", "Verified"}));
        QCOMPARE(b.tray.balloons.size(), balloons);
        if (balloons)
            QCOMPARE(b.tray.balloons.first().second,
                     QString("The installed copy of Flaky Copy on hdd2: differs from its source."));
    }

    // Stop during the compare ends the job as Stop during the copy does: the row "Aborted", no
    // further job, no power action.
    void stopDuringTheCompare() {
        VerifyBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.sim.setRate(2048));
        b.settings.write("TurnOffPS2", "1");
        b.settings.write("TurnOffPC", "1");
        b.addInstall(Console, "Long One", b.image("long", 8));
        b.addInstall(Console, "Never Run", b.image("never"));
        QObject::connect(&b.runner, &cStdIO::GotData, &b.runner, [&b] {
            if (b.comparing() && !b.state.blnAbortRequested)
                b.status().cmdStop->click();
        });

        b.run();

        QCOMPARE(b.results(), (QStringList{"Aborted", "Aborted"}));
        QCOMPARE(b.commandsWith("compare_iin").size(), 1);
        QCOMPARE(b.commandsWith("inject_dvd").size(), 1);
        QVERIFY(b.commandsWith("poweroff").isEmpty());
        QVERIFY(!b.desktop.calls.contains("shutdown"));
        QVERIFY(!b.desktop.calls.contains("standby"));
        QVERIFY(!b.program->guiLock().isLocked());
    }

    // Install Now runs the same compare: the completion balloon only for an equal copy, the
    // contents balloon for a damaged one, and after Stop neither, nor any end action.
    void installNowVerifies_data() {
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("lastBalloon");
        QTest::addColumn<QStringList>("desktop");
        QTest::newRow("equal copy")
            << ""
            << "Installation of ORCHARD complete!" << QStringList{"shutdown"};
        QTest::newRow("damaged copy")
            << "damage"
            << "The installed copy of ORCHARD on hdd2: differs from its source."
            << QStringList{"shutdown"};
        QTest::newRow("stopped") << "stop"
                                 << "Installing [ORCHARD] to [hdd2:]" << QStringList{};
    }
    void installNowVerifies() {
        QFETCH(QString, during);
        QFETCH(QString, lastBalloon);
        QFETCH(QStringList, desktop);
        VerifyBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.prepareInstallNow(4));
        QVERIFY(b.sim.setRate(during == u"stop" ? 4096 : 0));
        b.settings.write("TurnOffPC", "1");
        // The damage is done as the copy's command ends, before the compare starts; Stop is
        // clicked while the compare speaks, and an equal copy is seen being compared.
        bool acted = false;
        QObject::connect(&b.runner, &cStdIO::Complete, &b.runner, [&] {
            if (!acted && during == u"damage" && !b.comparing())
                acted = b.sim.run({"sim_corrupt", "hdd2:", "ORCHARD"}).exitCode == 0;
        });
        QObject::connect(&b.runner, &cStdIO::GotData, &b.runner, [&] {
            if (acted || during == u"damage" || !b.comparing())
                return;
            acted = true;
            if (during == u"stop")
                b.status().cmdStop->click();
        });

        b.window.cmdInstall->click();

        QVERIFY2(acted, qPrintable(b.commands.join('|') + b.dialogs.messageTexts().join('|')));
        QCOMPARE(b.commandsWith("compare_iin").size(), 1);
        QVERIFY(b.titles.contains("Verifying [ORCHARD] on Device [hdd2:]"));
        const QStringList balloons = b.tray.balloonTexts();
        QVERIFY(!balloons.isEmpty());
        QCOMPARE(balloons.last(), lastBalloon);
        QCOMPARE(balloons.filter("complete!").size(), during.isEmpty() ? 1 : 0);
        QCOMPARE(b.desktop.calls, desktop);
        QCOMPARE(b.state.blnRunningInstallNow, false);
        QVERIFY(!b.program->guiLock().isLocked());
    }

    // The compare names the installed game as name@device, which the tool reads up to the
    // first "@". While the option is on, the Install page refuses such a name before anything
    // is queued (off, it is queued as usual); a job queued before the option was turned on is
    // installed and its row says why it was not compared.
    void nameHoldingAnAtIsNeverCompared() {
        VerifyBench b;
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QVERIFY(b.prepareInstallNow(1));
        b.window.txtGameName->setText("Orchard @ Home");
        b.window.cmdAddGame->click();
        QCOMPARE(b.queue().jobCount(), 0);
        const QStringList refused = b.dialogs.messageTexts();
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().startsWith(
                     ArgumentProblem(ArgumentKind::GameOnDevice, "Orchard @ Home")) &&
                     refused.first().contains("\"Verify installed games\""),
                 qPrintable(refused.first()));
        b.settings.write("VerifyInstalls", "0");
        b.window.cmdAddGame->click();
        QCOMPARE(b.queue().jobCount(), 1);
        QCOMPARE(b.queue().job(1).Name, QString("Orchard @ Home"));

        b.settings.write("VerifyInstalls", "1");
        b.queue().clearJobs();
        b.addInstall("hdd2:", "A@B", b.image("at"));
        b.run();
        QCOMPARE(b.results(), QStringList{VerifyNameResult});
        QCOMPARE(b.commandsWith("inject_dvd").size(), 1);
        QVERIFY(b.commandsWith("compare_iin").isEmpty());
    }

    // Off (and a missing key reads as off): no compare runs, the row ends "Complete".
    void optionOffRunsNoCompare_data() {
        QTest::addColumn<QString>("setting");
        QTest::newRow("off") << "0";
        QTest::newRow("not a switch value") << "yes";
        QTest::newRow("missing") << QString();
    }
    void optionOffRunsNoCompare() {
        QFETCH(QString, setting);
        VerifyBench b(false);
        QVERIFY2(b.ok, qPrintable(b.sim.lastError()));
        QCOMPARE(b.settings.read("VerifyInstalls"), QString());
        if (!setting.isNull())
            b.settings.write("VerifyInstalls", setting);
        b.addInstall("hdd2:", "Plain", b.image("plain"));

        b.run();

        QCOMPARE(b.results(), QStringList{"Complete"});
        QVERIFY(b.commandsWith("compare_iin").isEmpty());
    }
};

QTEST_MAIN(TestVerifyInstall)
#include "tst_verifyinstall.moc"
