// The table-of-contents safety net: the backup made before every change of a disk, the kept
// backups and their trimming, the check of the disks a run wrote, and the Tools tab's "Earlier
// tables…", "Check disk" and time of the last backup, on the stand-in's demo set.
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "devices/DriveToolTexts.h"
#include "devices/TocBackups.h"
#include "devices/gui/DriveTools.h"
#include "devices/gui/TocSafetyNet.h"
#include "devices/gui/frmEarlierTables.h"
#include "jobs/JobQueue.h"
#include "operations/gui/GameOperations.h"
#include "operations/gui/RenameHandler.h"
#include "platform/Waits.h"
#include "support/DemoQueueBench.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTreeWidget>

namespace {

// These must match the entries of the Tools tab's disk box letter for letter, because
// selectOnTools() looks them up by their whole text.
const QString Hdd1 = QStringLiteral("hdd1:  [40.0 GB] - Playstation2 Formatted");
const QString Hdd2 = QStringLiteral("hdd2:  [80.0 GB] - Playstation2 Formatted");
const QString Pixel = QStringLiteral("Pixel Racer");

// A failed QVERIFY leaves just this helper, and the calling test runs on with its failure
// recorded. The file is closed when the function returns, so callers can read it at once.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The demo set in local mode on hdd1:, the state folder (and with it the backups) in a
// temporary folder of its own.
struct SafetyBench : DemoQueueBench {
    // The base class builds the program and its window first. The state folder is redirected
    // before the clicks that attach hdd1:, and the messages raised by then are dropped, so tests
    // count theirs from zero.
    SafetyBench() : oldState(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
        window.optLocal->click();
        window.cmdAttach->click();
        dialogs.clear();
        tools = program->settingsWindow().window();
    }
    // The destructor body runs before the members are destroyed, so the variable points elsewhere
    // again before the temporary folder is removed.
    ~SafetyBench() { qputenv("XDG_STATE_HOME", oldState); }

    QString folderOf(const QString& device) { return program->safetyNet().backupFolder(device); }
    // Reads the folder anew at each call, so a list fetched earlier doesn't change when more
    // backups are made.
    QList<TocBackup> kept(const QString& device) { return ListTocBackups(folderOf(device)); }

    QStringList gameNames() const {
        QStringList names;
        for (int i = 0; i < window.lstHD->topLevelItemCount(); ++i)
            names << window.lstHD->topLevelItem(i)->text(0);
        return names;
    }
    // Sets both the current item and the selection. A name that isn't in the list leaves nothing
    // selected, so a later command would have no game to work on.
    void choose(const QString& name) {
        QTreeWidget& list = *window.lstHD;
        list.clearSelection();
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            if (list.topLevelItem(i)->text(0) == name) {
                list.setCurrentItem(list.topLevelItem(i));
                list.topLevelItem(i)->setSelected(true);
            }
    }
    // The Yes has to be queued before the trigger, because the confirmation is asked and answered
    // while the trigger runs.
    void deleteNow(const QString& name) {
        choose(name);
        dialogs.answerMessage(MessageAnswer::Yes);
        window.mnuDeleteNow->trigger();
    }
    // Refreshes first, so that the box shows the disks as they are now. An entry that isn't found
    // gives index -1, which leaves no disk chosen.
    void selectOnTools(const QString& entry) {
        tools->cmdRefresh->click();
        tools->cmbHD->setCurrentIndex(tools->cmbHD->findText(entry));
    }

    // Filled in before the constructor body changes the variable; the destructor needs this old
    // value.
    QByteArray oldState;
    QTemporaryDir stateHome;
    frmSettings* tools = nullptr;
};

} // namespace

class TestTocSafety : public QObject {
    Q_OBJECT
private slots:
    // Set once before the first test, this applies to every bench built later; without it the runs
    // would go through their waits at full length.
    void initTestCase() { SetWaitScale(0.01); }

