// The drive tools of the settings window: the list of every disk plus the console, formatting
// a disk, and backing up and restoring a table of contents, against the stand-in tool.
#include "app/gui/GuiLock.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "devices/DriveToolTexts.h"
#include "devices/FileBeside.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "support/TestFiles.h"
#include "tool/ToolLocation.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

const QString Console = QStringLiteral("127.0.0.2"); // the demo set's console
// These texts must match the combo box to the character: the tests compare them with entries(),
// and select() looks them up whole and case-sensitively.
const QString Hdd1 = QStringLiteral("hdd1:  [40.0 GB] - Playstation2 Formatted");
const QString Hdd2 = QStringLiteral("hdd2:  [80.0 GB] - Playstation2 Formatted");
// The same disk before and after a format. Device name and size stay, and only the status after
// the dash changes, so a test has to use the text that fits the moment.
const QString Hdd3Unformatted = QStringLiteral("hdd3:  [74.5 GB] - Unknown Format");
const QString Hdd3Formatted = QStringLiteral("hdd3:  [74.5 GB] - Playstation2 Formatted");

// The program on the demo set with its Tools tab, the console's address typed and answering.
struct ToolsBench {
    // Sets everything up but presses no button, so the drive list is still empty when a test
    // begins. The address is typed here because Refresh takes the list's last entry from that box.
    ToolsBench() {
        demoReady = b.sim.demo();
        w = b.program->settingsWindow().window();
        b.window.txtIP->setText(Console);
        b.pinger.answers.insert(Console, 1);
    }

    // Returns the drive list from top to bottom, so a comparison with it also checks the order:
    // disks first, the console last.
    QStringList entries() const {
        QStringList texts;
        for (int index = 0; index < w->cmbHD->count(); ++index)
            texts << w->cmbHD->itemText(index);
        return texts;
    }

    // findText() gives -1 for a text that is not listed, and setCurrentIndex(-1) then clears the
    // selection without any error. A misspelt entry therefore shows up only in a later check.
    void select(const QString& entry) { w->cmbHD->setCurrentIndex(w->cmbHD->findText(entry)); }

    // The games of a device as the stand-in lists them.
    QString toc(const QString& device) const {
        return b.sim.run({QStringLiteral("hdl_toc"), device}).output;
    }

    // Commands other than the list's "query".
    QStringList work() const {
        // Lets a test claim that nothing was run although Refresh came first: after a Refresh and
        // a declined format, commands holds "query" and this list is empty.
        QStringList found;
        for (const QString& command : b.commands)
            if (command != QLatin1String("query"))
                found << command;
        return found;
    }

    DeviceBench b;
    // Borrowed from the program inside b, so it must not be deleted here or used once the bench is
    // gone.
    frmSettings* w = nullptr;
    // Kept as a flag because a failing QVERIFY only returns from the function it stands in. Inside
    // the constructor the test itself would carry on, so each test checks the flag first.
    bool demoReady = false;
};

} // namespace

