// Kestova on the real Linux hdl_dump through the bridge: a 2 GiB sparse disk image formatted by
// the tool's 0.9.0 build, listed in the user's disk image list, with the 0.9.2 build that takes
// image files as the real tool. The builds are found through KESTOVA_REAL_HDL_DUMP_DIR. Installs
// and Stop go through the Install page, "Add to Job Queue", "Start Job Queue" and the status
// window; backups through "Copy to PC", renames in the list, a queued delete, verified installs,
// and Format through the Tools tab, as a user does them.
#include "app/gui/PercentBar.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "devices/DriveToolTexts.h"
#include "devices/gui/DriveTools.h"
#include "devices/gui/frmEarlierTables.h"
#include "interpret/ToolFailure.h"
#include "jobs/JobQueue.h"
#include "jobs/gui/frmStatus.h"
#include "operations/BatchModel.h"
#include "operations/gui/BatchInstall.h"
#include "operations/gui/GameOperations.h"
#include "operations/gui/RenameHandler.h"
#include "operations/gui/frmBatch.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "support/TestFiles.h"
#include "tool/ToolLocation.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <unistd.h>

namespace {

// Empty when the variable is unset, which initTestCase takes as the signal to skip the whole run.
// Callers append "/" and a program name, so the value is a directory.
QString RealToolDir() {
    return qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
}

// This exact string also appears in the failure lines the tests expect, because the same path is
// handed to the bridge in KESTOVA_REAL_HDL_DUMP and comes back in its messages.
QString RealTool() {
    return RealToolDir() + QStringLiteral("/hdl_dump-0.9.2-files");
}

// Blocks until the program ends and returns its exit code, or -1 when it could not start, ran out
// of time or crashed. Standard error is merged into the output so that messages are compared in
// the order they arrive. On a failed wait the caller's output string is left as it was.
int Run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // Four minutes at most. After the kill a second wait lets the process really end before
    // QProcess is destroyed.
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    // An exit code means something only after a normal exit, so a crash is mapped to -1 and cannot
    // pass for a 0.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Hashes the file through the device, so an image of any size is read piecewise and never held in
// memory whole. A file that cannot be opened gives an empty array.
QByteArray Digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

// The percentage of the last whole progress line of a read ("" when it holds none).
QString LastPercent(const QString& chunk) {
    // A line counts as whole once its carriage return has arrived. In "\r12%, x\r13%" the last
    // return is at 7, the percent sign before it at 3 and the return before that at 0, so the
    // result is "12"; the 13 is still unfinished. The check for a negative end is needed because
    // lastIndexOf takes -1 to mean the last character and would search the whole text.
    const qsizetype end = chunk.lastIndexOf(u'\r');
    const qsizetype percent = end < 0 ? -1 : chunk.lastIndexOf(u'%', end);
    if (percent < 0)
        return {};
    // When no return precedes the percent sign, lastIndexOf gives -1 and the start becomes 0, the
    // beginning of the read.
    const qsizetype start = chunk.lastIndexOf(u'\r', percent) + 1;
    return chunk.mid(start, percent - start).trimmed();
}

// The cells in column order: name, startup file, size, kind of disc and flags. As one list they
// can be compared in a single step, and a failure names the cell that differs.
QStringList Row(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int c = 0; c < 5; ++c)
        texts << item->text(c);
    return texts;
}

} // namespace