    void identityFolderName_data() {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("folder");
        QTest::newRow("serial number") << "WD-WCC4N1234567"
                                       << "WD-WCC4N1234567";
        // The slashes must be escaped, or one identity would turn into a chain of nested folders.
        QTest::newRow("image path") << "/home/u/ps2 disk.img"
                                    << "%2Fhome%2Fu%2Fps2%20disk.img";
        QTest::newRow("console address") << "192.168.0.10"
                                         << "192.168.0.10";
        // Dots are left alone in an address, but a bare ".." would lead out of the backup root, so
        // here they are escaped.
        QTest::newRow("parent folder") << ".."
                                       << "%2E%2E";
        // Escaping the percent sign keeps two identities apart: "a/b" becomes a%2Fb, while a text
        // that already reads "a%2Fb" becomes a%252Fb.
        QTest::newRow("percent sign kept apart") << "a%2Fb"
                                                 << "a%252Fb";
        // The escapes are made from the UTF-8 bytes, so the one letter é gives the two escapes C3
        // and A9.
        QTest::newRow("letters beyond ASCII") << "Disk\u00e9"
                                              << "Disk%C3%A9";
    }
    void identityFolderName() {
        QFETCH(QString, identity);
        QFETCH(QString, folder);
        QCOMPARE(IdentityFolderName(identity), folder);
    }

