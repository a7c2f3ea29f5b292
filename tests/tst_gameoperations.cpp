// The game operations as a user meets them, on the real program offscreen against the stand-in
// tool: "Copy to PC", "Copy to PS2", "Copy to HDD", Delete (now and queued), renaming in the
// game list, "Make ISO" and "Save" (the game list export).
#include "app/gui/Program.h"
#include "devices/DeviceNames.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueRules.h"
#include "operations/gui/GameOperations.h"
#include "operations/gui/InstallJobCreator.h"
#include "operations/gui/MakeIsoHandler.h"
#include "operations/gui/RenameHandler.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "support/TestFiles.h"
#include "tool/ToolLocation.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Nearly all tests here follow one path: build a Bench, select games with Choose, script the
// dialog answers, click a control or call a handler, then compare the job queue, the tool
// commands, the dialogs and the tray balloons. Answers are scripted before the click, because the
// click runs into the dialog at once. Queued operations are told apart from immediate ones by the
// recorded commands: a queued job leaves that list empty, while a delete or rename done now adds
// its own command and a fresh listing.
const QString Console = QStringLiteral("127.0.0.2");      // the demo set's console
const QString OtherConsole = QStringLiteral("127.0.0.3"); // made by the tests that need it
// These three games are on the first disk of the demo set and are listed in this order, so Crystal
// is row 0, Pixel row 1 and Moonlight row 2. The rename tests pass row 1 and rely on that order.
const QString Crystal = QStringLiteral("Crystal Harbor Legends");
const QString Pixel = QStringLiteral("Pixel Racer");
const QString Moonlight = QStringLiteral("Moonlight Tactics");

// Takes the names from column 0 in the order of the rows, so a comparison with a fixed list checks
// the order and the absence of further games as well as the names.
QStringList GameNames(const QTreeWidget& list) {
    QStringList names;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        names << list.topLevelItem(row)->text(0);
    return names;
}

// Compares the whole name, including case, and returns the first match or nullptr. The pointer
// belongs to the tree and must not be used once an operation has read the list again.
QTreeWidgetItem* FindGame(const QTreeWidget& list, const QString& name) {
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        if (list.topLevelItem(row)->text(0) == name)
            return list.topLevelItem(row);
    return nullptr;
}

// Selects exactly these games; the first is the current item.
void Choose(QTreeWidget& list, const QStringList& names) {
    // Whatever the attach or an earlier choice left selected must go first, otherwise the
    // operation could see more games than the test named.
    list.clearSelection();
    for (const QString& name : names) {
        QTreeWidgetItem* item = FindGame(list, name);
        // A failed check in a helper leaves the helper but not the test that called it, so the
        // message carries the missing name to explain the failures that may follow.
        QVERIFY2(item, qPrintable(name));
        if (name == names.first())
            list.setCurrentItem(item);
        // Making an item current can itself change the selection, depending on the selection mode
        // of the list. It is therefore done for the first name, before further games are added one
        // at a time.
        item->setSelected(true);
    }
}

// The demo set with the program reading hdd1: (local mode) or the demo console (LAN mode).
struct Bench : DeviceBench {
    // Brings the program to the state the tests start from: demo devices present, a source chosen,
    // its game list read, and no record left of how it got there. The checks in it return early
    // from the constructor on failure.
    explicit Bench(bool local = true) {
        QVERIFY2(sim.demo(), qPrintable(sim.lastError()));
        // Just the demo console gets an answer here. A test that copies to the other console has
        // to add that answer itself, after building its Bench.
        pinger.answers[Console] = 1;
        if (local) {
            window.optLocal->click();
        } else {
            window.txtIP->setText(Console);
        }
        // The attach reads the game list from the source picked above, so the mode or the address
        // has to be set before it.
        window.cmdAttach->click();
        // The attach runs the tool as well. Dropping its commands and dialogs lets a test compare
        // the complete lists and take the first dialog shown as its own.
        commands.clear();
        dialogs.clear();
    }
    JobQueue& queue() { return program->jobQueue(); }
    GameOperations& operations() { return program->gameOperations(); }
};

// Checks a job that has just been queued: still pending, with the expected fields, and with
// startup file, type and flags left empty, as all copy, delete and dump jobs tested here leave
// them. A mismatch ends this helper, not the calling test.
void CompareJob(const JobRecord& job, const QString& task, const QString& source,
                const QString& destination, const QString& name, const QString& command) {
    QCOMPARE(job.Result, JobPending);
    QCOMPARE(job.Task, task);
    QCOMPARE(job.Source, source);
    QCOMPARE(job.Destination, destination);
    QCOMPARE(job.Name, name);
    QVERIFY(job.Startup.isEmpty() && job.Type.isEmpty() && job.Flags.isEmpty());
    QCOMPARE(job.JobCommand, command);
}

} // namespace