// Every test that needs the program builds its own ToolsBench, so disks, dialogs and recorded
// commands do not carry over and the tests do not depend on their order.
class TestDriveTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    // The rows pin down the rule: "playstation" in any case offers the tools, otherwise "Unknown"
    // in exactly this case withholds them, and any other text offers them. That last part is what
    // lets a bare console address through.
    void tocToolsOffered_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("offered");
        QTest::newRow("PS2 disk") << Hdd1 << true;
        QTest::newRow("unformatted disk") << Hdd3Unformatted << false;
        QTest::newRow("console address") << Console << true;
        QTest::newRow("Unknown in another case is no marker") << "hdd4: unknown" << true;
        QTest::newRow("playstation in any case wins") << "hdd4: Unknown PLAYSTATION" << true;
    }
    void tocToolsOffered() {
        QFETCH(QString, entry);
        QFETCH(bool, offered);
        // This answer alone does not decide about restoring: diskInUseIsShownAndNotWritten has an
        // entry with "Playstation2" in it whose restore button must still be off.
        QCOMPARE(TocToolsOffered(entry), offered);
    }

    // Quotes appear only where the path needs them. With a blank in it, /tmp/my toc.bak would
    // otherwise reach the tool as two arguments.
    void commandLines_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<QString>("restore");
        QTest::newRow("plain path") << "/tmp/hdltoc.bak"
                                    << "backup_toc hdd1: /tmp/hdltoc.bak"
                                    << "restore_toc hdd1: /tmp/hdltoc.bak";
        QTest::newRow("path with a blank") << "/tmp/my toc.bak"
                                           << "backup_toc hdd1: \"/tmp/my toc.bak\""
                                           << "restore_toc hdd1: \"/tmp/my toc.bak\"";
    }
    void commandLines() {
        QFETCH(QString, file);
        QFETCH(QString, backup);
        QFETCH(QString, restore);
        QCOMPARE(BackupTocArguments(QStringLiteral("hdd1:"), file), backup);
        QCOMPARE(RestoreTocArguments(QStringLiteral("hdd1:"), file), restore);
        // Two digits show that the device name is passed on whole and not cut to the length of
        // "hdd1:".
        QCOMPARE(FormatArguments(QStringLiteral("hdd12:")), QStringLiteral("initialize hdd12:"));
    }

    void unusedPathBesideStaysInTheFolder() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("my toc.bak"));
        // The target has to exist beforehand, so that the ReplaceFile() call below shows it can
        // overwrite a file and not merely create one.
        WriteFileBytes(target, "old");
        const QString first = UnusedPathBeside(target);
        // The new name must share the target's folder: a move within one folder is a plain rename,
        // while one between file systems would need a copy that can stop halfway.
        QCOMPARE(QFileInfo(first).absolutePath(), QFileInfo(target).absolutePath());
        QVERIFY(QFileInfo(first).fileName().startsWith(QLatin1String(".my toc.bak.")));
        // Only a name is handed out and no file is created, so the caller has to write it before
        // ReplaceFile() has anything to move.
        QVERIFY(!QFileInfo::exists(first));
        // The random part never needs quoting of its own.
        QCOMPARE(SplitCommandLine(QuoteArg(first)), QStringList{first});
        WriteFileBytes(first, "new");
        // ReplaceFile() returns the error text, so an empty string means success.
        QCOMPARE(ReplaceFile(first, target), QString());
        QCOMPARE(ReadFileBytes(target), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(!ReplaceFile(first, target).isEmpty()); // nothing left to move
    }

    void listsEveryDiskAndTheConsole() {
        ToolsBench t;
        QVERIFY2(t.demoReady, qPrintable(t.b.sim.lastError()));
        // Nothing is listed before Refresh, so nothing can be run.
        QCOMPARE(t.w->cmbHD->count(), 0);
        QVERIFY(!t.w->cmdFormat->isEnabled());
        QVERIFY(!t.w->cmdBackupTOC->isEnabled());
        QVERIFY(!t.w->cmdRestoreTOC->isEnabled());

        t.w->cmdRefresh->click();
        QCOMPARE(t.b.commands, QStringList{QStringLiteral("query")});
        QCOMPARE(t.entries(), (QStringList{Hdd1, Hdd2, Hdd3Unformatted, Console}));
        QCOMPARE(t.w->cmbHD->currentIndex(), 0);
        // The flag has to be cleared once the list is read. While it is set, the dispatch does not
        // parse output as it arrives, which would also affect later commands that are not queue
        // jobs.
        QVERIFY(!t.b.state.blnQueryingAllDrives);
        QVERIFY(t.w->cmdFormat->isEnabled());
        QVERIFY(t.w->cmdBackupTOC->isEnabled());

        // The table-of-contents tools follow the selected entry.
        t.select(Hdd3Unformatted);
        // An unformatted disk has no table of contents to save or put back, yet formatting must
        // stay possible, as that is how it gets one.
        QVERIFY(!t.w->cmdBackupTOC->isEnabled());
        QVERIFY(!t.w->cmdRestoreTOC->isEnabled());
        QVERIFY(t.w->cmdFormat->isEnabled());
        t.select(Console);
        QVERIFY(t.w->cmdBackupTOC->isEnabled());
        QVERIFY(t.w->cmdRestoreTOC->isEnabled());

        // Refresh starts the list afresh.
        t.w->cmdRefresh->click();
        // Adding to the old entries instead of replacing them would give 8 here.
        QCOMPARE(t.entries().size(), 4);
        QVERIFY(t.b.dialogs.shown().isEmpty());

        // Without an address and without disks there is nothing to work on.
        QVERIFY(t.b.sim.removeDevice(QStringLiteral("hdd1:")));
        QVERIFY(t.b.sim.removeDevice(QStringLiteral("hdd2:")));
        QVERIFY(t.b.sim.removeDevice(QStringLiteral("hdd3:")));
        // The address has to go as well as the disks, or the list would still hold the console as
        // its one entry.
        t.b.window.txtIP->clear();
        t.w->cmdRefresh->click();
        QCOMPARE(t.w->cmbHD->count(), 0);
        // The buttons were enabled by the previous list, so an empty list has to switch them off
        // again and not just leave them alone.
        QVERIFY(!t.w->cmdFormat->isEnabled());
        QVERIFY(!t.w->cmdBackupTOC->isEnabled());
        QVERIFY(!t.w->cmdRestoreTOC->isEnabled());
    }

    void formatsTheSelectedDisk() {
        ToolsBench t;
        QVERIFY2(t.demoReady, qPrintable(t.b.sim.lastError()));
        t.w->cmdRefresh->click();
        t.select(Hdd3Unformatted);
        // Shows that the table is unreadable beforehand, so that the "total " found at the end can
        // only come from the format.
        QVERIFY(t.toc(QStringLiteral("hdd3:")).contains(QLatin1String("APA partition is broken")));

        // The answer is queued before the click because click() returns only after the handler has
        // run, question included. The same goes for every answerMessage() and answerText() in
        // these tests.
        t.b.dialogs.answerMessage(MessageAnswer::Yes);
        t.w->cmdFormat->click();

        const FakeDialogs::Shown* asked = t.b.dialogs.lastMessage();
        QVERIFY(asked);
        // The question names the entry as it stood when asked, still "Unknown Format". The balloon
        // further down carries the text from after the list was read again.
        QCOMPARE(asked->text, QStringLiteral("ARE YOU SURE YOU WANT TO FORMAT THIS HARD DRIVE?\r\n"
                                             "\r\n"
                                             "hdd3:  [74.5 GB] - Unknown Format\r\n"
                                             "\r\n"
                                             "ALL EXISTING DATA ON THIS DRIVE WILL BE LOST"));
        QCOMPARE(asked->title, QStringLiteral("ARE YOU 100% SURE?"));
        QCOMPARE(asked->icon, MessageIcon::Critical);
        QCOMPARE(asked->buttons, MessageButtons::YesNo);
        QCOMPARE(t.b.dialogs.shown().size(), 1); // no failure reported

        QCOMPARE(t.b.commandsWith(QStringLiteral("initialize")),
                 QStringList{QStringLiteral("initialize hdd3:")});
        QCOMPARE(t.b.commands.last(), QStringLiteral("query")); // the list is read again
        QCOMPARE(t.entries(), (QStringList{Hdd1, Hdd2, Hdd3Formatted, Console}));
        // Index 2 is hdd3 again. A plain Refresh selects entry 0, so the formatted disk has to be
        // selected anew after the list is rebuilt.
        QCOMPARE(t.w->cmbHD->currentIndex(), 2);
        QVERIFY(t.w->cmdBackupTOC->isEnabled());
        QVERIFY(!t.b.program->guiLock().isLocked());
        // Without this check the loop below would pass even if no cursor shape had been recorded
        // at all.
        QVERIFY(!t.b.busyShapes.isEmpty());
        for (Qt::CursorShape shape : std::as_const(t.b.busyShapes))
            QCOMPARE(shape, Qt::WaitCursor);
        // Qt keeps override cursors on a stack, so none is left only if each one set was also
        // restored.
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(t.b.tray.balloons.size(), 1);
        QCOMPARE(t.b.tray.balloons.first().second,
                 QStringLiteral("hdd3:  [74.5 GB] - Playstation2 Formatted has been formatted "
                                "for HDLoader"));
        QVERIFY(t.toc(QStringLiteral("hdd3:")).contains(QLatin1String("total ")));
        // The other disks keep their games.
        QVERIFY(t.toc(QStringLiteral("hdd1:")).contains(QLatin1String("Pixel Racer")));
    }

    void formatRefusedOrDeclinedRunsNothing_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("asks");
        // click() does nothing on a disabled button, so the one message expected below also shows
        // that Format stays enabled for the console and that its handler does the refusing.
        QTest::newRow("console entry") << Console << false;
        QTest::newRow("confirmation answered No") << Hdd3Unformatted << true;
    }
    void formatRefusedOrDeclinedRunsNothing() {
        QFETCH(QString, entry);
        QFETCH(bool, asks);
        ToolsBench t;
        QVERIFY2(t.demoReady, qPrintable(t.b.sim.lastError()));
        t.w->cmdRefresh->click();
        t.select(entry);
        t.b.dialogs.answerMessage(MessageAnswer::No);
        t.w->cmdFormat->click();
        QCOMPARE(t.work(), QStringList());
        QCOMPARE(t.b.dialogs.shown().size(), 1);
        const FakeDialogs::Shown* shown = t.b.dialogs.lastMessage();
        // One comparison serves both rows: a Yes/No box must appear exactly where a question is
        // expected, and the console must get a plain message instead.
        QCOMPARE(shown->buttons == MessageButtons::YesNo, asks);
        if (!asks) {
            QCOMPARE(shown->text, ConsoleFormatRefusedMessage(Console));
            QCOMPARE(shown->icon, MessageIcon::Exclamation);
        }
        QVERIFY(t.b.tray.balloons.isEmpty());
        QCOMPARE(t.entries().size(), 4);
    }

    // A disk the computer uses is shown as such in both disk lists, and is never written: the
    // bridge's refusal is what the user reads.
    void diskInUseIsShownAndNotWritten() {
        ToolsBench t;
        QVERIFY2(t.demoReady, qPrintable(t.b.sim.lastError()));
        // The disk is added before either list is read, since both lists are filled only by the
        // clicks below.
        QCOMPARE(t.b.sim.run({"sim_add_disk", "hdd4:", "1024", "formatted", "mounted", "at", "/"})
                     .exitCode,
                 0);
        const QString inUse = QStringLiteral("hdd4:  [1.0 GB] - in use by this computer");
        t.b.window.optLocal->click();
        QStringList local;
        for (int index = 0; index < t.b.window.cmbHD->count(); ++index)
            local << t.b.window.cmbHD->itemText(index);
        QVERIFY2(local.contains(inUse), qPrintable(local.join(u'|')));

        t.w->cmdRefresh->click();
        // The two lists word the same disk differently: this one keeps the format status before
        // the note about its use, while the main window's list shows the note alone.
        const QString entry =
            QStringLiteral("hdd4:  [1.0 GB] - Playstation2 Formatted - in use by this computer");
        QVERIFY2(t.entries().contains(entry), qPrintable(t.entries().join(u'|')));
        t.select(entry);
        // Reading it is offered, writing it is not.
        QVERIFY(t.w->cmdBackupTOC->isEnabled());
        // The text contains "Playstation2", so the rule in TocToolsOffered() would allow a
        // restore. Being in use has to be checked on top of it.
        QVERIFY(!t.w->cmdRestoreTOC->isEnabled());
        QVERIFY(!t.w->cmdFormat->isEnabled());
        t.select(Hdd2);
        QVERIFY(t.w->cmdFormat->isEnabled() && t.w->cmdRestoreTOC->isEnabled());
        // Should a click reach it all the same, the tool's refusal is what the user reads.
        t.select(entry);
        // click() on a disabled button has no effect in Qt, so the button is forced on to reach
        // the handler.
        t.w->cmdFormat->setEnabled(true);
        t.b.dialogs.clear();
        t.b.dialogs.answerMessage(MessageAnswer::Yes);
        t.w->cmdFormat->click();
        // The command does go out; it is the tool that refuses to write, not the program.
        QCOMPARE(t.b.commandsWith(QStringLiteral("initialize")),
                 QStringList{QStringLiteral("initialize hdd4:")});
        const FakeDialogs::Shown* shown = t.b.dialogs.lastMessage();
        QVERIFY(shown);
        QVERIFY2(
            shown->text.startsWith(QStringLiteral("hdd4: could not be formatted.")) &&
                shown->text.contains(QStringLiteral("hdl_dump: hdd4: (") + t.b.sim.statePath()) &&
                shown->text.endsWith(
                    QStringLiteral(") is in use by this computer (mounted at /); it is not "
                                   "written to.")),
            qPrintable(shown->text));
        QVERIFY(t.b.tray.balloons.isEmpty());
    }

    void formatFailureIsShown() {
        ToolsBench t;
        QVERIFY2(t.demoReady, qPrintable(t.b.sim.lastError()));
        t.w->cmdRefresh->click();
        t.select(Hdd3Unformatted);
        QVERIFY(t.b.sim.removeDevice(QStringLiteral("hdd3:"))); // the disk went away meanwhile
        t.b.dialogs.answerMessage(MessageAnswer::Yes);
        t.w->cmdFormat->click();
        QCOMPARE(t.b.commandsWith(QStringLiteral("initialize")),
                 QStringList{QStringLiteral("initialize hdd3:")});
        // The tool's own account of the failure, as it prints it for this command.
        const QString printed =
            t.b.sim.run({QStringLiteral("initialize"), QStringLiteral("hdd3:")}).output.trimmed();
        // If the tool printed nothing, the comparison below would accept a message that stops
        // after "reported:".
        QVERIFY(!printed.isEmpty());
        const FakeDialogs::Shown* shown = t.b.dialogs.lastMessage();
        QVERIFY(shown);
        QCOMPARE(shown->text, QStringLiteral("hdd3: could not be formatted. ") + ToolFileName() +
                                  QStringLiteral(" reported:\r\n\r\n") + printed);
        QCOMPARE(shown->icon, MessageIcon::Exclamation);
        QVERIFY(t.b.tray.balloons.isEmpty());
        // The list is read again after a failure too, so the vanished disk no longer appears and
        // cannot be chosen a second time.
        QCOMPARE(t.entries(), (QStringList{Hdd1, Hdd2, Console}));
    }

    void backupRenameRestore_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("local disk") << Hdd1 << "hdd1:"
                                    << "Pixel Racer"
                                    << "hdltoc.bak";
        QTest::newRow("console, file name with a blank") << Console << "127.0.0.2"
                                                         << "Tiny Tanks"
                                                         << "console toc.bak";
    }
    // The game is renamed between backup and restore, because a restore that did nothing would
    // otherwise pass. Only a real one brings the old name back.
    void backupRenameRestore() {
        QFETCH(QString, entry);
        QFETCH(QString, device);
        QFETCH(QString, game);
        QFETCH(QString, fileName);
        ToolsBench t;
        QVERIFY2(t.demoReady, qPrintable(t.b.sim.lastError()));
        t.w->cmdRefresh->click();
        t.select(entry);

        const QString file = t.b.sim.filePath(fileName);
        t.b.dialogs.answerText(file);
        t.w->cmdBackupTOC->click();
        QCOMPARE(t.b.dialogs.shown().size(), 1);
        const FileDialogRequest request = t.b.dialogs.shown().first().request;
        QCOMPARE(t.b.dialogs.shown().first().kind, QStringLiteral("save"));
        QCOMPARE(request.filter, QStringLiteral("HDLoader TOC File (*.bak)|*.bak|"));
        QCOMPARE(request.fileName, QStringLiteral("hdltoc.bak"));
        QCOMPARE(request.initialDir, AppDir());
        QVERIFY(request.confirmOverwrite);
        QVERIFY(FileExists(file));
        // Nothing is left beside the backup.
        QCOMPARE(QDir(QFileInfo(file).absolutePath())
                     .entryList(QDir::Files | QDir::Hidden)
                     .filter(QStringLiteral(".part")),
                 QStringList());
        const QStringList backups = t.b.commandsWith(QStringLiteral("backup_toc"));
        QCOMPARE(backups.size(), 1);
        // Only the start is compared, which leaves room for a file other than the picked one, such
        // as a name from UnusedPathBeside() moved into place later. The restore command is
        // compared whole, as it reads the picked file itself.
        QVERIFY(backups.first().startsWith(QStringLiteral("backup_toc ") + device + u' '));
        QCOMPARE(t.b.tray.balloons.size(), 1);
        QCOMPARE(t.b.tray.balloons.last().second, TocBackedUpBalloonText(device, file));
        // Refresh and backup together ping the console exactly once.
        if (entry == Console)
            QCOMPARE(t.b.pinger.pinged, QStringList{Console});

        const QString renamed = QStringLiteral("Renamed Game");
        QCOMPARE(t.b.sim.run({QStringLiteral("modify"), device, game, renamed}).exitCode, 0);
        QVERIFY(t.toc(device).contains(renamed));

        // Drops the save dialog, so that the count and positions below cover the restore alone:
        // the question at 0, the file dialog at 1.
        t.b.dialogs.clear();
        t.b.dialogs.answerMessage(MessageAnswer::Yes);
        t.b.dialogs.answerText(file);
        t.w->cmdRestoreTOC->click();
        QCOMPARE(t.b.dialogs.shown().size(), 2);
        QCOMPARE(t.b.dialogs.shown().at(0).text,
                 QStringLiteral("Are you sure you want to do this?"));
        QCOMPARE(t.b.dialogs.shown().at(0).icon, MessageIcon::Exclamation);
        QCOMPARE(t.b.dialogs.shown().at(1).kind, QStringLiteral("open"));
        QCOMPARE(t.b.dialogs.shown().at(1).request.filter,
                 QStringLiteral("HDLoader TOC File (*.bak)|*.bak|All Files (*.*)|*.*|"));
        QVERIFY(t.b.dialogs.shown().at(1).request.mustExist);
        QCOMPARE(t.b.commandsWith(QStringLiteral("restore_toc")),
                 QStringList{RestoreTocArguments(device, file)});
        QVERIFY(t.toc(device).contains(game));
        // Both names are checked, since finding the old one alone would not show that the renamed
        // entry is gone.
        QVERIFY(!t.toc(device).contains(renamed));
        QCOMPARE(t.b.tray.balloons.last().second, TocRestoredBalloonText(device, file));
        QVERIFY(!t.b.program->guiLock().isLocked());
    }

    void failedBackupKeepsTheOldFile_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("breakIt");
        QTest::newRow("disk gone") << Hdd2 << "disk";
        QTest::newRow("console switched off") << Console << "console";
    }
    void failedBackupKeepsTheOldFile() {
        QFETCH(QString, entry);
        QFETCH(QString, breakIt);
        ToolsBench t;
        QVERIFY2(t.demoReady, qPrintable(t.b.sim.lastError()));
        t.w->cmdRefresh->click();
        t.select(entry);
        // The device disappears only after Refresh, so it can still be selected. For the console
        // the pinger goes on answering, so the backup gets past the ping and fails in the tool
        // itself.
        if (breakIt == QLatin1String("disk"))
            QVERIFY(t.b.sim.removeDevice(QStringLiteral("hdd2:")));
        else
            QVERIFY(t.b.sim.console(Console, false));

        const QString file = t.b.sim.filePath(QStringLiteral("hdltoc.bak"));
        WriteFileBytes(file, "the backup made last week");
        t.b.dialogs.answerText(file);
        t.w->cmdBackupTOC->click();

        // The tool really was started, so the old file survived a failed run and not merely a
        // refusal beforehand.
        QCOMPARE(t.b.commandsWith(QStringLiteral("backup_toc")).size(), 1);
        QCOMPARE(ReadFileBytes(file), QByteArray("the backup made last week"));
        QCOMPARE(QDir(QFileInfo(file).absolutePath())
                     .entryList(QDir::Files | QDir::Hidden)
                     .filter(QStringLiteral(".part")),
                 QStringList());
        const FakeDialogs::Shown* shown = t.b.dialogs.lastMessage();
        QVERIFY(shown);
        QVERIFY2(shown->text.contains(QLatin1String("could not be backed up")) &&
                     shown->text.endsWith(QStringLiteral("Your existing backup ") + file +
                                          QStringLiteral(" has been kept unchanged.")),
                 qPrintable(shown->text));
        QVERIFY(t.b.tray.balloons.isEmpty());
        // The lock has to be released on the failure path as well, or the window would stay
        // blocked after the message.
        QVERIFY(!t.b.program->guiLock().isLocked());
    }

    void restoreFailureIsShown() {
        ToolsBench t;
        QVERIFY2(t.demoReady, qPrintable(t.b.sim.lastError()));
        t.w->cmdRefresh->click();
        t.select(Hdd1);
        const QString file = t.b.sim.filePath(QStringLiteral("notes.bak"));
        WriteFileBytes(file, "shopping list\n");
        t.b.dialogs.answerMessage(MessageAnswer::Yes);
        t.b.dialogs.answerText(file);
        t.w->cmdRestoreTOC->click();
        // The program does not judge the file's contents itself: the command is run, and the
        // failure is found from its result.
        QCOMPARE(t.b.commandsWith(QStringLiteral("restore_toc")).size(), 1);
        const FakeDialogs::Shown* shown = t.b.dialogs.lastMessage();
        QVERIFY(shown);
        // The expected failure text ends in the word "Success", so that word must not be taken as
        // a sign that the restore worked.
        QVERIFY2(
            shown->text.startsWith(QStringLiteral("The table of contents of hdd1: could not be "
                                                  "restored from ") +
                                   file) &&
                shown->text.endsWith(QStringLiteral("00000000 (0): Success")),
            qPrintable(shown->text));
        QVERIFY(t.b.tray.balloons.isEmpty());
    }

    // An empty file stands for a cancelled file dialog, and an empty message means that no message
    // box may appear. Other messages are only the beginning of the expected text.
    void tocToolsRunNothingWhenStopped_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("answer"); // to "Are you sure", when asked
        QTest::addColumn<QString>("message");
        QTest::newRow("restore declined opens no dialog")
            << "restore" << Hdd1 << Console << "/tmp/x.bak" << int(MessageAnswer::No)
            << "Are you sure you want to do this?";
        QTest::newRow("backup dialog cancelled")
            << "backup" << Hdd1 << Console << "" << int(MessageAnswer::Yes) << "";
        QTest::newRow("backup to a path with a double quote")
            << "backup" << Hdd1 << Console << "/tmp/a\"b.bak" << int(MessageAnswer::Yes)
            << "The file name \"/tmp/a\"b.bak\" contains a double quote";
        QTest::newRow("restore from a path with a double quote")
            << "restore" << Hdd1 << Console << "/tmp/a\"b.bak" << int(MessageAnswer::Yes)
            << "The file name \"/tmp/a\"b.bak\" contains a double quote";
        QTest::newRow("console not answering")
            << "backup"
            << "127.0.0.9"
            << "127.0.0.9"
            << "/tmp/x.bak" << int(MessageAnswer::Yes)
            << "A PS2 console could not be found at IP address: 127.0.0.9\r\n";
        QTest::newRow("address with a blank is never pinged")
            << "restore"
            << "127.0.0.2 "
            << "127.0.0.2 "
            << "/tmp/x.bak" << int(MessageAnswer::Yes) << "The IP address \"127.0.0.2 \" contains";
    }
    void tocToolsRunNothingWhenStopped() {
        QFETCH(QString, button);
        QFETCH(QString, entry);
        QFETCH(QString, address);
        QFETCH(QString, file);
        QFETCH(int, answer);
        QFETCH(QString, message);
        ToolsBench t;
        QVERIFY2(t.demoReady, qPrintable(t.b.sim.lastError()));
        // Replaces the bench's address before Refresh, so that the console entry in the list is
        // the one the row selects.
        t.b.window.txtIP->setText(address);
        t.w->cmdRefresh->click();
        t.select(entry);
        QCOMPARE(t.w->cmbHD->currentText(), entry);
        // Only restoring asks first; for a backup the queued answer would belong to no question.
        if (button == QLatin1String("restore"))
            t.b.dialogs.answerMessage(static_cast<MessageAnswer>(answer));
        // A cancelled dialog is an optional without a value, which is not the same as a chosen
        // name that is empty.
        t.b.dialogs.answerText(file.isEmpty() ? std::optional<QString>() : file);
        (button == QLatin1String("backup") ? t.w->cmdBackupTOC : t.w->cmdRestoreTOC)->click();

        QCOMPARE(t.work(), QStringList());
        QVERIFY(t.b.tray.balloons.isEmpty());
        const FakeDialogs::Shown* shown = t.b.dialogs.lastMessage();
        if (message.isEmpty()) {
            // The save dialog did open in this row, but lastMessage() looks at message boxes only
            // and so returns null.
            QVERIFY(!shown);
            return;
        }
        QVERIFY(shown);
        QVERIFY2(shown->text.startsWith(message), qPrintable(shown->text));
        // The question being the last dialog recorded proves that no file dialog followed the No.
        if (answer == int(MessageAnswer::No))
            QVERIFY(t.b.dialogs.shown().last().kind == QLatin1String("message"));
        if (address.contains(u' '))
            QCOMPARE(t.b.pinger.pinged, QStringList());
    }

    // With no address typed the list holds disks only, and its last disk is a disk like the
    // others: named by its device name and never pinged as an address.
    void lastDiskWithoutConsoleIsADisk() {
        ToolsBench t;
        QVERIFY2(t.demoReady, qPrintable(t.b.sim.lastError()));
        QVERIFY(t.b.sim.removeDevice(QStringLiteral("hdd3:")));
        t.b.window.txtIP->clear();
        t.w->cmdRefresh->click();
        // There is no console entry here, so code that took the last position for the console
        // would treat hdd2 as an address.
        QCOMPARE(t.entries(), (QStringList{Hdd1, Hdd2}));
        t.select(Hdd2);
        const QString file = t.b.sim.filePath(QStringLiteral("hdltoc.bak"));
        t.b.dialogs.answerText(file);
        t.w->cmdBackupTOC->click();
        QCOMPARE(t.b.pinger.pinged, QStringList());
        QCOMPARE(t.b.commandsWith(QStringLiteral("backup_toc")).size(), 1);
        QVERIFY(t.b.commandsWith(QStringLiteral("backup_toc"))
                    .first()
                    .startsWith(QLatin1String("backup_toc hdd2: ")));
        QVERIFY(FileExists(file));

        t.b.dialogs.answerMessage(MessageAnswer::No);
        t.w->cmdFormat->click();
        // The confirmation title shows that hdd2 is handled as a disk, because a console entry
        // would have been refused without a question. The No keeps the disk as it is.
        QCOMPARE(t.b.dialogs.lastMessage()->title, QStringLiteral("ARE YOU 100% SURE?"));
    }

    void toolMissing() {
        ToolsBench t;
        QVERIFY2(t.demoReady, qPrintable(t.b.sim.lastError()));
        t.w->cmdRefresh->click();
        // The tool goes away only after Refresh has selected the first disk, because all four
        // buttons must be enabled for their clicks to count.
        t.b.sim.removeTool();
        for (QPushButton* button :
             {t.w->cmdRefresh, t.w->cmdFormat, t.w->cmdBackupTOC, t.w->cmdRestoreTOC}) {
            t.b.dialogs.clear();
            button->click();
            // An exact match means that the missing tool is noticed before any confirmation is
            // asked, and clearing the dialogs for each button keeps one message from standing in
            // for another.
            QCOMPARE(t.b.dialogs.messageTexts(), QStringList{ToolDispatch::ToolMissingText()});
        }
        QCOMPARE(t.work(), QStringList());
        QVERIFY(t.b.sim.restoreTool());
    }
};

QTEST_MAIN(TestDriveTools)
#include "tst_drivetools.moc"