// The tests share one disk image and one bench and run in the order they are declared, so each
// starts from what the earlier ones left. The delete tests need "Real Game Renamed" from
// installBackUpRename, and the last test needs raw.img from notAPs2DiskIsSaid. The last test also
// takes the main disk out of the list, so a test that uses that disk through the program belongs
// before it.
class TestRealTool : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the PS2 disk image. Tests hand it straight to the real tool to look at or change the
    // disk behind the program's back; the program itself knows the disk as hdd0:.
    QString m_disk;
    // Created in initTestCase once the environment is set, and released in cleanupTestCase while
    // the temporary directory still exists. It stays null when the run is skipped.
    std::unique_ptr<DeviceBench> bench;

    QString path(const QString& name) const { return m_dir.path() + u'/' + name; }

    // An image made with genisoimage: SYSTEM.CNF naming the startup file and a file of the size.
    QString isoImage(const QString& name, const QString& startup, qint64 megabytes) {
        // An empty result stands both for a missing genisoimage and for a failed step. Callers
        // treat it as a reason to skip on their first image.
        const QString genisoimage = QStandardPaths::findExecutable(QStringLiteral("genisoimage"));
        if (genisoimage.isEmpty())
            return {};
        const QString src = path(name + QStringLiteral(".src"));
        QDir().mkpath(src);
        QFile cnf(src + QStringLiteral("/SYSTEM.CNF"));
        if (!cnf.open(QIODevice::WriteOnly))
            return {};
        // For SLUS_200.62 the first line reads BOOT2 = cdrom0:\SLUS_200.62;1. The startup file is
        // never typed in queueInstall, so this line is where the job's Startup has to come from.
        cnf.write("BOOT2 = cdrom0:\\" + startup.toLatin1() +
                  ";1\r\nVER = 1.00\r\nVMODE = NTSC\r\n");
        cnf.close();
        QFile data(src + QStringLiteral("/DATA.BIN"));
        if (!data.open(QIODevice::WriteOnly))
            return {};
        // One buffer of 1 MiB is written once per megabyte, and the marks set in earlier rounds
        // stay in it. At i = 3 it begins 0, 1, 2, 3, so neighbouring blocks differ and a block
        // copied to the wrong place would change the digest.
        QByteArray block(1048576, '\0');
        for (qint64 i = 0; i < megabytes; ++i) {
            block[int(i % block.size())] = char(i); // not all zero
            data.write(block);
        }
        // Closing flushes the buffered data; genisoimage reads the file from another process and
        // would otherwise miss the tail.
        data.close();
        const QString iso = path(name + QStringLiteral(".iso"));
        if (Run(genisoimage,
                {"-quiet", "-o", iso, "-V", name.toUpper(), "-sysid", "PLAYSTATION", src}) != 0)
            return {};
        return iso;
    }

    // Makes a DVD image with the hdl_dump of the build tree. It needs no installed program, so
    // callers treat an empty result as a failure and not as a reason to skip.
    QString standInImage(const QString& name, const QString& startup, int megabytes) {
        const QString iso = path(name + QStringLiteral(".iso"));
        if (Run(QStringLiteral(KESTOVA_BUILD_DIR "/hdl_dump"),
                {"sim_make_image", iso, "dvd", name.toUpper(), startup,
                 QString::number(megabytes)}) != 0)
            return {};
        return iso;
    }

    // Rows count from 1, so the newest job's row equals the queue's jobCount.
    QString result(int row) const { return bench->program->jobQueue().job(row).Result; }

    // The install as a user queues it: Browse for the image (its disc information read by the
    // tool), the name typed, the flags ticked, "Add to Job Queue". Returns the job's row.
    int queueInstall(const QString& iso, const QString& name, const QList<int>& flags = {}) {
        // The answer is set before the click because the click itself asks for the file.
        bench->dialogs.answerText(iso);
        bench->window.cmdISO->click();
        bench->window.txtGameName->setText(name);
        // Flags are numbered from 1, as in "+1+3", while flagAction counts from 0: flag 3 triggers
        // action 2.
        for (int flag : flags)
            bench->compat.flagAction(flag - 1)->trigger();
        // A job counts as added only if the queue grew by exactly one: with 4 jobs before and 5
        // after, the row is 5. A refused install leaves the count alone and gives -1, which
        // callers check before they use the row.
        const int before = bench->program->jobQueue().jobCount();
        bench->window.cmdAddGame->click();
        const int row = bench->program->jobQueue().jobCount();
        return row == before + 1 ? row : -1;
    }

    // Callers read the results on the next line, so they rely on the click returning only after
    // the queue has run.
    void startJobQueue() { bench->window.cmdStart->click(); }

    // Reads the game list from the disk again. Tests call it before they compare names, since the
    // list does not follow changes made by the tool outside the program.
    void refresh() { bench->window.cmdAttach->click(); }

    // Names in the order of the list. Tests that expect no change compare the whole list before
    // and after, so a lost, added or moved game shows.
    QStringList gameNames() const {
        QStringList names;
        for (int i = 0; i < bench->window.lstHD->topLevelItemCount(); ++i)
            names << bench->window.lstHD->topLevelItem(i)->text(0);
        return names;
    }