class TestGameOperations : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once ahead of the first test, so the shorter waits hold for every program
    // started by the tests.
    void initTestCase() { SetWaitScale(0.01); }

    // ---- Copy to PC

    void backupToPcQueuesExtract_data() {
        // The expected command is written out in full to show the quoting: an argument with a
        // blank gets double quotes, one without stays bare. The second row therefore needs a
        // temporary folder whose path has no blank.
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("file"); // inside the temporary folder
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("command"); // %1: the temporary folder
        QTest::newRow("local disk, blanks quoted")
            << true << Crystal << "my isos/Crystal Harbor Legends.iso"
            << "hdd1:"
            << "extract hdd1: \"Crystal Harbor Legends\" \"%1my isos/Crystal Harbor Legends.iso\"";
        QTest::newRow("console, its address as typed")
            << false << "Tiny Tanks"
            << "tiny.iso" << Console << "extract 127.0.0.2 \"Tiny Tanks\" %1tiny.iso";
    }
    // Follows one game from the selection through the save dialog to the queued job. The device
    // column is both the expected source field and the second word of the command.
    void backupToPcQueuesExtract() {
        QFETCH(bool, local);
        QFETCH(QString, game);
        QFETCH(QString, file);
        QFETCH(QString, device);
        QFETCH(QString, command);
        Bench b(local);
        const QString folder = b.sim.filePath(QString());
        // The folder has to be stored before the click, since the save dialog takes its starting
        // folder from this setting.
        b.settings.write(QStringLiteral("DefaultISO"), folder);
        Choose(*b.window.lstHD, {game});
        b.dialogs.answerText(folder + file);

        b.window.cmdBackupPC->click();
        // A single dialog means the save dialog was the only thing asked: no message and no
        // confirmation came with it.
        QCOMPARE(b.dialogs.shown().size(), 1);
        const FileDialogRequest& request = b.dialogs.shown().first().request;
        QCOMPARE(b.dialogs.shown().first().kind, QStringLiteral("save"));
        QCOMPARE(request.fileName, game + ".iso");
        QCOMPARE(request.initialDir, folder);
        QCOMPARE(request.defaultExt, QStringLiteral("iso"));
        QCOMPARE(request.filter, QStringLiteral("ISO Files (*.iso)|*.iso|All Files (*.*)|*.*|"));
        // The dialog does not offer to overwrite, which matches the empty ReplaceableFile checked
        // below. Make ISO does the reverse on both points, so the two belong together.
        QVERIFY(!request.confirmOverwrite);

        QCOMPARE(b.queue().jobCount(), 1);
        // Jobs are numbered from 1, so this is the first job and also the only one.
        const JobRecord job = b.queue().job(1);
        CompareJob(job, QStringLiteral("Backup to PC"), device, folder + file, game,
                   command.arg(folder));
        // The runner learns which file the job writes, and that none may be replaced.
        QCOMPARE(JobOutputFile(job.JobCommand), folder + file);
        QVERIFY(job.ReplaceableFile.isEmpty());
        QVERIFY(b.window.cmdStart->isEnabled());
        QCOMPARE(b.tray.balloonTexts(), QStringList{QStringLiteral("Job added to job queue")});
        QVERIFY(b.commands.isEmpty()); // nothing runs yet
    }

    void backupToPcQueuesNothing_data() {
        // An answer of "-" stands for a cancelled dialog, while an empty string is a dialog that
        // was accepted without a file name. Both end without a message, but they reach the program
        // as different values.
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("answer"); // the save dialog's; "-" cancels
        QTest::addColumn<QString>("message");
        QTest::newRow("two games") << QStringList{Crystal, Pixel} << "/tmp/x.iso"
                                   << "This command does not support multiple games.";
        QTest::newRow("no game") << QStringList{} << "/tmp/x.iso"
                                 << "";
        QTest::newRow("cancelled") << QStringList{Pixel} << "-"
                                   << "";
        QTest::newRow("empty file name") << QStringList{Pixel} << ""
                                         << "";
        // A path with a double quote cannot be passed within quotes, so it is refused. The
        // expected text comes from the same function the program's rules use, which leaves its
        // wording free to change.
        QTest::newRow("double quote in the path")
            << QStringList{Pixel} << "/tmp/a\"b.iso"
            << ArgumentProblem(ArgumentKind::FilePath, QStringLiteral("/tmp/a\"b.iso"));
    }
    void backupToPcQueuesNothing() {
        QFETCH(QStringList, selected);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        Bench b;
        // The selection is cleared explicitly so that the row does not depend on what the attach
        // leaves selected.
        if (selected.isEmpty())
            b.window.lstHD->clearSelection();
        else
            Choose(*b.window.lstHD, selected);
        // An empty optional is the cancelled dialog; any string, even an empty one, is an answer.
        b.dialogs.answerText(answer == "-" ? std::optional<QString>() : answer);
        b.window.cmdBackupPC->click();
        QCOMPARE(b.queue().jobCount(), 0);
        // The Start button becomes enabled with the first job, so a disabled button confirms from
        // the user's side that nothing was queued.
        QVERIFY(!b.window.cmdStart->isEnabled());
        QCOMPARE(b.dialogs.messageTexts(),
                 message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(b.tray.balloons.isEmpty());
    }

    void backupToPcWithBalloonsOff() {
        Bench b;
        // The value "1" in this setting turns the balloons off. The job must still be queued,
        // since only the notice depends on it.
        b.settings.write(QStringLiteral("BalloonTips"), QStringLiteral("1"));
        Choose(*b.window.lstHD, {Pixel});
        b.dialogs.answerText(b.sim.filePath(QStringLiteral("p.iso")));
        b.window.cmdBackupPC->click();
        QCOMPARE(b.queue().jobCount(), 1);
        QVERIFY(b.tray.balloons.isEmpty());
    }

    // ---- Copy to PS2

    void copyToPs2Queues_data() {
        // The verb follows the medium of the game, inject_dvd or inject_cd, and the last argument
        // names the source as name@device. For Tiny Tanks on the demo console that gives
        // inject_cd, the destination, the quoted name, and then the quoted name joined to the
        // console's address by "@".
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("command");
        QTest::newRow("DVD from the console")
            << false << "Orbital Drift"
            << "127.0.0.3"
            << "inject_dvd 127.0.0.3 \"Orbital Drift\" \"Orbital Drift@127.0.0.2\"";
        QTest::newRow("CD from the console")
            << false << "Tiny Tanks"
            << "127.0.0.3"
            << "inject_cd 127.0.0.3 \"Tiny Tanks\" \"Tiny Tanks@127.0.0.2\"";
        QTest::newRow("surrounding blanks dropped")
            << false << "Tiny Tanks"
            << "  127.0.0.3 "
            << "inject_cd 127.0.0.3 \"Tiny Tanks\" \"Tiny Tanks@127.0.0.2\"";
        QTest::newRow("from a local disk") << true << Pixel << "127.0.0.3"
                                           << "inject_cd 127.0.0.3 \"Pixel Racer\" \"Pixel "
                                              "Racer@hdd1:\"";
        // In local mode the hidden address box is not a source.
        QTest::newRow("local mode, the hidden address")
            << true << Moonlight << "127.0.0.2"
            << "inject_dvd 127.0.0.2 \"Moonlight Tactics\" \"Moonlight Tactics@hdd1:\"";
    }
    // The typed address goes through trimming, a ping and into the job. The expected ping,
    // destination field and command all use the trimmed form, so blanks surviving at any of these
    // stages fail the third row.
    void copyToPs2Queues() {
        QFETCH(bool, local);
        QFETCH(QString, game);
        QFETCH(QString, typed);
        QFETCH(QString, command);
        Bench b(local);
        // Without this answer the destination would count as not found and the copy would be
        // refused.
        b.pinger.answers[OtherConsole] = 1;
        // Pings made while the Bench was being set up are dropped, so the list compared below
        // holds just those of this copy.
        b.pinger.pinged.clear();
        Choose(*b.window.lstHD, {game});
        b.dialogs.answerText(typed);

        b.window.cmdBackupPS2->click();
        QCOMPARE(b.dialogs.shown().size(), 1);
        QCOMPARE(b.dialogs.shown().first().kind, QStringLiteral("input"));
        QCOMPARE(b.dialogs.shown().first().text,
                 QStringLiteral("Please enter the IP address of the PS2 console to copy the "
                                "selected game to."));
        QCOMPARE(b.dialogs.shown().first().title, QStringLiteral("Destination IP Address"));
        // Exactly one ping is expected, and it goes to the destination, not to the source.
        QCOMPARE(b.pinger.pinged, QStringList{typed.trimmed()});
        QCOMPARE(b.queue().jobCount(), 1);
        CompareJob(b.queue().job(1), QStringLiteral("Copy to PS2"),
                   local ? QStringLiteral("hdd1:") : Console, typed.trimmed(), game, command);
        QCOMPARE(b.tray.balloonTexts(), QStringList{QStringLiteral("Job added to job queue")});
    }

    void copyToPs2Refused_data() {
        // The pinged column tells how far the program got. An empty, malformed or identical
        // address is turned down before the network is touched, and just the row with a
        // well-formed address that nobody answers reaches the ping.
        QTest::addColumn<QString>("typed"); // "-" cancels
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("pinged");
        QTest::newRow("cancelled") << "-"
                                   << "" << false;
        QTest::newRow("blanks only") << "   "
                                     << "" << false;
        // The blanks around the address matter: the comparison with the source has to be made
        // after trimming, otherwise this input would pass as a different console.
        QTest::newRow("the source console") << " 127.0.0.2 "
                                            << "The address you entered matches the source PS2 "
                                               "address. Try again."
                                            << false;
        QTest::newRow("no console answers")
            << "127.0.0.9" << ConsoleNotFoundMessage(QStringLiteral("127.0.0.9")) << true;
        // Blanks are trimmed at the ends only. One inside the address makes it unusable as an
        // argument and is reported.
        QTest::newRow("a blank inside")
            << "127.0.0.3 x" << ArgumentProblem(ArgumentKind::ConsoleAddress, "127.0.0.3 x")
            << false;
        QTest::newRow("a double quote")
            << "127.0.0.3\"" << ArgumentProblem(ArgumentKind::ConsoleAddress, "127.0.0.3\"")
            << false;
    }
    void copyToPs2Refused() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, pinged);
        Bench b(false);
        b.pinger.answers[OtherConsole] = 1;
        b.pinger.pinged.clear();
        Choose(*b.window.lstHD, {QStringLiteral("Tiny Tanks")});
        b.dialogs.answerText(typed == "-" ? std::optional<QString>() : typed);
        b.window.cmdBackupPS2->click();
        QCOMPARE(b.queue().jobCount(), 0);
        QCOMPARE(b.dialogs.messageTexts(),
                 message.isEmpty() ? QStringList() : QStringList{message});
        // The icon is looked up just for rows that expect a message, as the others have no last
        // message to examine.
        if (!message.isEmpty())
            QCOMPARE(b.dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        // Compares whether there was a ping with what the row expects, so a check moved behind the
        // ping fails even though the message would stay the same.
        QCOMPARE(!b.pinger.pinged.isEmpty(), pinged);
    }

    void copyToPs2TwoGamesWarned() {
        Bench b(false);
        // The order of the names does not matter here; two selected games are enough to stop the
        // command.
        Choose(*b.window.lstHD, {QStringLiteral("Tiny Tanks"), QStringLiteral("Orbital Drift")});
        b.window.cmdBackupPS2->click();
        QCOMPARE(b.dialogs.messageTexts(),
                 QStringList{QStringLiteral("This command does not support multiple games.")});
        QCOMPARE(b.dialogs.shown().size(), 1); // no address asked for
        QCOMPARE(b.queue().jobCount(), 0);
    }

    // ---- Copy to HDD

    void copyToHddMenuWithThreeDisks() {
        Bench b;
        // The third disk is deliberately hdd4: and not hdd3:, so that a menu entry's position and
        // the number in the device name differ.
        QVERIFY(b.sim.addDisk(QStringLiteral("hdd4:"), 20480));
        QVERIFY(b.sim.addGame(QStringLiteral("hdd2:"), QStringLiteral("Second Disk Game"), true,
                              100000, QStringLiteral("SLUS_000.02")));
        frmMain& w = b.window;
        // The disk was added after the window had read its devices. Switching to LAN and back
        // makes the program look for disks again, and the box then holds three.
        w.optLAN->click();
        w.optLocal->click();
        QCOMPARE(w.cmbHD->count(), 3);
        // Index 1 is hdd2:, which makes the middle entry of the copy menu the source disk.
        w.cmbHD->setCurrentIndex(1);
        w.cmdAttach->click();
        QCOMPARE(GameNames(*w.lstHD), QStringList{QStringLiteral("Second Disk Game")});
        QVERIFY(w.cmdBackupHDD->isEnabled());

        // The menu has five entries, of which the first three are in use here. Entry 1 is the disk
        // being read and is disabled, because a game cannot be copied onto its own source. The
        // enabled state of the two hidden entries is left out of the comparison.
        QList<bool> visible, enabled;
        for (QAction* entry : w.mnuHDD) {
            visible << entry->isVisible();
            enabled << entry->isEnabled();
        }
        QCOMPARE(visible, (QList<bool>{true, true, true, false, false}));
        QCOMPARE(enabled.mid(0, 3), (QList<bool>{true, false, true}));

        Choose(*w.lstHD, {QStringLiteral("Second Disk Game")});
        w.cmdBackupHDD->click();
        // The popup may take a few turns of the event loop to appear, hence the retrying check. It
        // is hidden again so that it does not stay open over the rest of the test.
        QTRY_VERIFY(w.mnuBackup->isVisible());
        w.mnuBackup->hide();
        QVERIFY(b.dialogs.shown().isEmpty());

        // Entry 2 stands for the third disk found, so the job must go to hdd4:. A device name
        // built from the position would give hdd3: and fail the comparison.
        w.mnuHDD[2]->trigger();
        QCOMPARE(b.queue().jobCount(), 1);
        CompareJob(b.queue().job(1), QStringLiteral("Copy to HDD"), QStringLiteral("hdd2:"),
                   QStringLiteral("hdd4:"), QStringLiteral("Second Disk Game"),
                   QStringLiteral("inject_dvd hdd4: \"Second Disk Game\" \"Second Disk "
                                  "Game@hdd2:\""));
        QCOMPARE(b.tray.balloonTexts(), QStringList{QStringLiteral("Job added to job queue")});
    }

    void copyToHddFromConsole() {
        Bench b(false);
        Choose(*b.window.lstHD, {QStringLiteral("Tiny Tanks")});
        // In LAN mode the source is a console, so even the first local disk is a possible
        // destination, unlike in local mode where it is the disk being read.
        QVERIFY(b.window.cmdBackupHDD->isEnabled());
        QVERIFY(b.window.mnuHDD[0]->text().startsWith(QLatin1String("hdd1:")));
        b.window.mnuHDD[0]->trigger();
        // The console's address serves as the source field and as the part after "@"; the local
        // disk is the destination that the tool writes to.
        CompareJob(b.queue().job(1), QStringLiteral("Copy to HDD"), Console,
                   QStringLiteral("hdd1:"), QStringLiteral("Tiny Tanks"),
                   QStringLiteral("inject_cd hdd1: \"Tiny Tanks\" \"Tiny Tanks@127.0.0.2\""));
    }

    void copyToHddTwoGamesWarned() {
        Bench b;
        Choose(*b.window.lstHD, {Crystal, Moonlight});
        // With two games selected the button gives the warning instead of opening the menu, so no
        // destination can be picked.
        b.window.cmdBackupHDD->click();
        QCOMPARE(b.dialogs.messageTexts(),
                 QStringList{QStringLiteral("This command does not support multiple games.")});
        QVERIFY(!b.window.mnuBackup->isVisible());
        // An entry chosen with no game selected does nothing.
        b.window.lstHD->clearSelection();
        b.window.mnuHDD[1]->trigger();
        QCOMPARE(b.queue().jobCount(), 0);
    }

    // A copy names its source as name@device, which the tool reads up to the first "@": both
    // copy commands refuse such a game before asking anything, while Copy to PC, which gives
    // the name as an argument of its own, still queues it.
    void copyRefusesANameHoldingAnAt() {
        Bench b;
        const QString game = QStringLiteral("Mail@Home");
        QVERIFY(b.sim.addGame(QStringLiteral("hdd1:"), game, false, 100000,
                              QStringLiteral("SLUS_000.03")));
        // The game was added on the device behind the program's back, and the list shows it only
        // after another attach.
        b.window.cmdAttach->click();
        b.dialogs.clear();
        const QString refused = ArgumentProblem(ArgumentKind::GameOnDevice, game);
        // Makes sure that the expected text is a real explanation and that an ordinary name yields
        // none. Otherwise two empty strings could match below and prove nothing.
        QVERIFY(refused.contains(QStringLiteral("name@device")));
        QVERIFY(ArgumentProblem(ArgumentKind::GameOnDevice, Pixel).isEmpty());

        Choose(*b.window.lstHD, {game});
        b.window.cmdBackupPS2->click();
        QCOMPARE(b.dialogs.messageTexts(), QStringList{refused});
        QCOMPARE(b.dialogs.shown().size(), 1); // no address asked for
        b.dialogs.clear();
        // Triggering a disabled action does nothing in Qt, so the entry has to be enabled for the
        // refusal below to come from the copy command itself.
        QVERIFY(b.window.mnuHDD[1]->isEnabled());
        b.window.mnuHDD[1]->trigger();
        QCOMPARE(b.dialogs.messageTexts(), QStringList{refused});
        QCOMPARE(b.queue().jobCount(), 0);

        b.dialogs.clear();
        const QString file = b.sim.filePath(QStringLiteral("mail.iso"));
        b.dialogs.answerText(file);
        b.window.cmdBackupPC->click();
        QCOMPARE(b.queue().jobCount(), 1);
        // The name has no blank and stays unquoted, "@" included. The file path goes through
        // QuoteArg because the location of the temporary folder, and so its need for quotes, is
        // not known here.
        QCOMPARE(b.queue().job(1).JobCommand,
                 QStringLiteral("extract hdd1: Mail@Home ") + QuoteArg(file));
    }

    // ---- Delete

    void deleteNowThreeGames() {
        // Selects every game of the disk, which lets the empty list at the end show that the
        // refresh took place and that all three are gone.
        Bench b;
        frmMain& w = b.window;
        Choose(*w.lstHD, {Crystal, Pixel, Moonlight});
        w.cmdDelete->click();
        QTRY_VERIFY(w.mnuDelete->isVisible());
        // The button just opens the menu. It is closed here, and the entry is triggered directly
        // afterwards, once the answer to the question is in place.
        w.mnuDelete->hide();

        b.dialogs.answerMessage(MessageAnswer::Yes);
        w.mnuDeleteNow->trigger();
        const FakeDialogs::Shown& question = b.dialogs.shown().first();
        QCOMPARE(question.text,
                 QStringLiteral("Are you sure you would like to permanently delete the following "
                                "game(s)?\r\n\r\nCrystal Harbor Legends\r\nPixel Racer\r\n"
                                "Moonlight Tactics\r\n"));
        QCOMPARE(question.icon, MessageIcon::Exclamation);
        QCOMPARE(question.buttons, MessageButtons::YesNo);
        QCOMPARE(b.dialogs.shown().size(), 1);
        // One delete is run for each game, in list order, followed by a single listing at the end
        // instead of one after each delete.
        QCOMPARE(b.commands, (QStringList{QStringLiteral("delete hdd1: \"Crystal Harbor Legends\""),
                                          QStringLiteral("delete hdd1: \"Pixel Racer\""),
                                          QStringLiteral("delete hdd1: \"Moonlight Tactics\""),
                                          QStringLiteral("hdl_toc hdd1:")}));
        QCOMPARE(w.lstHD->topLevelItemCount(), 0);
        // Three deletions give one balloon, naming the last game deleted.
        QCOMPARE(b.tray.balloonTexts(),
                 QStringList{QStringLiteral("Moonlight Tactics deleted from HDD")});
        // At least one cursor shape was recorded during the work and all recorded ones are the
        // wait cursor. The check after it makes sure the override is taken back, as a leftover one
        // would keep the whole application looking busy.
        QVERIFY(!b.busyShapes.isEmpty());
        QCOMPARE(b.busyShapes.count(Qt::WaitCursor), b.busyShapes.size());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void deleteNowAnsweredNo() {
        Bench b;
        Choose(*b.window.lstHD, {Pixel});
        b.dialogs.answerMessage(MessageAnswer::No);
        b.window.mnuDeleteNow->trigger();
        // No command at all, not even the listing: answering No ends the operation before the
        // refresh.
        QVERIFY(b.commands.isEmpty());
        QCOMPARE(GameNames(*b.window.lstHD).size(), 3);
    }

    void deleteNowNothingSelectedOnlyRefreshes() {
        Bench b;
        // The question is still asked with nothing selected, and its list of names is then empty.
        // Answering Yes leads to the listing alone.
        b.window.lstHD->clearSelection();
        b.dialogs.answerMessage(MessageAnswer::Yes);
        b.window.mnuDeleteNow->trigger();
        QCOMPARE(b.dialogs.shown().first().text,
                 QStringLiteral("Are you sure you would like to permanently delete the following "
                                "game(s)?\r\n\r\n"));
        QCOMPARE(b.commands, QStringList{QStringLiteral("hdl_toc hdd1:")});
        QVERIFY(b.tray.balloons.isEmpty());
    }

    void deleteNowFailureShown() {
        Bench b;
        // The game goes away behind the program's back: the tool cannot delete it.
        QCOMPARE(b.sim.run({QStringLiteral("delete"), QStringLiteral("hdd1:"), Pixel}).exitCode, 0);
        Choose(*b.window.lstHD, {Crystal, Pixel});
        b.dialogs.answerMessage(MessageAnswer::Yes);
        b.window.mnuDeleteNow->trigger();
        QCOMPARE(b.commands.size(), 3);
        QCOMPARE(GameNames(*b.window.lstHD), QStringList{Moonlight});
        QCOMPARE(b.dialogs.messageTexts().size(), 2);
        const FakeDialogs::Shown* failure = b.dialogs.lastMessage();
        QCOMPARE(failure->text,
                 QStringLiteral("The following game(s) could not be deleted:\r\n\r\nPixel Racer: "
                                "hdd1: partition not found: \"Pixel Racer\"."));
        QCOMPARE(failure->icon, MessageIcon::Exclamation);
        // The balloon names the last game that was deleted.
        QCOMPARE(b.tray.balloonTexts(),
                 QStringList{QStringLiteral("Crystal Harbor Legends deleted from HDD")});
    }

    // The real Linux tool has no "delete"; the bridge that stands in for it says so in one
    // line, and the user reads that line.
    void deleteNowWithoutTheVerb() {
        // The test needs a real tool on the machine and is skipped, not failed, where the variable
        // is unset or empty.
        const QString realTools = qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
        if (realTools.isEmpty())
            QSKIP("KESTOVA_REAL_HDL_DUMP_DIR is not set: no real hdl_dump to run");
        Bench b;
        Choose(*b.window.lstHD, {Pixel});
        const QString tool = b.sim.toolPath();
        QVERIFY(QFile::remove(tool));
        QVERIFY(QFile::copy(QStringLiteral(KESTOVA_BUILD_DIR "/bridge/hdl_dump"), tool));
        const QByteArray real = QFile::encodeName(realTools + QStringLiteral("/hdl_dump-0.9.2"));
        // The bridge reads this variable to find the real tool. There is no check between setting
        // and removing it that could return early, so it cannot leak into later tests.
        qputenv("KESTOVA_REAL_HDL_DUMP", real);
        b.dialogs.answerMessage(MessageAnswer::Yes);
        b.window.mnuDeleteNow->trigger();
        qunsetenv("KESTOVA_REAL_HDL_DUMP");
        // The bridge puts the path of the real tool into its line, so the expected text is
        // assembled with the same bytes that were placed in the variable.
        const QString failure = QStringLiteral("The following game(s) could not be deleted:\r\n"
                                               "\r\nPixel Racer: hdl_dump: this hdl_dump (") +
                                QString::fromLocal8Bit(real) +
                                QStringLiteral(") cannot delete a game.");
        QVERIFY2(b.dialogs.messageTexts().contains(failure),
                 qPrintable(b.dialogs.messageTexts().join(QStringLiteral("\n--\n"))));
        QVERIFY(b.tray.balloons.isEmpty());
    }

    void deleteNowOnConsole() {
        Bench b(false);
        Choose(*b.window.lstHD, {QStringLiteral("Tiny Tanks")});
        b.dialogs.answerMessage(MessageAnswer::Yes);
        b.window.mnuDeleteNow->trigger();
        // Filters the commands by their verb, as the point here is the device argument: in LAN
        // mode it is the console's address. The refresh shows in the remaining list.
        QCOMPARE(b.commandsWith(QStringLiteral("delete")),
                 QStringList{QStringLiteral("delete 127.0.0.2 \"Tiny Tanks\"")});
        QCOMPARE(GameNames(*b.window.lstHD), QStringList{QStringLiteral("Orbital Drift")});
    }

    void deleteQueued() {
        Bench b;
        Choose(*b.window.lstHD, {Crystal, Moonlight});
        // Queuing a deletion asks for confirmation just like deleting now, but with its own
        // wording.
        b.dialogs.answerMessage(MessageAnswer::Yes);
        b.window.mnuDeleteQueue->trigger();
        QCOMPARE(b.dialogs.shown().first().text,
                 QStringLiteral("Are you sure you would like to add the following game(s) to the "
                                "job queue for deletion?\r\n\r\nCrystal Harbor Legends\r\n"
                                "Moonlight Tactics\r\n"));
        QVERIFY(b.commands.isEmpty());
        // Each selected game becomes a job of its own, in list order. A deletion has no
        // destination, so that field stays empty.
        QCOMPARE(b.queue().jobCount(), 2);
        CompareJob(b.queue().job(1), QStringLiteral("Delete"), QStringLiteral("hdd1:"), QString(),
                   Crystal, QStringLiteral("delete hdd1: \"Crystal Harbor Legends\""));
        CompareJob(b.queue().job(2), QStringLiteral("Delete"), QStringLiteral("hdd1:"), QString(),
                   Moonlight, QStringLiteral("delete hdd1: \"Moonlight Tactics\""));
        // Both games share one balloon, with their names joined by a comma, instead of one balloon
        // per job.
        QCOMPARE(b.tray.balloonTexts(),
                 QStringList{QStringLiteral("Delete Crystal Harbor Legends, Moonlight Tactics "
                                            "job(s) has been added to the job queue")});
        QVERIFY(b.window.cmdStart->isEnabled());
    }

    void deleteQueuedNothingSelected() {
        Bench b;
        b.window.lstHD->clearSelection();
        b.dialogs.answerMessage(MessageAnswer::Yes);
        b.window.mnuDeleteQueue->trigger();
        QCOMPARE(b.queue().jobCount(), 0);
        for (QPushButton* button : {b.window.cmdStart, b.window.cmdRemove, b.window.cmdClear})
            QVERIFY(button->isEnabled());
        QVERIFY(b.tray.balloons.isEmpty()); // no job was added
    }

    // ---- Rename

    void renameRefusedOrUndone_data() {
        // Rows with a message are inputs the user has to correct. Blank names and edits during a
        // running job are dropped without a word, and the old name stays in all cases.
        QTest::addColumn<QString>("newText");
        QTest::addColumn<bool>("jobRunning");
        QTest::addColumn<QString>("message");
        const QString caseWarning = QStringLiteral(
            "This command does not work for changing the case of character(s) in a game name. "
            "The name must be *different* in some way for it to work.");
        QTest::newRow("case only") << "PIXEL RACER" << false << caseWarning;
        // The comparison ignores case, so an unchanged name is handled like a change of case alone
        // and gets the same warning.
        QTest::newRow("unchanged") << "Pixel Racer" << false << caseWarning;
        QTest::newRow("blanks only") << "   " << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("while a job runs") << "Pixel Racer 2" << true << "";
        QTest::newRow("double quote")
            << "Pixel \"Racer\"" << false
            << ArgumentProblem(ArgumentKind::GameName, QStringLiteral("Pixel \"Racer\""));
    }
    void renameRefusedOrUndone() {
        QFETCH(QString, newText);
        QFETCH(bool, jobRunning);
        QFETCH(QString, message);
        Bench b;
        // The flag imitates a running job without starting one. It is set after the Bench has
        // attached and cleared right after the edit, so neither the setup nor the shutdown sees
        // it.
        b.state.blnRunningQueueJob = jobRunning;
        // Calls the handler directly with row 1, which is Pixel Racer. A false result means that
        // the typed text is not accepted into the list.
        QVERIFY(!b.operations().rename().AfterLabelEdit(1, newText));
        b.state.blnRunningQueueJob = false;
        QCOMPARE(b.window.lstHD->topLevelItem(1)->text(0), Pixel);
        QVERIFY(b.commands.isEmpty());
        QCOMPARE(b.dialogs.messageTexts(),
                 message.isEmpty() ? QStringList() : QStringList{message});
    }

    void renameInTheList_data() {
        // The command column shows that the new name reaches the tool as typed. In the second row
        // the trailing blank stays, and being a blank it also makes the quotes necessary; Tanks in
        // the last row needs none.
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("command");
        QTest::newRow("local, blank in the new name")
            << true << Pixel << "Pixel Racer 2"
            << "modify hdd1: \"Pixel Racer\" \"Pixel Racer 2\"";
        QTest::newRow("trailing blank kept") << true << Pixel << "Racer "
                                             << "modify hdd1: \"Pixel Racer\" \"Racer \"";
        QTest::newRow("console") << false << "Tiny Tanks"
                                 << "Tanks"
                                 << "modify 127.0.0.2 \"Tiny Tanks\" Tanks";
    }
    // Goes through the real in-place editor, in contrast to the refusal tests that call the
    // handler, so the connection between the list and the rename handler is covered too.
    void renameInTheList() {
        QFETCH(bool, local);
        QFETCH(QString, oldName);
        QFETCH(QString, newText);
        QFETCH(QString, command);
        Bench b(local);
        QTreeWidget& list = *b.window.lstHD;
        QTreeWidgetItem* item = FindGame(list, oldName);
        Choose(list, {oldName});
        // The user edits the name in place and presses Enter.
        list.editItem(item, 0);
        // Qt's item views create the editor as a child of the viewport, not of the list itself. It
        // exists only while the item is being edited.
        auto* editor = list.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(newText);
        QTest::keyClick(editor, Qt::Key_Return);
        // The rename and the listing after it may run from the event loop once the editor has
        // closed, so the test waits for both commands. The item pointer is not used from here on,
        // as the list may have been rebuilt.
        QTRY_VERIFY(b.commands.size() >= 2);
        QCOMPARE(b.commands.first(), command);
        QTRY_COMPARE(b.commands.last(), QStringLiteral("hdl_toc ") + (local ? "hdd1:" : Console));
        // The list is read again; the listing shows names without trailing blanks.
        QVERIFY(GameNames(list).contains(newText.trimmed()));
        QVERIFY(!GameNames(list).contains(oldName));
        QVERIFY(b.dialogs.messageTexts().isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void renameFailureShown() {
        Bench b;
        // The tool refuses a name whose partition name another game of the same startup file
        // has, and names the game being renamed.
        const QString turbo = QStringLiteral("Pixel Racer Turbo");
        // The new game gets the same startup file as Pixel Racer, which is what makes the tool
        // refuse the name.
        QVERIFY(b.sim.addGame(QStringLiteral("hdd1:"), turbo, false, 1024,
                              QStringLiteral("SLUS_200.45")));
        b.window.cmdAttach->click();
        b.commands.clear();
        // The refusal by the tool also returns false, so the edited text is not taken over by the
        // item.
        QVERIFY(!b.operations().rename().AfterLabelEdit(1, turbo));
        // The list is read again even though the rename failed, and then shows what is really on
        // the disk: both games under their old names.
        QCOMPARE(b.commands, (QStringList{QStringLiteral("modify hdd1: \"Pixel Racer\" "
                                                         "\"Pixel Racer Turbo\""),
                                          QStringLiteral("hdl_toc hdd1:")}));
        QCOMPARE(GameNames(*b.window.lstHD), (QStringList{Crystal, Pixel, Moonlight, turbo}));
        QCOMPARE(b.dialogs.messageTexts(),
                 QStringList{QStringLiteral("The game \"Pixel Racer\" could not be renamed to "
                                            "\"Pixel Racer Turbo\":\r\n\r\nhdd1: partition with "
                                            "such name already exists: \"Pixel Racer\".")});
    }

    // ---- Make ISO

    void makeIsoQueuesDump_data() {
        // The two rows differ in whether the chosen file is there when the job is queued. That
        // decides whether the job may replace it later.
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("file");
        QTest::newRow("new file") << false << "sky garden.iso";
        QTest::newRow("existing file kept until the job starts") << true << "sky.iso";
    }
    void makeIsoQueuesDump() {
        QFETCH(bool, fileExists);
        QFETCH(QString, file);
        Bench b;
        frmMain& w = b.window;
        // Choosing the optical drive as the source enables the button and fills in the name of the
        // disc, which the test then replaces.
        w.optOptical->click();
        QVERIFY(w.cmdMakeISO->isEnabled());
        QCOMPARE(w.txtGameName->text(), QStringLiteral("SKY GARDEN"));
        // The two trailing blanks are kept: they appear in the proposed file name and in the name
        // of the job.
        w.txtGameName->setText(QStringLiteral("Sky Garden  "));
        const QString folder = b.sim.filePath(QString()) + QLatin1Char('/');
        b.settings.write(QStringLiteral("DefaultISO"), folder);
        const QString path = folder + file;
        if (fileExists)
            WriteFileBytes(path, "the user's old image");
        // Selecting the drive may have run the tool. Clearing here makes the empty list at the end
        // speak for the click on Make ISO alone.
        b.commands.clear();
        b.dialogs.answerText(path);

        w.cmdMakeISO->click();
        const FileDialogRequest& request = b.dialogs.shown().first().request;
        QCOMPARE(request.fileName, QStringLiteral("Sky Garden  .iso"));
        QCOMPARE(request.initialDir, folder);
        QCOMPARE(request.defaultExt, QStringLiteral("*.iso"));
        // Here the dialog does ask before overwriting. Choosing an existing file is thus a
        // confirmed decision, which the job records in ReplaceableFile.
        QVERIFY(request.confirmOverwrite);
        QCOMPARE(request.filter,
                 QStringLiteral("ISO Files (*.iso)|*.iso|CUE Files (*.cue)|*.cue|Nero Burning "
                                "Image (*.nrg)|*.nrg|RecordNow! Global Image (*.gi)|*.gi|Sony "
                                "CD/DVD Generator's Intermediate (*.iml)|*.iml|"));
        QCOMPARE(b.queue().jobCount(), 1);
        const JobRecord job = b.queue().job(1);
        CompareJob(job, QStringLiteral("Make ISO"), QStringLiteral("d:"), path,
                   QStringLiteral("Sky Garden  "), QStringLiteral("dump d: ") + QuoteArg(path));
        QCOMPARE(JobOutputFile(job.JobCommand), path);
        // The path is recorded as replaceable only if the file existed at the time of queuing. For
        // a new file the field stays empty, so a file that appears there later is not covered by
        // the user's consent.
        QCOMPARE(job.ReplaceableFile, fileExists ? path : QString());
        // Nothing is removed when the job is queued.
        QCOMPARE(FileExists(path), fileExists);
        // Comparing the content, not just the presence, would also notice a file that had been
        // truncated or opened for writing too early.
        if (fileExists)
            QCOMPARE(ReadFileBytes(path), QByteArray("the user's old image"));
        QVERIFY(b.commands.isEmpty());
        QCOMPARE(b.tray.balloonTexts(), QStringList{QStringLiteral("Job added to job queue")});
    }

    void makeIsoRefused_data() {
        // Both refusals have to come before the save dialog, so the user does not pick a file for
        // a job that cannot be made.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("toolMissing");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << "   " << false << "Please enter a name for the game.";
        QTest::newRow("tool missing") << "Game" << true
                                      << ToolFileName() + " was not found. Place it in the same "
                                                          "directory as this program and try "
                                                          "again.";
    }
    void makeIsoRefused() {
        QFETCH(QString, name);
        QFETCH(bool, toolMissing);
        QFETCH(QString, message);
        Bench b;
        b.window.txtGameName->setText(name);
        // The tool is taken away after the Bench has used it to attach; without it there the setup
        // itself would fail.
        if (toolMissing)
            b.sim.removeTool();
        // The handler is called directly because the optical drive is not selected in this test,
        // so the result does not depend on the state of the button.
        b.operations().makeIso().cmdMakeISO_Click();
        QCOMPARE(b.dialogs.messageTexts(), QStringList{message});
        QCOMPARE(b.dialogs.shown().size(), 1); // no save dialog
        QCOMPARE(b.queue().jobCount(), 0);
        if (toolMissing)
            QVERIFY(b.sim.restoreTool());
    }

    // ---- A full queue

    // Job numbers are 16 bits wide: every way of adding jobs stops at the last number, with a
    // message and before anything is asked, and nothing is added.
    void aFullQueueTakesNoJob_data() {
        // The room column is how many jobs still fit. With room for one, deleting two games must
        // add neither, since a partly queued request would leave the user guessing which games are
        // in it.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("room");
        QTest::newRow("Copy to PC") << "cmdBackupPC" << 0;
        QTest::newRow("Copy to PS2") << "cmdBackupPS2" << 0;
        QTest::newRow("Copy to HDD") << "mnuHDD" << 0;
        QTest::newRow("delete two games with room for one") << "mnuDeleteQueue" << 1;
        QTest::newRow("Make ISO") << "cmdMakeISO" << 0;
        QTest::newRow("Add to Job Queue") << "cmdAddGame" << 0;
    }
    // Fills the queue to the chosen level, issues one command and expects a single dialog, the
    // message about the full queue, with the count unchanged.
    void aFullQueueTakesNoJob() {
        QFETCH(QString, command);
        QFETCH(int, room);
        Bench b;
        frmMain& w = b.window;
        if (command == u"cmdMakeISO")
            w.optOptical->click();
        // The deletion keeps both games selected. The other commands accept one game, and with two
        // they would stop at the warning about multiple games before reaching the queue check.
        Choose(*w.lstHD, {Crystal, Moonlight});
        if (command != u"mnuDeleteQueue")
            Choose(*w.lstHD, {Crystal});
        b.dialogs.clear();
        const int count = JobQueue::MaxJobs - room;
        // Restoring a list fills the queue in one step. Number 0 is not a queued job, as numbering
        // starts at 1, and its record serves merely as filler for the copies.
        b.queue().restoreJobs(QList<JobRecord>(count, b.queue().job(0)));
        // Pins the level exactly: with room 1, one job fits and two do not; with room 0, nothing
        // fits.
        QVERIFY(b.queue().hasRoomFor(room) && !b.queue().hasRoomFor(room + 1));

        if (command == u"cmdBackupPC")
            w.cmdBackupPC->click();
        else if (command == u"cmdBackupPS2")
            w.cmdBackupPS2->click();
        else if (command == u"mnuHDD")
            w.mnuHDD[1]->trigger();
        else if (command == u"mnuDeleteQueue")
            w.mnuDeleteQueue->trigger();
        else if (command == u"cmdMakeISO")
            w.cmdMakeISO->click();
        else
            b.program->installJobCreator().cmdAddGame_Click();
        // The expected message is built from the current count, which for the deletion is one
        // below the maximum.
        QCOMPARE(b.dialogs.messageTexts(), QStringList{QueueFullMessage(count)});
        // The message is the only dialog, so neither a file, nor an address, nor a confirmation
        // was asked for first.
        QCOMPARE(b.dialogs.shown().size(), 1);
        QCOMPARE(b.queue().jobCount(), count);
        QVERIFY(b.tray.balloonTexts().isEmpty());
        // The model itself takes no job beyond the last number either.
        b.queue().restoreJobs(QList<JobRecord>(JobQueue::MaxJobs + 5, b.queue().job(0)));
        QCOMPARE(b.queue().jobCount(), JobQueue::MaxJobs);
        // A return value of 0 says that no job was added; it cannot be mistaken for a job, because
        // the first one has number 1.
        QCOMPARE(b.queue().AddJob("Delete", "hdd1:", {}, Crystal, {}, {}, {}), 0);
        QCOMPARE(b.queue().jobCount(), JobQueue::MaxJobs);
    }

    // ---- Save (game list export)

    void exportGameList() {
        Bench b;
        const QString path = b.sim.filePath(QStringLiteral("games.txt"));
        // The new list is far shorter than 5000 bytes, so leftovers of the old content would show
        // up in the comparison if the file were not cut to its new length.
        WriteFileBytes(path, QByteArray(5000, 'o')); // an older, longer list
        // Answers are used in the order they are given: first the file for the save dialog, then
        // the format for the input dialog.
        b.dialogs.answerText(path);
        b.dialogs.answerText(QStringLiteral("%type%tab%startup %size %flags"));
        b.window.cmdSaveList->click();

        QCOMPARE(b.dialogs.shown().size(), 2);
        const FileDialogRequest& request = b.dialogs.shown().first().request;
        QCOMPARE(request.fileName, QStringLiteral("games.txt"));
        QCOMPARE(request.initialDir, AppDir());
        QCOMPARE(request.defaultExt, QStringLiteral("*.txt"));
        QCOMPARE(request.filter, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"));
        QVERIFY(request.confirmOverwrite);
        QCOMPARE(b.dialogs.shown().at(1).kind, QStringLiteral("input"));
        QCOMPARE(b.dialogs.shown().at(1).title, QStringLiteral("Export Game List"));

        // Names are padded to the longest one, so the columns line up: Crystal Harbor Legends has
        // 22 characters, Pixel Racer has 11 and gets 11 blanks, and one more blank separates the
        // format text. Blanks typed in the format are kept, which is why lines with no flags end
        // in a blank after the size.
        QCOMPARE(ReadFileBytes(path),
                 QByteArray("1. Crystal Harbor Legends DVD\tSLUS_201.23 4.27GB \r\n"
                            "2. Pixel Racer            CD\tSLUS_200.45 0.59GB \r\n"
                            "3. Moonlight Tactics      DVD\tSLES_512.34 2.00GB 1+3\r\n"));
        // The export is made from what the window already holds and does not call the tool.
        QVERIFY(b.commands.isEmpty());
    }

    void exportFormatCancelled() {
        Bench b;
        const QString path = b.sim.filePath(QStringLiteral("names.txt"));
        b.dialogs.answerText(path);
        // Cancelling the format does not cancel the export. The file is written as with an empty
        // format: number, padded name and the separating blank.
        b.dialogs.answerText(std::nullopt);
        b.window.cmdSaveList->click();
        QCOMPARE(ReadFileBytes(path), QByteArray("1. Crystal Harbor Legends \r\n"
                                                 "2. Pixel Racer            \r\n"
                                                 "3. Moonlight Tactics      \r\n"));
    }

    void exportCancelledTouchesNothing() {
        Bench b;
        const QString path = b.sim.filePath(QStringLiteral("games.txt"));
        WriteFileBytes(path, "old list");
        // In contrast to the format question, cancelling the save dialog ends the export, and the
        // existing file keeps its content.
        b.dialogs.answerText(std::nullopt);
        b.window.cmdSaveList->click();
        QCOMPARE(b.dialogs.shown().size(), 1); // no format asked for
        QCOMPARE(ReadFileBytes(path), QByteArray("old list"));
    }

    void exportEmptyList() {
        Bench b;
        // Empties the list in the window alone; the games are still on the device.
        b.window.lstHD->clear();
        const QString path = b.sim.filePath(QStringLiteral("empty.txt"));
        WriteFileBytes(path, "old list");
        b.dialogs.answerText(path);
        b.dialogs.answerText(QStringLiteral("%size"));
        b.window.cmdSaveList->click();
        // The file has to be there with no content. Its presence is checked separately, because an
        // empty result alone might not tell an empty file from a missing one.
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(ReadFileBytes(path), QByteArray());
    }

    void exportCannotWrite() {
        Bench b;
        const QString blocker = b.sim.filePath(QStringLiteral("not-a-folder"));
        // An ordinary file takes the place of the folder, so creating anything below it must fail.
        // Unlike a read-only folder, this also works when the tests run with administrator rights.
        WriteFileBytes(blocker, "a file");
        const QString path = blocker + QStringLiteral("/games.txt");
        b.dialogs.answerText(path);
        b.dialogs.answerText(QStringLiteral("%size"));
        b.window.cmdSaveList->click();
        const FakeDialogs::Shown* message = b.dialogs.lastMessage();
        QVERIFY(message);
        QCOMPARE(message->icon, MessageIcon::Exclamation);
        QVERIFY2(message->text.startsWith(QStringLiteral("The game list could not be saved to ") +
                                          path + QStringLiteral(":\r\n")),
                 qPrintable(message->text));
        // The fixed text before and after the path has 36 and 3 characters, 39 in all. A length
        // above the path plus 40 therefore means at least two characters of explanation after the
        // line break.
        QVERIFY(message->text.size() > path.size() + 40); // the system's reason follows
        // The failed attempt must not replace or alter the file that stood in the way.
        QCOMPARE(ReadFileBytes(blocker), QByteArray("a file"));
    }
};

// Supplies main() with an application object and runs the class above. The class with Q_OBJECT is
// defined in this source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestGameOperations)
#include "tst_gameoperations.moc"
