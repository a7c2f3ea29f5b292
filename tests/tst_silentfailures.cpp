// A tool that is present but cannot start, one that ends without a word with a failing exit
// status, and one that is ended by a signal: every command that reads the tool's silence as
// success reports the failure instead, in words that say how the tool ended, and nothing tells
// of a success.
#include "app/gui/GuiLock.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "devices/gui/TocSafetyNet.h"
#include "jobs/JobQueue.h"
#include "operations/BatchModel.h"
#include "operations/gui/BatchInstall.h"
#include "operations/gui/GameOperations.h"
#include "operations/gui/RenameHandler.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "support/TestFiles.h"
#include "tool/ToolLocation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString Console = QStringLiteral("127.0.0.2"); // the demo set's console
// The demo set must list this game in the first row: the rename case edits row 0 and then expects
// to find this name there.
const QString Game = QStringLiteral("Crystal Harbor Legends");

// The demo set read from hdd1: (or from its console), with an image chosen on the Install page.
struct Bench : DeviceBench {
    // Every step here needs a working tool, so a test breaks it only after construction. With lan
    // the console's address is typed in before Attach; otherwise the local option is clicked
    // first.
    explicit Bench(bool lan) {
        ready = sim.demo() && sim.setRate(0);
        // Keyed by the same text that goes into the IP field below, so the two must stay equal.
        pinger.answers[Console] = 1;
        if (lan)
            window.txtIP->setText(Console);
        else
            window.optLocal->click();
        window.cmdAttach->click();
        image = sim.makeImage("orchard.iso", "dvd", "ORCHARD RUN", "SLUS_210.01", 1);
        // The answer is queued before the click, because the file question is asked and answered
        // while click() runs.
        dialogs.answerText(image);
        window.cmdISO->click();
        // A QVERIFY here would only return from the constructor and the test would run on, so the
        // outcome is kept in ready and each test checks it first. An empty game list or any
        // message during setup counts as not ready.
        ready = ready && window.txtGameName->text() == u"ORCHARD RUN" &&
                dialogs.messageTexts().isEmpty() && window.lstHD->topLevelItemCount() > 0;
        // Setup leaves nothing behind, so messages found later come from the broken tool's run.
        dialogs.clear();
        commands.clear();
    }

    // From now on the program's hdl_dump is a tool that fails in this way.
    bool breakTool(const QString& how) {
        // The replacement goes to the very path the program already uses, so no setting has to
        // change. False means that the old tool is still there or the mode could not be set.
        const QString path = sim.toolPath();
        if (!QFile::remove(path))
            return false;
        // None of the scripts prints anything, so the way the process ends is the only sign of
        // failure. This default is kept for "not executable", where it never gets to run.
        QByteArray script = "#!/bin/sh\nexit 0\n";
        if (how == u"exit status")
            script = "#!/bin/sh\nexit 103\n";
        else if (how == u"signal")
            script = "#!/bin/sh\nkill -KILL $$\n";
        WriteFileBytes(path, script);
        // setPermissions replaces the whole mode. Without the owner's execute bit the file exists
        // but starting it is refused, which gives the "Permission denied" in the expected text.
        QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
        if (how != u"not executable")
            mode |= QFile::ExeOwner;
        return QFile::setPermissions(path, mode);
    }

    // Makes the named row both current and selected, after dropping the earlier selection. A name
    // that is not in the list leaves nothing selected.
    void choose(const QString& name) {
        QTreeWidget* list = window.lstHD;
        list->clearSelection();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->text(0) == name) {
                list->setCurrentItem(list->topLevelItem(row));
                list->topLevelItem(row)->setSelected(true);
            }
    }

    // A part of a message is enough, since dialogs may put their own words around the failure.
    bool messageSays(const QString& text) const {
        for (const QString& shown : dialogs.messageTexts())
            if (shown.contains(text))
                return true;
        return false;
    }

    JobQueue& queue() { return program->jobQueue(); }
    frmSettings& tools() { return *program->settingsWindow().window(); }

    bool ready = false;
    QString image;
};

} // namespace