    void identityFromAnswer_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("identity");
        // The identity is what follows the tab after the device name, without the line end.
        QTest::newRow("stand-in") << "hdd1:\tKSIM0123\r\n"
                                  << "KSIM0123";
        QTest::newRow("bridge, blank in the path") << "hdd0:\t/home/u/ps2 disk.img\n"
                                                   << "/home/u/ps2 disk.img";
        // The brackets do hold a serial number, but no tab follows the device, so a disk that
        // isn't connected gets no identity.
        QTest::newRow("not connected") << "hdd1: (WD-1234) is not connected\n"
                                       << "";
        // The usage text contains a tab as well, so a tab alone must not be enough, or "backup_toc
        // device file" would pass for a disk.
        QTest::newRow("a tool without the verb")
            << "hdl_dump-0.9.2 by The W1zard 0f 0z\n\nUsage:\tbackup_toc device file\n"
            << "";
        QTest::newRow("nothing") << ""
                                 << "";
    }
    void identityFromAnswer() {
        QFETCH(QString, answer);
        QFETCH(QString, identity);
        QCOMPARE(IdentityFromAnswer(answer), identity);
    }

    // diag as the real tool answers: one empty line on a sound disk, one line per problem then
    // an empty line, or a line saying why it could not look.
    void diagOutput_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("failure");
        const int sound = int(DiagReport::Outcome::Sound);
        const int failed = int(DiagReport::Outcome::Failed);
        QTest::newRow("sound, LF") << "\n" << 0 << sound << QStringList{} << "";
        QTest::newRow("sound, CR LF") << "\r\n" << 0 << sound << QStringList{} << "";
        // The exit status is 0 although problems were found, so the outcome has to come from the
        // lines. The empty line at the end is not one of them.
        QTest::newRow("two problems")
            << "00040000: start not multiple to size 00080000;\n"
               "00040000: previous is 00000000, not 00012300;\n\n"
            << 0 << int(DiagReport::Outcome::Problems)
            << QStringList{"00040000: start not multiple to size 00080000;",
                           "00040000: previous is 00000000, not 00012300;"}
            << "";
        // With a status other than 0 the text becomes the reason for the failure, and the list of
        // problems stays empty.
        QTest::newRow("not a PS2 disk")
            << "/dev/sdb: not a PlayStation 2 HDD.\n"
            << 101 << failed << QStringList{} << "/dev/sdb: not a PlayStation 2 HDD.";
        QTest::newRow("checksum broken")
            << "d.img: APA partition is broken; aborting.\n"
            << 107 << failed << QStringList{} << "d.img: APA partition is broken; aborting.";
        QTest::newRow("console not there")
            << "0000006f (111): Connection refused\n"
            << 1 << failed << QStringList{} << "0000006f (111): Connection refused";
        // An empty line stands for a sound disk only together with status 0. Here nothing else was
        // said, so the reason is made from the status.
        QTest::newRow("an empty line, but a failed run")
            << "\n"
            << 1 << failed << QStringList{} << "hdl_dump ended with exit status 1";
        // Status 0 without even the empty line must not count as sound, because nothing shows that
        // the disk was looked at.
        QTest::newRow("said nothing at all")
            << "" << 0 << failed << QStringList{} << "the tool gave no answer";
    }
    void diagOutput() {
        QFETCH(QString, output);
        QFETCH(int, status);
        QFETCH(int, outcome);
        QFETCH(QStringList, lines);
        QFETCH(QString, failure);
        // The finished run is put together from the row's text and status, so no tool is started.
        const DiagReport report = ReadDiagOutput(ToolRun{output, RunEnd::exited(status)});
        QCOMPARE(int(report.outcome), outcome);
        QCOMPARE(report.lines, lines);
        QCOMPARE(report.failure, failure);
    }

    // A disk's folder: the backups newest first with the games of the list beside each; other
    // files are no backups; beyond the newest 20 the oldest go first.
    void keptBackupsAndTheirTrimming() {
        QTemporaryDir dir;
        const QDateTime start(QDate(2026, 12, 1), QTime(8, 0), QTimeZone::utc());
        // Makes 23 files one minute apart, from 08:00 to 08:22, so their age follows from the
        // names and not from when they were written.
        for (int i = 0; i < 23; ++i)
            WriteFile(dir.filePath(TocBackupStem(start.addSecs(i * 60)) + ".bak"), "table");
        // The list has the same stem as the newest backup, and that is what ties the two together.
        WriteFile(dir.filePath(TocBackupStem(start.addSecs(22 * 60)) + ".txt"),
                  "type     size flags           dma startup      name\n"
                  "DVD    5234KB               0 *u4 SLUS_200.62  My Game\n"
                  "total 1024MB, used 256MB, available 768MB\n");
        // This name isn't built from a time, so the file must neither be listed nor ever be
        // offered for removal.
        WriteFile(dir.filePath("hdltoc.bak"), "a backup the user named");
        const QList<TocBackup> kept = ListTocBackups(dir.path());
        QCOMPARE(kept.size(), 23);
        QCOMPARE(kept.first().time, start.addSecs(22 * 60));
        QCOMPARE(kept.first().games, 1);
        QCOMPARE(kept.first().names, QStringList{"My Game"});
        // The second newest has no list beside it: -1 means that the games are unknown, which is
        // not the same as 0 games.
        QCOMPARE(kept.at(1).games, -1);
        const QList<TocBackup> removed = TocBackupsToRemove(kept);
        // 23 kept less the 20 allowed leaves 3 to remove, given oldest first: 08:00, 08:01 and
        // 08:02.
        QCOMPARE(removed.size(), 3);
        QCOMPARE(removed.first().time, start);
        QCOMPARE(removed.last().time, start.addSecs(2 * 60));
    }

    // Delete Now saves hdd1:'s table with its game list before the tool deletes; the Tools tab
    // shows the time, "Earlier tables…" lists the backup with its games, and restoring it
    // brings the game back.
    void deletedGameComesBackWithAnEarlierTable() {
        SafetyBench b;
        QVERIFY(b.ok);
        QVERIFY(b.gameNames().contains(Pixel));
        b.deleteNow(Pixel);
        QVERIFY2(!b.gameNames().contains(Pixel), qPrintable(b.dialogs.messageTexts().join('|')));
        QCOMPARE(b.dialogs.messageTexts().size(), 1); // the confirmation only
        const QList<TocBackup> kept = b.kept(QStringLiteral("hdd1:"));
        QCOMPARE(kept.size(), 1);
        // Three games, the deleted one among them, prove that the list was taken before the tool
        // ran; taken afterwards it would hold two.
        QCOMPARE(kept.first().games, 3);
        QVERIFY(kept.first().names.contains(Pixel));
        // Both times are in UTC, and ten minutes leave room for a slow run.
        QVERIFY(kept.first().time.secsTo(QDateTime::currentDateTimeUtc()) < 600);

        b.selectOnTools(Hdd1);
        QCOMPARE(b.tools->lblLastBackup->text(), LastBackupText(kept.first().time));
        QVERIFY(b.tools->cmdEarlierTOC->isEnabled());
        b.tools->cmdEarlierTOC->click();
        frmEarlierTables* earlier = b.program->driveTools().earlierTablesWindow();
        QVERIFY(earlier);
        QCOMPARE(earlier->lstBackups->topLevelItemCount(), 1);
        QCOMPARE(earlier->lstBackups->topLevelItem(0)->text(1), QStringLiteral("3"));
        QCOMPARE(earlier->lstGames->count(), 3);
        // The names are shown without a click on the backup, so the window picks its newest entry
        // by itself.
        QVERIFY(!earlier->lstGames->findItems(Pixel, Qt::MatchExactly).isEmpty());

        // Clearing first makes the restore's question the first message in the record, which the
        // check below relies on.
        b.dialogs.clear();
        b.dialogs.answerMessage(MessageAnswer::Yes);
        earlier->cmdRestore->click();
        QCOMPARE(b.dialogs.messageTexts().first(), RestoreConfirmText());
        // Attaching again reads the games from the disk, so the check doesn't rest on the list
        // shown before the restore.
        b.window.cmdAttach->click();
        QVERIFY2(b.gameNames().contains(Pixel), qPrintable(b.gameNames().join(',')));
        // The table replaced by the restore was kept too, and the window shows both.
        QCOMPARE(b.kept(QStringLiteral("hdd1:")).size(), 2);
        QCOMPARE(earlier->lstBackups->topLevelItemCount(), 2);
        // The newest backup comes first. It holds the table as it was after the deletion, with two
        // of the three games.
        QCOMPARE(earlier->lstBackups->topLevelItem(0)->text(1), QStringLiteral("2"));
    }

    void restoreOfAnEarlierTableDeclined() {
        SafetyBench b;
        QVERIFY(b.ok);
        b.deleteNow(Pixel);
        b.selectOnTools(Hdd1);
        b.tools->cmdEarlierTOC->click();
        frmEarlierTables* earlier = b.program->driveTools().earlierTablesWindow();
        QVERIFY(earlier);
        b.dialogs.answerMessage(MessageAnswer::No);
        earlier->cmdRestore->click();
        b.window.cmdAttach->click();
        QVERIFY(!b.gameNames().contains(Pixel));
        // Still the one backup from the deletion: the question comes before the backup, so a
        // declined restore leaves no new one.
        QCOMPARE(b.kept(QStringLiteral("hdd1:")).size(), 1);
    }

    // The kept tables of a disk the computer uses can be looked at, not restored.
    void earlierTablesOfADiskInUse() {
        SafetyBench b;
        QVERIFY(b.ok);
        QVERIFY(b.sim
                    .run({QStringLiteral("sim_add_disk"), QStringLiteral("hdd4:"),
                          QStringLiteral("1024"), QStringLiteral("formatted"),
                          QStringLiteral("mounted"), QStringLiteral("at"), QStringLiteral("/")})
                    .exitCode == 0);
        // Saving a table just reads the disk, so it works although the disk is in use, and gives
        // the window something to list.
        QVERIFY(b.program->safetyNet().BackUpBeforeWrite(QStringLiteral("hdd4:")));
        b.tools->cmdRefresh->click();
        // Searches by the beginning of the entry, because size and state follow the device name.
        b.tools->cmbHD->setCurrentIndex(
            b.tools->cmbHD->findText(QStringLiteral("hdd4:"), Qt::MatchStartsWith));
        // The two buttons differ on purpose: one leads straight to a write, the other to a window
        // for looking, where the restore button is disabled in turn.
        QVERIFY(!b.tools->cmdRestoreTOC->isEnabled());
        QVERIFY(b.tools->cmdEarlierTOC->isEnabled());
        b.tools->cmdEarlierTOC->click();
        frmEarlierTables* earlier = b.program->driveTools().earlierTablesWindow();
        QVERIFY(earlier);
        QCOMPARE(earlier->lstBackups->topLevelItemCount(), 1);
        QVERIFY(!earlier->cmdRestore->isEnabled());
    }

    // A backup that cannot be made asks; No leaves the disk as it is, Yes goes on without one.
    void failedBackupAsks_data() {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void failedBackupAsks() {
        QFETCH(bool, goOn);
        SafetyBench b;
        QVERIFY(b.ok);
        // The state folder cannot be made: a file stands where it would be.
        const QString blocked = b.stateHome.filePath(QStringLiteral("blocked"));
        WriteFile(blocked, "");
        // The program is already running at this point, so the test relies on the state folder
        // being looked up when a backup is made. A folder can't be created below a plain file,
        // whatever rights the user has.
        qputenv("XDG_STATE_HOME", QFile::encodeName(blocked));
        b.choose(Pixel);
        // Answers are used in the order they are queued: the first confirms the deletion, the
        // second replies to the question about the missing backup.
        b.dialogs.answerMessage(MessageAnswer::Yes);
        b.dialogs.answerMessage(goOn ? MessageAnswer::Yes : MessageAnswer::No);
        b.window.mnuDeleteNow->trigger();
        const QStringList texts = b.dialogs.messageTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.at(1).startsWith(QStringLiteral(
                     "The table of contents of hdd1: could not be backed up before the change")),
                 qPrintable(texts.at(1)));
        QVERIFY(texts.at(1).endsWith(QStringLiteral("Go on without a backup?")));
        QCOMPARE(b.dialogs.lastMessage()->buttons, MessageButtons::YesNo);
        // After No the delete command must not reach the tool at all; after Yes it is sent once.
        QCOMPARE(b.commandsWith(QStringLiteral("delete")).size(), goOn ? 1 : 0);
        b.window.cmdAttach->click();
        QCOMPARE(b.gameNames().contains(Pixel), !goOn);
    }

    // One backup per disk for a whole run, whatever the number of its jobs; a disk the run
    // only reads from is not backed up; afterwards the written disks are checked, and a table
    // that no longer reads is reported in a balloon and on the status window.
    void queueRunBacksUpOnceAndChecksAfterwards() {
        SafetyBench b;
        QVERIFY(b.ok);
        const QString foreign = b.image(QStringLiteral("Foreign"));
        b.addInstall(QStringLiteral("hdd1:"), QStringLiteral("One"),
                     b.image(QStringLiteral("one")));
        b.addInstall(QStringLiteral("hdd1:"), QStringLiteral("Two"),
                     b.image(QStringLiteral("two")));
        b.addInstall(QStringLiteral("hdd2:"), QStringLiteral("Copy"),
                     QStringLiteral("\"Pixel Racer@hdd1:\""));
        // Job numbers count from 1, so 3 is the copy added just before. Its command reads from
        // hdd1: and writes to hdd2:.
        b.queue().setJobCommand(3, QStringLiteral("inject_dvd hdd2: Copy \"Pixel Racer@hdd1:\""));
        const int damage = b.queue().AddJob("Restore", foreign, "hdd2:", "", "", "", "");
        // This last job puts a file that is no table onto hdd2:, which breaks the disk for the
        // check after the run.
        b.queue().setJobCommand(damage, QStringLiteral("restore_toc hdd2: ") + QuoteArg(foreign));
        b.tray.balloons.clear();
        b.run();
        // Just the two installs and the copy are compared; the result of the damaging job is left
        // open.
        QCOMPARE(b.results().mid(0, 3), (QStringList{"Complete", "Complete", "Complete"}));
        // Two jobs wrote to hdd1: and two to hdd2:, yet each disk has a single backup.
        QCOMPARE(b.kept(QStringLiteral("hdd1:")).size(), 1);
        QCOMPARE(b.kept(QStringLiteral("hdd2:")).size(), 1);
        QCOMPARE(b.kept(QStringLiteral("hdd1:")).first().games, 3); // before the run
        // No games, though the copy put one on hdd2:, so this backup also dates from before the
        // first write.
        QCOMPARE(b.kept(QStringLiteral("hdd2:")).first().games, 0);
        // No job names the console, so nothing may be kept for it.
        QCOMPARE(b.kept(QStringLiteral("127.0.0.2")).size(), 0);

        const QString line = DiagProblemsStatusLine(QStringLiteral("hdd2:"));
        QVERIFY(!b.status().lblDiskCheck->isHidden());
        QCOMPARE(b.status().lblDiskCheck->text(), line);
        QVERIFY2(b.tray.balloonTexts().contains(line), qPrintable(b.tray.balloonTexts().join('|')));
        // hdd1: was written and checked too, but came out sound, so no balloon may name it.
        QVERIFY(!b.tray.balloonTexts().contains(DiagProblemsStatusLine(QStringLiteral("hdd1:"))));

        // "Check disk" says what it found; the earlier table mends the disk.
        b.selectOnTools(Hdd2);
        b.dialogs.clear();
        b.tools->cmdCheckDisk->click();
        QCOMPARE(b.dialogs.messageTexts(),
                 QStringList{DiagProblemsMessage(
                     QStringLiteral("hdd2:"),
                     {QStringLiteral("00040000: previous is 00000000, not 00012300;")})});
        b.tools->cmdEarlierTOC->click();
        frmEarlierTables* earlier = b.program->driveTools().earlierTablesWindow();
        QVERIFY(earlier);
        // Checking a disk reads it without changing it, so the backup from the run is still the
        // only one.
        QCOMPARE(earlier->lstBackups->topLevelItemCount(), 1);
        b.dialogs.answerMessage(MessageAnswer::Yes);
        earlier->cmdRestore->click();
        b.dialogs.clear();
        // The same check now finds the disk sound, which proves that the restore put the earlier
        // table back.
        b.tools->cmdCheckDisk->click();
        QCOMPARE(b.dialogs.messageTexts(), QStringList{DiagSoundMessage(QStringLiteral("hdd2:"))});
        QCOMPARE(b.dialogs.lastMessage()->icon, MessageIcon::Information);
        // The backup of the broken table made before the restore shows that it did not read.
        QCOMPARE(earlier->lstBackups->topLevelItem(0)->text(1), QStringLiteral("?"));
    }

    // Each disk keeps its newest 20 backups.
    void twentyBackupsAreKept() {
        SafetyBench b;
        QVERIFY(b.ok);
        TocSafetyNet& net = b.program->safetyNet();
        QVERIFY(net.BackUpBeforeWrite(QStringLiteral("hdd2:")));
        // The time of the first backup is remembered, because this is the one that has to go once
        // the limit is passed.
        const QDateTime first = b.kept(QStringLiteral("hdd2:")).first().time;
        // With the one above this makes 21 backups, one more than may stay.
        for (int i = 0; i < TocBackupsKept; ++i)
            QVERIFY(net.BackUpBeforeWrite(QStringLiteral("hdd2:")));
        const QList<TocBackup> kept = b.kept(QStringLiteral("hdd2:"));
        QCOMPARE(kept.size(), TocBackupsKept);
        // The comparison is strict, so even backups made in quick succession need times of their
        // own.
        QVERIFY(kept.last().time > first);
        // A backup is two files, the table and its game list, so 20 backups make 40 files. A list
        // left behind by the trimming would show up here.
        QCOMPARE(QDir(b.folderOf(QStringLiteral("hdd2:"))).entryList(QDir::Files).size(),
                 2 * TocBackupsKept);
        // Trimming and saving for hdd2: must not touch the folder of another disk.
        QVERIFY(b.kept(QStringLiteral("hdd1:")).isEmpty());
        // A console is kept by its address.
        QVERIFY(net.BackUpBeforeWrite(QStringLiteral("127.0.0.2")));
        QCOMPARE(b.folderOf(QStringLiteral("127.0.0.2")),
                 TocBackupRoot() + QStringLiteral("/127.0.0.2"));
        QCOMPARE(b.kept(QStringLiteral("127.0.0.2")).first().games, 2);
    }

    // Install Now keeps the target's table before it writes, and goes on only when it may.
    void installNowIsBackedUp_data() {
        QTest::addColumn<bool>("backupFails");
        QTest::addColumn<bool>("goOn");
        QTest::newRow("backed up") << false << true;
        QTest::newRow("no backup, user goes on") << true << true;
        QTest::newRow("no backup, user stops") << true << false;
    }
    void installNowIsBackedUp() {
        QFETCH(bool, backupFails);
        QFETCH(bool, goOn);
        SafetyBench b;
        QVERIFY(b.ok);
        // Attaching hdd2: makes it the target of the install, so the backup is expected there and
        // not in the folder of hdd1:.
        b.window.cmbHD->setCurrentIndex(b.window.cmbHD->findText("hdd2:", Qt::MatchStartsWith));
        b.window.cmdAttach->click();
        b.dialogs.answerText(b.image(QStringLiteral("orchard")));
        b.window.cmdISO->click();
        // Drops what choosing the image may have raised, so the count below holds just the
        // messages of the install.
        b.dialogs.clear();
        if (backupFails) {
            const QString blocked = b.stateHome.filePath(QStringLiteral("blocked"));
            WriteFile(blocked, "");
            qputenv("XDG_STATE_HOME", QFile::encodeName(blocked));
            // One answer is enough: the install asks nothing of its own, so the question about the
            // backup is the only message.
            b.dialogs.answerMessage(goOn ? MessageAnswer::Yes : MessageAnswer::No);
        }
        b.window.cmdInstall->click();
        QCOMPARE(b.commandsWith(QStringLiteral("inject_dvd")).size(), goOn ? 1 : 0);
        QCOMPARE(b.dialogs.messageTexts().size(), backupFails ? 1 : 0);
        // The backup folder is looked up through this variable, so it must point to the usable
        // folder again before the kept backups are counted.
        qputenv("XDG_STATE_HOME", QFile::encodeName(b.stateHome.path()));
        QCOMPARE(b.kept(QStringLiteral("hdd2:")).size(), backupFails ? 0 : 1);
    }

    // Rename, Format and Restore TOC are backed up before they run.
    void everyChangeIsBackedUp() {
        SafetyBench b;
        QVERIFY(b.ok);
        QVERIFY(b.program->gameOperations().rename().AfterLabelEdit(1, QStringLiteral("Renamed")));
        QCOMPARE(b.kept(QStringLiteral("hdd1:")).size(), 1);

        b.selectOnTools(Hdd2);
        b.dialogs.answerMessage(MessageAnswer::Yes);
        b.tools->cmdFormat->click();
        QCOMPARE(b.kept(QStringLiteral("hdd2:")).size(), 1);

        // The copy lies beside the backup folders, not in one, so it doesn't add to the counts.
        const QString file = b.stateHome.filePath(QStringLiteral("chosen.bak"));
        QVERIFY(b.program->safetyNet().BackUpBeforeWrite(QStringLiteral("hdd2:")));
        QFile::copy(b.kept(QStringLiteral("hdd2:")).first().path, file);
        // Selected anew, because the refresh also picks up the state of the disk after the format.
        b.selectOnTools(Hdd2);
        b.dialogs.answerMessage(MessageAnswer::Yes);
        b.dialogs.answerText(file);
        b.tools->cmdRestoreTOC->click();
        // Three backups: the one before the format, the one asked for directly, and the one made
        // before this restore.
        QCOMPARE(b.kept(QStringLiteral("hdd2:")).size(), 3);
    }
};

// The windows are real widgets, so the tests need a full QApplication.
QTEST_MAIN(TestTocSafety)
#include "tst_tocsafety.moc"
