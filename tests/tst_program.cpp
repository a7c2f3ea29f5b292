// The program put together: the windows and handlers as the start-up sequence wires them, on
// the stand-in tool's demo set.
#include "app/gui/PercentBar.h"
#include "app/gui/Program.h"
#include "app/gui/frmMain.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "interpret/gui/OutputInterpreter.h"
#include "jobs/gui/frmStatus.h"
#include "platform/Waits.h"
#include "support/FakeDialogs.h"
#include "support/FakePlatform.h"
#include "support/SimFixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// A started program with fake dialogs, desktop, tray and pinger, built anew in each test so that
// no window state or queue carries over.
struct Installed {
    Installed() {
        QVERIFY(sim.demo());
        QFile config(sim.configPath());
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[hdl_dump]\nIP=127.0.0.2\n");
        config.close();
        pinger.answers.insert(QStringLiteral("127.0.0.2"), 0);
        program = std::make_unique<Program>(dialogs, desktop, tray, pinger);
        program->Start();
    }
    frmMain& window() { return program->mainWindow(); }

    SimFixture sim;
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FakeTray tray;
    FakePinger pinger;
    // Declared last so that it is destroyed first: the program was handed the dialogs, desktop,
    // tray and pinger above, and they have to outlive it.
    std::unique_ptr<Program> program;
};

} // namespace

// Each test clicks the real controls of the wired windows and reads the result from other
// controls, so a missing connection between two parts shows up here.
class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    void statusMinimizeStaysReachableWithoutANotificationArea_data() {
        QTest::addColumn<bool>("notificationArea");
        QTest::newRow("notification area: hidden") << true;
        QTest::newRow("none: on the task bar") << false;
    }
    void statusMinimizeStaysReachableWithoutANotificationArea() {
        QFETCH(bool, notificationArea);
        Installed app;
        // Set after the start but before the click, so the minimize handler has to ask for the
        // tray's availability at the time of use.
        app.tray.setAvailable(notificationArea);
        frmStatus& status = app.program->statusWindow();
        status.show();
        status.cmdMinimize->click();
        // A minimized window still counts as visible in Qt. Without a notification area both
        // values are therefore true, and with one both are false because the window is hidden
        // instead.
        QCOMPARE(status.isVisible(), !notificationArea);
        QCOMPARE(status.isMinimized(), !notificationArea);
    }

    // Files handed over by a second start bring the main window back wherever it was put:
    // out of the notification area, or up from the task bar.
    void handedOverFilesBringTheWindowForward_data() {
        QTest::addColumn<bool>("notificationArea");
        QTest::newRow("hidden in the notification area") << true;
        QTest::newRow("minimized to the task bar") << false;
    }
    void handedOverFilesBringTheWindowForward() {
        QFETCH(bool, notificationArea);
        Installed app;
        app.tray.setAvailable(notificationArea);
        app.window().cmdMinimize->click();
        // Makes sure the window was really put away, in either manner, before it is brought back;
        // otherwise the checks below would pass without OpenFiles doing anything.
        QVERIFY(!app.window().isVisible() || app.window().isMinimized());
        // An empty list is enough: bringing the window forward does not depend on there being a
        // file to open.
        app.program->OpenFiles({});
        QVERIFY(app.window().isVisible());
        QVERIFY(!app.window().isMinimized());
        QVERIFY2(app.dialogs.shown().isEmpty(), qPrintable(app.dialogs.messageTexts().join('|')));
    }

    void refreshListsTheGamesOfEitherTarget() {
        Installed app;
        frmMain& w = app.window();
        QCOMPARE(w.txtIP->text(), QStringLiteral("127.0.0.2"));

        // The first refresh goes to the network target from the configuration, which has two games
        // in the demo set.
        w.cmdAttach->click();
        QCOMPARE(w.lstHD->topLevelItemCount(), 2);
        QVERIFY(w.fmBrowse->title().endsWith(QStringLiteral(" - 2 Games")));
        QVERIFY(w.cmdAddGame->isEnabled());

        // Changing the target fills the disk list and empties the game list, so games of the old
        // target are never shown under the new one. The three local games appear only after the
        // next refresh.
        w.optLocal->click();
        QCOMPARE(w.cmbHD->count(), 2);
        QVERIFY(w.cmbHD->currentText().startsWith(QStringLiteral("hdd1:")));
        QCOMPARE(w.lstHD->topLevelItemCount(), 0);
        w.cmdAttach->click();
        QCOMPARE(w.lstHD->topLevelItemCount(), 3);
        QVERIFY(w.lblDiskSpace->text().contains(QStringLiteral("GB Available")));
        QVERIFY2(app.dialogs.shown().isEmpty(), qPrintable(app.dialogs.messageTexts().join('|')));
    }

    void browsingForAnImageIdentifiesTheGame() {
        Installed app;
        const QString image =
            app.sim.makeImage(QStringLiteral("orchard run.iso"), QStringLiteral("cd"),
                              QStringLiteral("ORCHARD"), QStringLiteral("SLUS_210.01"), 1);
        QVERIFY2(!image.isEmpty(), qPrintable(app.sim.lastError()));
        // The answer is stored before the click because the file dialog is opened, and answered,
        // inside the click handler.
        app.dialogs.answerText(image);
        frmMain& w = app.window();
        w.cmdISO->click();
        QCOMPARE(w.txtISO->text(), image);
        QCOMPARE(w.txtGameName->text(), QStringLiteral("ORCHARD"));
        QCOMPARE(w.txtGameStartup->text(), QStringLiteral("SLUS_210.01"));
        QCOMPARE(w.cmbType->currentText(), QStringLiteral("CD-ROM"));
        QVERIFY(w.cmdCompat->isEnabled());
    }

    void settingsWindowOpensOnItsFirstTab() {
        Installed app;
        frmSettings* settings = app.program->settingsWindow().window();
        QVERIFY(settings);
        QVERIFY(!settings->isVisible()); // loaded hidden at start-up
        // Leaves the window on another tab first, so that index 0 below proves a reset on opening
        // and not just the initial state.
        settings->TabStrip->setCurrentIndex(2);
        app.window().cmdSettings->click();
        QVERIFY(settings->isVisible());
        QCOMPARE(settings->TabStrip->currentIndex(), 0);
        // The interpreter fills the drive tools' disk list of the window that exists.
        QCOMPARE(app.program->interpreter().targets().settingsCmbHD, settings->cmbHD);
    }

    void resultsReachTheRunningJobsRow() {
        Installed app;
        JobQueue& queue = app.program->jobQueue();
        queue.AddJob(QStringLiteral("Install"), QStringLiteral("a.iso"), QStringLiteral("hdd1:"),
                     QStringLiteral("A"), QStringLiteral("SLUS_000.01"), QStringLiteral("DVD"),
                     QString());
        AppState& state = app.program->state();
        // Marks job 1, the one just added, as running without starting the queue runner. The
        // interpreter finds the row to update through this shared state.
        state.CurrentJobNumber = 1;
        state.blnRunningQueueJob = true;
        // Progress comes as percentages ended by carriage returns, several in one piece of output.
        // The last one counts: 40% is passed over, and 100% makes the job's result "Complete".
        app.program->interpreter().ParseOutput(QStringLiteral(" 40%\r100%\r"));
        QCOMPARE(queue.jobResult(1), QStringLiteral("Complete"));
        QCOMPARE(app.program->statusWindow().picCurrent->text(), QStringLiteral("100%"));
    }
};

// The tests need a full QApplication because they create widgets.
QTEST_MAIN(TestProgram)
#include "tst_program.moc"