// Each row builds its own Bench and breaks the tool there, so no row depends on the one before it.
class TestSilentFailures : public QObject {
    Q_OBJECT
private slots:
    // Set once before the first test function, so it holds for every row of both tests.
    void initTestCase() { SetWaitScale(0.01); }

    void failureIsReported_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("failure");
        // The numbers belong to the scripts in breakTool: 103 is the exit status one of them
        // returns, 9 is the KILL signal another sends to itself. Change them together.
        const QList<std::pair<QString, QString>> ways{
            {"not executable", "hdl_dump could not be started (Permission denied)"},
            {"exit status", "hdl_dump ended with exit status 103"},
            {"signal", "hdl_dump was ended by signal 9 (Killed)"}};
        // Ten paths times three ways give 30 rows, named like "rename, signal".
        for (const char* path :
             {"Delete Now", "queued delete", "rename", "Format", "Backup TOC", "Restore TOC",
              "Shutdown PS2", "power-off at exit", "Install Now", "queued install"})
            for (const auto& [how, failure] : ways)
                QTest::addRow("%s, %s", path, qPrintable(how)) << path << how << failure;
    }
    void failureIsReported() {
        QFETCH(QString, path);
        QFETCH(QString, how);
        QFETCH(QString, failure);
        // The two power-off paths need a console on the network; the others work on the local
        // disk.
        Bench b(path == u"Shutdown PS2" || path == u"power-off at exit");
        QVERIFY2(b.ready, qPrintable(b.sim.lastError() + b.dialogs.messageTexts().join('|')));
        const bool toolsTab = path == u"Format" || path.endsWith(u"TOC");
        if (toolsTab)
            b.tools().cmdRefresh->click(); // the disks, listed while the tool still worked
        QVERIFY(b.breakTool(how));

        if (path == u"Delete Now") {
            b.choose(Game);
            b.dialogs.answerMessage(MessageAnswer::Yes);
            b.window.mnuDeleteNow->trigger();
            // The message names the game first, as in "Crystal Harbor Legends: hdl_dump ended with
            // exit status 103".
            QVERIFY2(b.messageSays(Game + QStringLiteral(": ") + failure),
                     qPrintable(b.dialogs.messageTexts().join('|')));
        } else if (path == u"queued delete" || path == u"queued install") {
            if (path == u"queued delete") {
                b.choose(Game);
                b.dialogs.answerMessage(MessageAnswer::Yes);
                b.window.mnuDeleteQueue->trigger();
            } else {
                b.window.cmdAddGame->click();
            }
            // Both ways of queueing must leave exactly one job, whose result is read below as row
            // 1.
            QCOMPARE(b.queue().jobCount(), 1);
            b.window.cmdStart->click();
            // The run goes on after click() returns. This keeps the event loop turning until the
            // lock is released, and only then is the result final.
            QTRY_VERIFY(!b.program->guiLock().isLocked());
            QCOMPARE(b.queue().jobResult(1), QStringLiteral("Error (") + failure + u')');
        } else if (path == u"rename") {
            // False refuses the edit, so the list does not take over the typed name.
            QVERIFY(!b.program->gameOperations().rename().AfterLabelEdit(0, "New Name"));
            // The list read again after it may be empty (the tool cannot read it either); it
            // never shows the new name.
            const QTreeWidgetItem* first = b.window.lstHD->topLevelItem(0);
            QVERIFY(!first || first->text(0) == Game);
            QVERIFY2(b.messageSays(failure), qPrintable(b.dialogs.messageTexts().join('|')));
        } else if (toolsTab) {
            frmSettings& tools = b.tools();
            // With an empty list the next line would select nothing and the case would test no
            // disk.
            QVERIFY(tools.cmbHD->count() > 0);
            tools.cmbHD->setCurrentIndex(0); // hdd1:
            b.dialogs.answerMessage(MessageAnswer::Yes);
            const QString file = b.sim.filePath(QStringLiteral("toc.bak"));
            // Restore reads an existing backup, so one is written first; Backup gets the name of a
            // file that is not there yet.
            if (path == u"Restore TOC")
                WriteFileBytes(file, "a backup\n");
            b.dialogs.answerText(file);
            (path == u"Format"       ? tools.cmdFormat
             : path == u"Backup TOC" ? tools.cmdBackupTOC
                                     : tools.cmdRestoreTOC)
                ->click();
            QVERIFY2(b.messageSays(failure), qPrintable(b.dialogs.messageTexts().join('|')));
        } else if (path == u"Shutdown PS2") {
            b.window.cmdShutdownPS2->click();
            QVERIFY2(b.messageSays(failure), qPrintable(b.dialogs.messageTexts().join('|')));
        } else if (path == u"power-off at exit") {
            b.tools().chkClosePS2->setChecked(true);
            // Called directly, so the bench is still there afterwards to show what was reported on
            // the way out.
            b.program->ExitProgram();
            QVERIFY2(b.messageSays(failure), qPrintable(b.dialogs.messageTexts().join('|')));
        } else if (path == u"Install Now") {
            b.window.cmdInstall->click();
            // The failure is told in the third balloon. With fewer balloons value(2) gives an
            // empty text, so the comparison fails instead of reading past the end.
            QCOMPARE(b.tray.balloonTexts().value(2),
                     QStringLiteral("Installation of ORCHARD RUN failed: ") + failure);
        }
        // Nothing tells of a success.
        for (const QString& balloon : b.tray.balloonTexts())
            QVERIFY2(!balloon.contains("deleted from") && !balloon.contains("has been formatted") &&
                         !balloon.contains("has been backed up") &&
                         !balloon.contains("has been restored") && !balloon.contains("complete!"),
                     qPrintable(balloon));
    }

    // Where the failure has a place of its own (a queued job's row, a batch entry's status), a
    // tool that cannot start is said there and no message waits for the user: a queued job
    // of any command, and every image of a batch.
    void unattendedStartFailuresAreNotMessages_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("a queued job without progress") << "queued modify";
        QTest::newRow("a batch of images") << "batch";
    }
    void unattendedStartFailuresAreNotMessages() {
        QFETCH(QString, path);
        Bench b(false);
        QVERIFY2(b.ready, qPrintable(b.sim.lastError() + b.dialogs.messageTexts().join('|')));
        // A second image shows that the batch goes on after the first failure and gives each entry
        // its own status.
        const QString other = b.sim.makeImage("other.iso", "dvd", "OTHER", "SLUS_210.02", 1);
        // Broken before the files are opened, because the failure expected is the one met while
        // reading the images.
        QVERIFY(b.breakTool(QStringLiteral("not executable")));
        const QString failure = QStringLiteral("hdl_dump could not be started (Permission denied)");
        QStringList messagesDuringTheRun;
        if (path == u"batch") {
            b.program->OpenFiles({b.image, other});
            BatchModel& model = b.program->batchInstall().model();
            QTRY_VERIFY(!b.program->batchInstall().reading());
            QCOMPARE(model.size(), 2);
            for (int row = 0; row < 2; ++row)
                QCOMPARE(BatchModel::StatusText(model.entry(row)),
                         QStringLiteral("Not read: ") + failure);
            messagesDuringTheRun = b.dialogs.messageTexts();
        } else {
            const int row = b.queue().AddJob("Rename", "hdd1:", "", Game, "", "", "");
            // Both names contain spaces and are quoted, so that each stays one argument of the
            // command.
            b.queue().setJobCommand(row, "modify hdd1: " + QuoteArg(Game) + " \"New Name\"");
            b.program->safetyNet().setEnabled(false); // its question comes before the run
            b.window.cmdStart->click();
            QTRY_VERIFY(!b.program->guiLock().isLocked());
            QCOMPARE(b.queue().jobResult(row), QStringLiteral("Error (") + failure + u')');
            messagesDuringTheRun = b.dialogs.messageTexts();
        }
        // The bench cleared its messages at the end of setup, so even one message here was raised
        // by the failing run.
        QVERIFY2(messagesDuringTheRun.isEmpty(), qPrintable(messagesDuringTheRun.join('|')));
    }
};

// The bench works with real widgets, which need the full application object that this macro
// creates.
QTEST_MAIN(TestSilentFailures)
#include "tst_silentfailures.moc"