private slots:
    // The order matters: the image is made and formatted, then listed, then the environment is
    // set, and only then is the bench built, so that the program and the tools it starts see the
    // prepared system. A skip here skips the tests that follow as well.
    void initTestCase() {
        if (RealToolDir().isEmpty())
            QSKIP("KESTOVA_REAL_HDL_DUMP_DIR is not set: these tests need the real hdl_dump "
                  "builds (the CI sets it when ../shared/tools/hdl_dump exists)");
        QVERIFY(QFile::exists(RealTool()));
        QVERIFY(m_dir.isValid());
        // HOME points into the temporary directory while the bench is being built, so nothing
        // lands in the user's real home. It is moved to the bench's own home at the end.
        qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
        QDir().mkpath(path(QStringLiteral("home")));
        m_disk = path(QStringLiteral("ps2 disk.img"));
        QFile disk(m_disk);
        QVERIFY(disk.open(QIODevice::WriteOnly));
        // 2LL << 30 is 2147483648, one more than a 32-bit int can hold, hence the LL.
        QVERIFY(disk.resize(2LL << 30)); // sparse
        disk.close();
        QString out;
        // Formatting has to be done by the 0.9.0 build; the 0.9.2 build answers that it cannot
        // format a disk, as the format tests below expect.
        QCOMPARE(Run(RealToolDir() + QStringLiteral("/hdl_dump-0.9.0-files"),
                     {"initialize", m_disk}, &out),
                 0);
        // A system without disks of its own, and the image in the user's list.
        QDir().mkpath(path(QStringLiteral("root/sys/block")));
        QDir().mkpath(path(QStringLiteral("config/kestova")));
        // One path to a line, and the position gives the device name: the first image is hdd0:,
        // and the one appended in notAPs2DiskIsSaid becomes hdd1:.
        QFile list(path(QStringLiteral("config/kestova/disk-images")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(QFile::encodeName(m_disk) + '\n');
        list.close();
        qputenv("KESTOVA_SYSTEM_ROOT", QFile::encodeName(path(QStringLiteral("root"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("config"))));
        qputenv("KESTOVA_REAL_HDL_DUMP", QFile::encodeName(RealTool()));

        SetWaitScale(0.01);
        bench = std::make_unique<DeviceBench>();
        // The program's hdl_dump is the bridge, never the stand-in.
        const QString tool = bench->sim.toolPath();
        // QFile::copy refuses to overwrite an existing file, so the one in place has to go first.
        QVERIFY(QFile::remove(tool));
        QVERIFY(QFile::copy(QStringLiteral(KESTOVA_BUILD_DIR "/bridge/hdl_dump"), tool));
        // The program's own home for the tool is the fixture's; keep the tool's files there.
        qputenv("HOME", QFile::encodeName(bench->sim.homePath()));
    }

    // Destroys the windows and the runner while the application and the temporary directory are
    // still there, not during the teardown of the test object.
    void cleanupTestCase() { bench.reset(); }

    // Asks the bridge directly, without the program. 2 GiB is 2048 MB, and only the start of the
    // answer is compared, so text after the disk's line does not matter.
    void queryListsTheImageFormatted() {
        QString out;
        QCOMPARE(Run(bench->sim.toolPath(), {"query"}, &out), 0);
        QVERIFY2(out.startsWith(QStringLiteral(
                     "Hard drives:\n\thdd0: 2048 MB, formatted Playstation 2 HDD\n")),
                 qPrintable(out));
    }

    // Runs before any install, so the disk must be listed without a single game.
    void localModeListsTheDisk() {
        bench->window.optLocal->click();
        QCOMPARE(bench->dialogs.messageTexts(), QStringList{});
        QCOMPARE(bench->window.cmbHD->count(), 1);
        QCOMPARE(bench->window.cmbHD->itemText(0), QStringLiteral("hdd0:  [2.0 GB]"));
        refresh();
        QCOMPARE(bench->dialogs.messageTexts(), QStringList{});
        QCOMPARE(bench->window.lstHD->topLevelItemCount(), 0);
        // Used and available add up to 2.01 because each figure is rounded by itself, as 0.125 and
        // 1.875 would round to 0.13 and 1.88.
        QCOMPARE(bench->window.lblDiskSpace->text(),
                 QStringLiteral("2.00GB Total - 0.13GB Used - 1.88GB Available"));
    }

    // The flags are written as the tool's command line takes them. The second row has none, to
    // cover the command and the list cell without flags.
    void installBackUpRename_data() {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("flags");
        QTest::newRow("genisoimage") << "genisoimage"
                                     << "Real Game"
                                     << "+1+3";
        QTest::newRow("stand-in's writer") << "stand-in"
                                           << "Second Game"
                                           << "";
    }
    void installBackUpRename() {
        QFETCH(QString, maker);
        QFETCH(QString, name);
        QFETCH(QString, flags);
        // Both rows use the same startup file. Their games can share the disk because the
        // partition name carries the game's name too, as the names in batchOfThreeWithOneRefused
        // show.
        const QString startup = QStringLiteral("SLUS_200.62");
        // "Real Game" becomes "Real_Game" for the file names and, in capitals, for the disc's
        // label; the game itself is installed under the name with its space.
        const QString stem = name.simplified().replace(u' ', u'_');
        const QString iso =
            maker == u"genisoimage" ? isoImage(stem, startup, 24) : standInImage(stem, startup, 24);
        if (iso.isEmpty() && maker == u"genisoimage")
            QSKIP("genisoimage is not installed (scripts/deps.sh --test installs it)");
        QVERIFY(!iso.isEmpty());

        QList<int> ticked;
        // "+1+3" splits into an empty part, "1" and "3". Skipping empty parts drops the first, and
        // an empty string gives no flags at all.
        for (const QString& flag : flags.split(u'+', Qt::SkipEmptyParts))
            ticked << flag.toInt();
        // Forgets the dialogs of earlier rows and tests, so that the count of one further down
        // covers this install alone.
        bench->dialogs.clear();
        const int row = queueInstall(iso, name, ticked);
        QVERIFY2(row > 0, qPrintable(bench->dialogs.messageTexts().join(u'|')));
        QCOMPARE(bench->window.txtGameStartup->text(), QString()); // the page is ready again
        QCOMPARE(bench->program->jobQueue().job(row).Startup, startup);
        // Each read's progress is on the status window as soon as the read is handled.
        QStringList shownLate;
        int progressReads = 0;
        // Directly connected slots run in the order they were connected, so this one sees what the
        // program's earlier handlers have already done with the same read. It holds references to
        // locals and is therefore disconnected before they go out of scope.
        const QMetaObject::Connection watch =
            connect(&bench->runner, &cStdIO::GotData, this, [&](const QString& chunk) {
                const QString percent = LastPercent(chunk);
                if (percent.isEmpty())
                    return;
                ++progressReads;
                const QString shown = bench->program->statusWindow().picCurrent->tag();
                // Mismatches are collected as "read/shown", so a failure lists each late value
                // instead of ending at the first.
                if (shown != percent)
                    shownLate << percent + u'/' + shown;
            });
        startJobQueue();
        disconnect(watch);
        // Without this check an install that reported no progress would pass, since the list of
        // late values would be empty too.
        QVERIFY(progressReads > 0);
        QCOMPARE(shownLate, QStringList());
        QVERIFY2(bench->dialogs.shown().size() == 1, // only the file dialog
                 qPrintable(bench->dialogs.messageTexts().join(u'|')));
        QCOMPARE(result(row), QStringLiteral("Complete"));
        // The last inject_dvd is taken because the command log still holds those of earlier
        // installs. Without flags the line must end at the startup file, with no trailing space.
        QCOMPARE(bench->commandsWith(QStringLiteral("inject_dvd")).last(),
                 QStringLiteral("inject_dvd hdd0: ") + QuoteArg(name) + u' ' + QuoteArg(iso) +
                     u' ' + startup + (flags.isEmpty() ? QString() : u' ' + flags));

        refresh();
        const qsizetype index = gameNames().indexOf(name);
        QVERIFY2(index >= 0, qPrintable(gameNames().join(u',')));
        // The size expected comes from the real file, as the image writers add their own overhead.
        // 24 MB is 24576 KB, and divided by 1048576 KB that shows as 0.02GB. The flags cell drops
        // the leading plus: "+1+3" is listed as "1+3".
        const double kb = double(QFileInfo(iso).size()) / 1024;
        QCOMPARE(Row(bench->window.lstHD->topLevelItem(int(index))),
                 (QStringList{name, startup, QString::number(kb / 1048576, 'f', 2) + "GB",
                              QStringLiteral("DVD"),
                              flags.mid(1)})); // no flags: an empty cell, not the tool's 0

        const QString backup = path(stem + QStringLiteral(" backup.iso"));
        // Copy to PC: the game chosen in the list, the file named, the job run by the queue.
        bench->window.lstHD->clearSelection();
        bench->window.lstHD->setCurrentItem(bench->window.lstHD->topLevelItem(int(index)));
        bench->dialogs.answerText(backup);
        bench->window.cmdBackupPC->click();
        const int backupRow = bench->program->jobQueue().jobCount();
        QCOMPARE(bench->program->jobQueue().job(backupRow).Name, name);
        startJobQueue();
        QCOMPARE(result(backupRow), QStringLiteral("Complete"));
        // Equal digests mean that the bytes survived both ways, onto the disk through the install
        // and back through the backup.
        QCOMPARE(Digest(backup), Digest(iso));

        // Backing up onto the same file again is refused in the program's words, and the first
        // copy stays whole.
        bench->window.lstHD->setCurrentItem(
            bench->window.lstHD->topLevelItem(int(gameNames().indexOf(name))));
        // The same file name is given a second time, so the job is queued as usual and the refusal
        // comes only when it runs.
        bench->dialogs.answerText(backup);
        bench->window.cmdBackupPC->click();
        const int again = bench->program->jobQueue().jobCount();
        QCOMPARE(again, backupRow + 1);
        startJobQueue();
        QCOMPARE(result(again), QStringLiteral("Error (File already exists)"));
        QCOMPARE(Digest(backup), Digest(iso));

        // Renamed as a user does it: the name edited in place in the list, then Enter.
        const QString renamed = name + QStringLiteral(" Renamed");
        QTreeWidget& list = *bench->window.lstHD;
        // The item is looked up again by name because a refresh may have rebuilt the list, which
        // would leave an older pointer or index stale.
        QTreeWidgetItem* item = list.topLevelItem(int(gameNames().indexOf(name)));
        list.clearSelection();
        list.setCurrentItem(item);
        bench->dialogs.clear();
        // Emptied so that the counts below concern the rename alone: exactly one modify, followed
        // by one reading of the table.
        bench->commands.clear();
        // Editing in place creates a line edit inside the list's viewport. No editor is found if
        // the cell cannot be edited.
        list.editItem(item, 0);
        auto* editor = list.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(renamed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The wait lets the event loop finish the edit and what follows it. Once the table has
        // been read again, the list can be trusted to show the new name.
        QTRY_COMPARE(bench->commandsWith(QStringLiteral("hdl_toc")).size(), 1);
        QCOMPARE(bench->commandsWith(QStringLiteral("modify")),
                 QStringList{QStringLiteral("modify hdd0: ") + QuoteArg(name) + u' ' +
                             QuoteArg(renamed)});
        QVERIFY2(bench->dialogs.messageTexts().isEmpty(),
                 qPrintable(bench->dialogs.messageTexts().join(u'|')));
        QVERIFY(gameNames().contains(renamed));
        QVERIFY(!gameNames().contains(name));
    }

    // At 300 MB the copy is meant to last long enough for a progress read to arrive while it runs;
    // the check on stopped fails the test if none did.
    void stopDuringALargeInstall() {
        const QString iso =
            standInImage(QStringLiteral("Large"), QStringLiteral("SLUS_999.99"), 300);
        QVERIFY(!iso.isEmpty());
        refresh();
        const QStringList before = gameNames();
        const int row = queueInstall(iso, QStringLiteral("Large Game"));
        QVERIFY(row > 0);
        bool stopped = false;
        const QMetaObject::Connection c =
            connect(&bench->runner, &cStdIO::GotData, this, [&](const QString& chunk) {
                // Stop is pressed once, at the first progress of this very job. The job number
                // keeps output of other commands from triggering it, and the flag keeps later
                // reads from pressing it again.
                if (!stopped && bench->state.CurrentJobNumber == row && chunk.contains(u'%')) {
                    stopped = true;
                    bench->program->statusWindow().cmdStop->click();
                }
            });
        startJobQueue();
        disconnect(c);
        QVERIFY(stopped);
        QCOMPARE(result(row), QStringLiteral("Aborted"));
        refresh();
        QCOMPARE(gameNames(), before);
        // The table is also read through the tool itself, so a partition left half written would
        // be found even if the program's list did not show it.
        QString toc;
        Run(bench->sim.toolPath(), {"hdl_toc", "hdd0:"}, &toc);
        QVERIFY2(!toc.contains(QStringLiteral("Large Game")), qPrintable(toc));
    }

    // Pause holds the real tool (the bridge has become it) and Resume lets the install finish
    // with the same bytes; Stop while it is held ends it as Stop ends a running one.
    void heldInstall_data() {
        QTest::addColumn<bool>("stop");
        QTest::newRow("resumed") << false;
        QTest::newRow("stopped while held") << true;
    }
    void heldInstall() {
        QFETCH(bool, stop);
        const QString name = stop ? QStringLiteral("Held Stopped") : QStringLiteral("Held Resumed");
        const QString iso = standInImage(name, QStringLiteral("SLUS_200.71"), 300);
        QVERIFY(!iso.isEmpty());
        // Removes the aborted job of the test before, so the new one gets row 1 and is the only
        // one to run.
        bench->program->jobQueue().clearJobs();
        const int row = queueInstall(iso, name);
        QCOMPARE(row, 1);
        frmStatus& status = bench->program->statusWindow();
        // A null character means that the tool has not been held yet, so it doubles as the flag
        // that lets the slot act once. A state that cannot be read becomes "?", which is not null
        // and fails the comparison with T.
        QChar stateWhileHeld;
        const QMetaObject::Connection c =
            connect(&bench->runner, &cStdIO::GotData, this, [&](const QString& chunk) {
                if (!stateWhileHeld.isNull() || !chunk.contains(u'%'))
                    return;
                // The same button holds and resumes: this click pauses, and in the resumed case
                // the click at the end of the slot lets the tool go on.
                status.cmdPause->click();
                // Gives the signal a second to take effect before the state is read, with the
                // event loop still running.
                QTest::qWait(1000);
                QFile stat(QStringLiteral("/proc/%1/stat").arg(bench->runner.RunningProcessId()));
                const QByteArray text = stat.open(QIODevice::ReadOnly) ? stat.readAll() : "";
                // The process name stands in parentheses and may itself contain spaces or
                // parentheses, so the search starts from the end. In "4711 (hdl_dump) T 1" the
                // last parenthesis is at 14 and the state at 16. With none found the sum is 1,
                // which the check for at least 2 rejects.
                const qsizetype at = text.lastIndexOf(')') + 2; // the state after the name
                stateWhileHeld =
                    at >= 2 && at < text.size() ? QChar::fromLatin1(text.at(at)) : QChar(u'?');
                (stop ? status.cmdStop : status.cmdPause)->click();
            });
        startJobQueue();
        disconnect(c);
        QCOMPARE(stateWhileHeld, QChar(u'T')); // stopped, as SIGSTOP leaves a process
        QCOMPARE(result(row), stop ? QStringLiteral("Aborted") : QStringLiteral("Complete"));
        if (stop)
            return;
        const QString back = path(name + QStringLiteral(".back"));
        // Taken back from the disk with the tool itself, so the comparison shows what was really
        // written across the pause.
        QCOMPARE(Run(bench->sim.toolPath(), {"extract", "hdd0:", name, back}), 0);
        QCOMPARE(ReadFileBytes(back), ReadFileBytes(iso));
    }

    // Format on the Tools tab: the disk is listed, the user agrees, and the tool's line is shown.
    void formatOnTheToolsTabShowsTheToolsLine() {
        frmSettings* tools = bench->program->settingsWindow().window();
        QVERIFY(tools);
        tools->cmdRefresh->click();
        const int index = tools->cmbHD->findText(QStringLiteral("hdd0:"), Qt::MatchStartsWith);
        QVERIFY(index >= 0);
        tools->cmbHD->setCurrentIndex(index);
        // The names are taken from a fresh reading before the attempt and compared with another
        // one after it, which would show a disk that had been wiped.
        refresh();
        const QStringList before = gameNames();
        bench->dialogs.clear();
        bench->tray.balloons.clear();
        // The user's Yes has to be waiting before the click, as Format asks for agreement while
        // the click is handled.
        bench->dialogs.answerMessage(MessageAnswer::Yes);
        tools->cmdFormat->click();
        const FakeDialogs::Shown* shown = bench->dialogs.lastMessage();
        QVERIFY(shown);
        // The bridge names the real tool it was given, so the expected line is built from
        // RealTool() and passed through the program's own text for a failed format. No balloon may
        // appear beside it.
        QCOMPARE(shown->text, FormatFailedMessage(QStringLiteral("hdd0:"),
                                                  QStringLiteral("hdl_dump: this hdl_dump (") +
                                                      RealTool() + ") cannot format a disk."));
        QVERIFY(bench->tray.balloons.isEmpty());
        refresh();
        QCOMPARE(gameNames(), before);
    }

    // The delete row names the game that the genisoimage row of installBackUpRename left behind.
    // The second column holds only the end of the line; the test adds the start with the tool's
    // path.
    void deleteAndFormatSayWhatTheToolCannotDo_data() {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("line");
        QTest::newRow("delete") << "delete hdd0: \"Real Game Renamed\""
                                << "cannot delete a game.";
        QTest::newRow("format") << "initialize hdd0:"
                                << "cannot format a disk.";
    }
    void deleteAndFormatSayWhatTheToolCannotDo() {
        QFETCH(QString, arguments);
        QFETCH(QString, line);
        const QStringList before = gameNames();
        // Goes straight to the tool layer, with no window or queue between, to pin the sentence
        // that the queue and the Tools tab then put into their own texts.
        const QString text = ToolFailureText(bench->tool.HDL_Execute(arguments));
        QCOMPARE(text, QStringLiteral("hdl_dump: this hdl_dump (") + RealTool() + ") " + line);
        refresh();
        QCOMPARE(gameNames(), before);
    }

    // Delete through the job queue: the row ends in the tool's line and the game stays.
    void queuedDeleteEndsInTheToolsLine() {
        refresh();
        const QStringList before = gameNames();
        const QString name = QStringLiteral("Real Game Renamed");
        QTreeWidget& list = *bench->window.lstHD;
        const qsizetype index = before.indexOf(name);
        QVERIFY2(index >= 0, qPrintable(before.join(u',')));
        list.clearSelection();
        // The queued delete works on the selection, so the old one is cleared first and exactly
        // one game is marked.
        list.topLevelItem(int(index))->setSelected(true);
        bench->program->jobQueue().clearJobs(); // the stopped install above would run again
        bench->dialogs.answerMessage(MessageAnswer::Yes);
        bench->window.mnuDeleteQueue->trigger();
        const int row = bench->program->jobQueue().jobCount();
        QCOMPARE(row, 1);
        QCOMPARE(bench->program->jobQueue().job(row).Name, name);
        startJobQueue();
        // The queue sets the tool's whole line, full stop included, inside "Error (...)".
        QCOMPARE(result(row), QStringLiteral("Error (hdl_dump: this hdl_dump (") + RealTool() +
                                  ") cannot delete a game.)");
        refresh();
        QCOMPARE(gameNames(), before);
    }

    // "Verify installed games" with the real tool's compare: an equal copy ends "Verified"; a
    // source changed between the copy and the compare ends in the contents error.
    void verifiedInstall_data() {
        QTest::addColumn<bool>("changeSource");
        QTest::addColumn<QString>("result");
        QTest::newRow("equal copy") << false << "Verified";
        QTest::newRow("source changed after the copy") << true << "Error (contents differ)";
    }
    void verifiedInstall() {
        QFETCH(bool, changeSource);
        QFETCH(QString, result);
        const QString name = changeSource ? QStringLiteral("Changed") : QStringLiteral("Equal");
        const QString iso = standInImage(name, QStringLiteral("SLUS_200.70"), 8);
        QVERIFY(!iso.isEmpty());
        bench->program->jobQueue().clearJobs();
        // Switched on before the install is queued and run, and put back right after the run. That
        // happens ahead of the comparisons, which leave the test when they fail and would
        // otherwise pass the setting on to later tests.
        bench->settings.write(QStringLiteral("VerifyInstalls"), QStringLiteral("1"));
        const int row = queueInstall(iso, name);
        QCOMPARE(row, 1);
        bool changed = false;
        // The signal comes at the end of each command, so the command log tells where the job
        // stands: inject_dvd is there and compare_iin is not yet.
        const QMetaObject::Connection c = connect(&bench->runner, &cStdIO::Complete, this, [&] {
            // Once the copy has ended and before the compare starts.
            if (!changeSource || changed || bench->commandsWith("inject_dvd").isEmpty() ||
                !bench->commandsWith("compare_iin").isEmpty())
                return;
            QFile file(iso);
            // Seven bytes are overwritten in the middle of the file. The size stays the same, so
            // the compare has to find a difference in contents and not in length.
            changed = file.open(QIODevice::ReadWrite) && file.seek(file.size() / 2) &&
                      file.write("changed") == 7;
        });
        // Cleared only after queueing, so that an inject_dvd of an earlier test cannot make the
        // slot act too soon.
        bench->commands.clear();
        startJobQueue();
        disconnect(c);
        bench->settings.write(QStringLiteral("VerifyInstalls"), QStringLiteral("0"));
        // Shows that the change was made in the gap when asked for, and not otherwise; without it
        // the expected error could have another cause.
        QCOMPARE(changed, changeSource);
        QCOMPARE(bench->commandsWith(QStringLiteral("compare_iin")),
                 QStringList{QStringLiteral("compare_iin ") + QuoteArg(iso) + u' ' +
                             QuoteArg(name + QStringLiteral("@hdd0:"))});
        // The test's own column is called result and hides the method, hence this->.
        QCOMPARE(this->result(row), result);
    }

    // A batch of three images made with genisoimage onto the image disk: the one whose
    // partition name the disk already holds (a game installed by the tool itself, not shown in
    // the main window) is refused by the check before anything runs; the other two install.
    void batchOfThreeWithOneRefused() {
        const QString bars =
            isoImage(QStringLiteral("Bars-Game"), QStringLiteral("SLUS_209.01"), 4);
        if (bars.isEmpty())
            QSKIP("genisoimage is not installed (scripts/deps.sh --test installs it)");
        const QString quiet =
            isoImage(QStringLiteral("Quiet Harbor"), QStringLiteral("SLUS_209.02"), 4);
        const QString night =
            isoImage(QStringLiteral("Night Loop"), QStringLiteral("SLUS_209.03"), 4);
        // The first image has shown that genisoimage is there, so an empty path now is a failure
        // and no longer a reason to skip.
        QVERIFY(!quiet.isEmpty() && !night.isEmpty());
        QString out;
        // "Bars Game" and "Bars-Game" are different names, but the space and the hyphen both
        // become an underscore, so each gives PP.SLUS-20901..BARS_GAME. The list is not refreshed
        // afterwards, so the check has to find the clash on the disk itself.
        QCOMPARE(Run(RealTool(), {"inject_dvd", m_disk, "Bars Game", bars, "SLUS_209.01"}, &out),
                 0);
        bench->program->jobQueue().clearJobs();
        bench->commands.clear();
        bench->dialogs.clear();

        bench->program->OpenFiles({bars, quiet, night});
        BatchInstall& batch = bench->program->batchInstall();
        // The images are read after OpenFiles has returned, so the test waits until the window
        // exists and the reading is over.
        QTRY_VERIFY(batch.window() && !batch.reading());
        BatchModel& model = batch.model();
        QCOMPARE(model.size(), 3);
        // Ready means that the image has been read, not that it may be installed: row 0 is ready
        // and carries a refusal as well, and is left out of the checked rows.
        QCOMPARE(model.readyRows(), (QList<int>{0, 1, 2}));
        QVERIFY2(model.entry(0).refusal.contains(
                     QStringLiteral("\"Bars-Game\" cannot be installed on [hdd0:]: its partition "
                                    "name PP.SLUS-20901..BARS_GAME is that of \"Bars Game\", which "
                                    "is on the disk already")),
                 qPrintable(BatchModel::StatusText(model.entry(0))));
        QCOMPARE(model.checkedRows(), (QList<int>{1, 2}));

        batch.window()->cmdAddGames->click();
        JobQueue& queue = bench->program->jobQueue();
        QCOMPARE(queue.jobCount(), 2);
        QCOMPARE(queue.job(1).Name, QStringLiteral("Quiet Harbor"));
        QCOMPARE(queue.job(2).Name, QStringLiteral("Night Loop"));
        // Adding only queues the games; nothing may be written before the queue is started.
        QVERIFY(bench->commandsWith(QStringLiteral("inject_dvd")).isEmpty());
        batch.window()->close();

        startJobQueue();
        QCOMPARE(result(1), QStringLiteral("Complete"));
        QCOMPARE(result(2), QStringLiteral("Complete"));
        QString toc;
        QCOMPARE(Run(RealTool(), {"toc", m_disk}, &toc), 0);
        for (const char* partition : {"PP.SLUS-20901..BARS_GAME", "PP.SLUS-20902..QUIET_HARBOR",
                                      "PP.SLUS-20903..NIGHT_LOOP"})
            QVERIFY2(toc.contains(QLatin1String(partition)), qPrintable(toc));
        // A second partition with this name would mean that the refused game had been installed
        // after all.
        QCOMPARE(toc.count(QStringLiteral("BARS_GAME")), 1);
    }

    void notAPs2DiskIsSaid() {
        // A second, unformatted image: the settings drive list shows it, and reading it says so.
        QFile raw(path(QStringLiteral("raw.img")));
        QVERIFY(raw.open(QIODevice::WriteOnly));
        // 64 << 20 is 67108864 bytes, the 64 MB that the query below must report.
        QVERIFY(raw.resize(64 << 20));
        raw.close();
        QFile list(path(QStringLiteral("config/kestova/disk-images")));
        // Appending keeps the PS2 disk first and so leaves it as hdd0:. The new image stays listed
        // for the tests that follow.
        QVERIFY(list.open(QIODevice::Append));
        list.write(QFile::encodeName(raw.fileName()) + '\n');
        list.close();
        // The device list names the new disk.
        QVERIFY(
            bench->tool.HDL_Command(QStringLiteral("query")).output.contains(u"\thdd1: 64 MB\n"));
        bench->dialogs.clear();
        // Set by hand because the output is fetched and parsed here directly, without the step in
        // the window that normally announces a reading of the table.
        bench->state.blnReadingTOC = true;
        const QString output = bench->tool.HDL_Command(QStringLiteral("hdl_toc hdd1:")).output;
        bench->interpreter.ParseOutput(output);
        QCOMPARE(bench->dialogs.messageTexts(),
                 QStringList{QStringLiteral("This drive is not a PlayStation 2 HDD.")});
    }

    // diag, backup_toc and restore_toc of the real tool and of the stand-in: the same words
    // (with the disk's name for the image's path, and LF for CR LF) and the same exit status.
    void tableVerbsAnswerAsTheStandInDoes_data() {
        QTest::addColumn<QStringList>("arguments"); // DISK: the PS2 disk, RAW: an unformatted one
        QTest::newRow("diag of a sound disk") << QStringList{"diag", "DISK"};
        QTest::newRow("diag of an unformatted disk") << QStringList{"diag", "RAW"};
        QTest::newRow("backup into a missing folder")
            << QStringList{"backup_toc", "DISK", "/nonexistent/toc.bak"};
        QTest::newRow("restore of a missing file")
            << QStringList{"restore_toc", "DISK", "/nonexistent/toc.bak"};
        QTest::newRow("restore of a file too short for a table")
            << QStringList{"restore_toc", "DISK", "SHORT"};
    }
    void tableVerbsAnswerAsTheStandInDoes() {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString disk = dir.filePath(QStringLiteral("disk.img"));
        const QString raw = dir.filePath(QStringLiteral("raw.img"));
        const QString shortFile = dir.filePath(QStringLiteral("short.bak"));
        // Both images are 1 GiB, the same as the 1024 MB given to the simulated disks, so that a
        // size in the answers cannot make them differ.
        for (const QString& file : {disk, raw}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(1LL << 30));
        }
        QFile s(shortFile);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("KESTOVA");
        s.close();
        QCOMPARE(Run(RealToolDir() + QStringLiteral("/hdl_dump-0.9.0-files"), {"initialize", disk}),
                 0);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A state folder of its own keeps these simulated disks apart from those of the bench. It
        // is set only for the processes started here.
        env.insert(QStringLiteral("HDL_DUMP_SIM_HOME"), dir.filePath(QStringLiteral("sim")));
        // Like Run, but with that environment and with line ends reduced to LF, which lets the two
        // outputs be compared as text.
        const auto standIn = [&](const QStringList& args, QString* out) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QStringLiteral(KESTOVA_BUILD_DIR "/hdl_dump"), args);
            p.waitForFinished(60000);
            if (out)
                *out = QString::fromLocal8Bit(p.readAll())
                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QCOMPARE(standIn({"sim_add_disk", "hdd0:", "1024", "formatted"}, nullptr), 0);
        QCOMPARE(standIn({"sim_add_disk", "hdd1:", "1024", "unformatted"}, nullptr), 0);

        QStringList real = arguments, simulated = arguments;
        // SHORT is replaced first and only as a whole argument, by the same file for both tools.
        // DISK and RAW differ: image paths for the real tool, device names for the simulated one.
        for (QStringList* list : {&real, &simulated})
            for (QString& arg : *list)
                if (arg == u"SHORT")
                    arg = shortFile;
        real.replaceInStrings(QStringLiteral("DISK"), disk);
        real.replaceInStrings(QStringLiteral("RAW"), raw);
        simulated.replaceInStrings(QStringLiteral("DISK"), QStringLiteral("hdd0:"));
        simulated.replaceInStrings(QStringLiteral("RAW"), QStringLiteral("hdd1:"));
        QString realOut, simOut;
        const int realCode = Run(RealTool(), real, &realOut);
        const int simCode = standIn(simulated, &simOut);
        // The real tool's messages name the image path followed by a colon; putting the device
        // name in its place leaves only the wording to compare.
        realOut.replace(disk + u':', QStringLiteral("hdd0:"))
            .replace(raw + u':', QStringLiteral("hdd1:"));
        QCOMPARE(simOut, realOut);
        QCOMPARE(simCode, realCode);
    }

    // The whole round on the real tool: a game installed, a table kept by the next change (a
    // rename), the game deleted with the 0.9.0 build, and the kept table restored through
    // "Earlier tables…": the game is listed again.
    void earlierTableBringsBackAGameDeletedElsewhere() {
        const QString iso = standInImage(QStringLiteral("Round"), QStringLiteral("SLUS_200.77"), 8);
        QVERIFY(!iso.isEmpty());
        bench->program->jobQueue().clearJobs();
        const int row = queueInstall(iso, QStringLiteral("Round Trip"));
        QCOMPARE(row, 1);
        startJobQueue();
        QCOMPARE(result(row), QStringLiteral("Complete"));
        refresh();
        const qsizetype index = gameNames().indexOf(QStringLiteral("Round Trip"));
        QVERIFY2(index >= 0, qPrintable(gameNames().join(u',')));
        // Calls the handler that runs after an edit in the list, with the row and the new text.
        // The table kept by this change is the one from before it, so it still says "Round Trip".
        QVERIFY(bench->program->gameOperations().rename().AfterLabelEdit(
            int(index), QStringLiteral("Round Trip Renamed")));
        refresh();
        QVERIFY(gameNames().contains(QStringLiteral("Round Trip Renamed")));

        QString out;
        // Deleted directly on the image by the build that can do so, without the program knowing;
        // hence the refresh before the names are checked.
        QCOMPARE(Run(RealToolDir() + QStringLiteral("/hdl_dump-0.9.0-files"),
                     {"delete", m_disk, "Round Trip Renamed"}, &out),
                 0);
        refresh();
        QVERIFY2(!gameNames().contains(QStringLiteral("Round Trip Renamed")),
                 qPrintable(gameNames().join(u',')));

        frmSettings* tools = bench->program->settingsWindow().window();
        tools->cmdRefresh->click();
        tools->cmbHD->setCurrentIndex(
            tools->cmbHD->findText(QStringLiteral("hdd0:"), Qt::MatchStartsWith));
        tools->cmdEarlierTOC->click();
        frmEarlierTables* earlier = bench->program->driveTools().earlierTablesWindow();
        QVERIFY(earlier);
        QVERIFY(earlier->lstBackups->topLevelItemCount() >= 2);
        // The games shown on opening must already include the old name, since the restore below is
        // pressed without choosing another table.
        QVERIFY(!earlier->lstGames->findItems(QStringLiteral("Round Trip"), Qt::MatchExactly)
                     .isEmpty());
        bench->dialogs.clear();
        bench->dialogs.answerMessage(MessageAnswer::Yes);
        earlier->cmdRestore->click();
        // The confirmation is the only message allowed, so a failure reported after the restore
        // would break this comparison.
        QCOMPARE(bench->dialogs.messageTexts(), QStringList{RestoreConfirmText()});
        refresh();
        // The game comes back as "Round Trip", without "Renamed", because the restored table is
        // older than the rename.
        QVERIFY2(gameNames().contains(QStringLiteral("Round Trip")),
                 qPrintable(gameNames().join(u',')));
        // Status 0 and an output of a single newline are what diag gives when it has nothing to
        // report about the table.
        QCOMPARE(Run(RealTool(), {"diag", m_disk}, &out), 0);
        QCOMPARE(out, QStringLiteral("\n"));
    }

    // A queued job for a disk that is no longer there ends in the bridge's line, and nothing
    // is written anywhere: not to the disk that now stands first in the list either.
    void queuedJobForAnAbsentDiskFails() {
        bench->window.optLocal->click();
        bench->window.cmbHD->setCurrentIndex(0);
        QCOMPARE(bench->window.cmbHD->currentText(), QStringLiteral("hdd0:  [2.0 GB]"));
        refresh();
        const QString iso =
            standInImage(QStringLiteral("Away Game"), QStringLiteral("SLUS_200.71"), 8);
        QVERIFY(!iso.isEmpty());
        // Queued while the PS2 disk is still hdd0:, so the job has to remember which disk was
        // meant and not just the device name.
        const int row = queueInstall(iso, QStringLiteral("Away Game"));
        QVERIFY(row > 0);
        // The disk goes away; another one stays listed.
        QFile list(path(QStringLiteral("config/kestova/disk-images")));
        // Opening for writing empties the file, so raw.img becomes the only entry and takes over
        // the first place, and with it the name hdd0:.
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(QFile::encodeName(path(QStringLiteral("raw.img"))) + '\n');
        list.close();
        const QByteArray before = Digest(path(QStringLiteral("raw.img")));
        startJobQueue();
        // The line must name the missing image by its path. An install that went by the device
        // name alone would have reached raw.img, which the digest taken before the start would
        // reveal.
        QVERIFY2(result(row).startsWith(QStringLiteral("Error")) &&
                     result(row).contains(QStringLiteral("hdd0: (file:") + m_disk +
                                          QStringLiteral(") is not connected.")),
                 qPrintable(result(row)));
        QCOMPARE(Digest(path(QStringLiteral("raw.img"))), before);
        QString toc;
        // The image is read by its path, since the program no longer lists it.
        QCOMPARE(Run(RealTool(), {"hdl_toc", m_disk}, &toc), 0);
        QVERIFY2(!toc.contains(QStringLiteral("Away Game")), qPrintable(toc));
    }
};

// Supplies main with the application object the windows need. The moc file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestRealTool)
#include "tst_realtool.moc"
