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
#include "interpret/ToolFailure.h"
#include "jobs/JobQueue.h"
#include "jobs/gui/frmStatus.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "support/TestFiles.h"
#include "tool/ToolLocation.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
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

QString RealToolDir() {
    return qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
}

QString RealTool() {
    return RealToolDir() + QStringLiteral("/hdl_dump-0.9.2-files");
}

int Run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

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
    const qsizetype end = chunk.lastIndexOf(u'\r');
    const qsizetype percent = end < 0 ? -1 : chunk.lastIndexOf(u'%', end);
    if (percent < 0)
        return {};
    const qsizetype start = chunk.lastIndexOf(u'\r', percent) + 1;
    return chunk.mid(start, percent - start).trimmed();
}

QStringList Row(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int c = 0; c < 5; ++c)
        texts << item->text(c);
    return texts;
}

} // namespace

class TestRealTool : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_disk;
    std::unique_ptr<DeviceBench> bench;

    QString path(const QString& name) const { return m_dir.path() + u'/' + name; }

    // An image made with genisoimage: SYSTEM.CNF naming the startup file and a file of the size.
    QString isoImage(const QString& name, const QString& startup, qint64 megabytes) {
        const QString genisoimage = QStandardPaths::findExecutable(QStringLiteral("genisoimage"));
        if (genisoimage.isEmpty())
            return {};
        const QString src = path(name + QStringLiteral(".src"));
        QDir().mkpath(src);
        QFile cnf(src + QStringLiteral("/SYSTEM.CNF"));
        if (!cnf.open(QIODevice::WriteOnly))
            return {};
        cnf.write("BOOT2 = cdrom0:\\" + startup.toLatin1() +
                  ";1\r\nVER = 1.00\r\nVMODE = NTSC\r\n");
        cnf.close();
        QFile data(src + QStringLiteral("/DATA.BIN"));
        if (!data.open(QIODevice::WriteOnly))
            return {};
        QByteArray block(1048576, '\0');
        for (qint64 i = 0; i < megabytes; ++i) {
            block[int(i % block.size())] = char(i); // not all zero
            data.write(block);
        }
        data.close();
        const QString iso = path(name + QStringLiteral(".iso"));
        if (Run(genisoimage,
                {"-quiet", "-o", iso, "-V", name.toUpper(), "-sysid", "PLAYSTATION", src}) != 0)
            return {};
        return iso;
    }

    QString standInImage(const QString& name, const QString& startup, int megabytes) {
        const QString iso = path(name + QStringLiteral(".iso"));
        if (Run(QStringLiteral(KESTOVA_BUILD_DIR "/hdl_dump"),
                {"sim_make_image", iso, "dvd", name.toUpper(), startup,
                 QString::number(megabytes)}) != 0)
            return {};
        return iso;
    }

    QString result(int row) const { return bench->program->jobQueue().job(row).Result; }

    // The install as a user queues it: Browse for the image (its disc information read by the
    // tool), the name typed, the flags ticked, "Add to Job Queue". Returns the job's row.
    int queueInstall(const QString& iso, const QString& name, const QList<int>& flags = {}) {
        bench->dialogs.answerText(iso);
        bench->window.cmdISO->click();
        bench->window.txtGameName->setText(name);
        for (int flag : flags)
            bench->compat.flagAction(flag - 1)->trigger();
        const int before = bench->program->jobQueue().jobCount();
        bench->window.cmdAddGame->click();
        const int row = bench->program->jobQueue().jobCount();
        return row == before + 1 ? row : -1;
    }

    void startJobQueue() { bench->window.cmdStart->click(); }

    void refresh() { bench->window.cmdAttach->click(); }

    QStringList gameNames() const {
        QStringList names;
        for (int i = 0; i < bench->window.lstHD->topLevelItemCount(); ++i)
            names << bench->window.lstHD->topLevelItem(i)->text(0);
        return names;
    }

private slots:
    void initTestCase() {
        if (RealToolDir().isEmpty())
            QSKIP("KESTOVA_REAL_HDL_DUMP_DIR is not set: these tests need the real hdl_dump "
                  "builds (the CI sets it when ../shared/tools/hdl_dump exists)");
        QVERIFY(QFile::exists(RealTool()));
        QVERIFY(m_dir.isValid());
        qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
        QDir().mkpath(path(QStringLiteral("home")));
        m_disk = path(QStringLiteral("ps2 disk.img"));
        QFile disk(m_disk);
        QVERIFY(disk.open(QIODevice::WriteOnly));
        QVERIFY(disk.resize(2LL << 30)); // sparse
        disk.close();
        QString out;
        QCOMPARE(Run(RealToolDir() + QStringLiteral("/hdl_dump-0.9.0-files"),
                     {"initialize", m_disk}, &out),
                 0);
        // A system without disks of its own, and the image in the user's list.
        QDir().mkpath(path(QStringLiteral("root/sys/block")));
        QDir().mkpath(path(QStringLiteral("config/kestova")));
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
        QVERIFY(QFile::remove(tool));
        QVERIFY(QFile::copy(QStringLiteral(KESTOVA_BUILD_DIR "/bridge/hdl_dump"), tool));
        // The program's own home for the tool is the fixture's; keep the tool's files there.
        qputenv("HOME", QFile::encodeName(bench->sim.homePath()));
    }

    void cleanupTestCase() { bench.reset(); }

    void queryListsTheImageFormatted() {
        QString out;
        QCOMPARE(Run(bench->sim.toolPath(), {"query"}, &out), 0);
        QVERIFY2(out.startsWith(QStringLiteral(
                     "Hard drives:\n\thdd0: 2048 MB, formatted Playstation 2 HDD\n")),
                 qPrintable(out));
    }

    void localModeListsTheDisk() {
        bench->window.optLocal->click();
        QCOMPARE(bench->dialogs.messageTexts(), QStringList{});
        QCOMPARE(bench->window.cmbHD->count(), 1);
        QCOMPARE(bench->window.cmbHD->itemText(0), QStringLiteral("hdd0:  [2.0 GB]"));
        refresh();
        QCOMPARE(bench->dialogs.messageTexts(), QStringList{});
        QCOMPARE(bench->window.lstHD->topLevelItemCount(), 0);
        QCOMPARE(bench->window.lblDiskSpace->text(),
                 QStringLiteral("2.00GB Total - 0.13GB Used - 1.88GB Available"));
    }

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
        const QString startup = QStringLiteral("SLUS_200.62");
        const QString stem = name.simplified().replace(u' ', u'_');
        const QString iso =
            maker == u"genisoimage" ? isoImage(stem, startup, 24) : standInImage(stem, startup, 24);
        if (iso.isEmpty() && maker == u"genisoimage")
            QSKIP("genisoimage is not installed (scripts/deps.sh --test installs it)");
        QVERIFY(!iso.isEmpty());

        QList<int> ticked;
        for (const QString& flag : flags.split(u'+', Qt::SkipEmptyParts))
            ticked << flag.toInt();
        bench->dialogs.clear();
        const int row = queueInstall(iso, name, ticked);
        QVERIFY2(row > 0, qPrintable(bench->dialogs.messageTexts().join(u'|')));
        QCOMPARE(bench->window.txtGameStartup->text(), QString()); // the page is ready again
        QCOMPARE(bench->program->jobQueue().job(row).Startup, startup);
        // Each read's progress is on the status window as soon as the read is handled.
        QStringList shownLate;
        int progressReads = 0;
        const QMetaObject::Connection watch =
            connect(&bench->runner, &cStdIO::GotData, this, [&](const QString& chunk) {
                const QString percent = LastPercent(chunk);
                if (percent.isEmpty())
                    return;
                ++progressReads;
                const QString shown = bench->program->statusWindow().picCurrent->tag();
                if (shown != percent)
                    shownLate << percent + u'/' + shown;
            });
        startJobQueue();
        disconnect(watch);
        QVERIFY(progressReads > 0);
        QCOMPARE(shownLate, QStringList());
        QVERIFY2(bench->dialogs.shown().size() == 1, // only the file dialog
                 qPrintable(bench->dialogs.messageTexts().join(u'|')));
        QCOMPARE(result(row), QStringLiteral("Complete"));
        QCOMPARE(bench->commandsWith(QStringLiteral("inject_dvd")).last(),
                 QStringLiteral("inject_dvd hdd0: ") + QuoteArg(name) + u' ' + QuoteArg(iso) +
                     u' ' + startup + (flags.isEmpty() ? QString() : u' ' + flags));

        refresh();
        const qsizetype index = gameNames().indexOf(name);
        QVERIFY2(index >= 0, qPrintable(gameNames().join(u',')));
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
        QCOMPARE(Digest(backup), Digest(iso));

        // Backing up onto the same file again is refused in the program's words, and the first
        // copy stays whole.
        bench->window.lstHD->setCurrentItem(
            bench->window.lstHD->topLevelItem(int(gameNames().indexOf(name))));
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
        QTreeWidgetItem* item = list.topLevelItem(int(gameNames().indexOf(name)));
        list.clearSelection();
        list.setCurrentItem(item);
        bench->dialogs.clear();
        bench->commands.clear();
        list.editItem(item, 0);
        auto* editor = list.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(renamed);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(bench->commandsWith(QStringLiteral("hdl_toc")).size(), 1);
        QCOMPARE(bench->commandsWith(QStringLiteral("modify")),
                 QStringList{QStringLiteral("modify hdd0: ") + QuoteArg(name) + u' ' +
                             QuoteArg(renamed)});
        QVERIFY2(bench->dialogs.messageTexts().isEmpty(),
                 qPrintable(bench->dialogs.messageTexts().join(u'|')));
        QVERIFY(gameNames().contains(renamed));
        QVERIFY(!gameNames().contains(name));
    }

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
        bench->program->jobQueue().clearJobs();
        const int row = queueInstall(iso, name);
        QCOMPARE(row, 1);
        frmStatus& status = bench->program->statusWindow();
        QChar stateWhileHeld;
        const QMetaObject::Connection c =
            connect(&bench->runner, &cStdIO::GotData, this, [&](const QString& chunk) {
                if (!stateWhileHeld.isNull() || !chunk.contains(u'%'))
                    return;
                status.cmdPause->click();
                QTest::qWait(1000);
                QFile stat(QStringLiteral("/proc/%1/stat").arg(bench->runner.RunningProcessId()));
                const QByteArray text = stat.open(QIODevice::ReadOnly) ? stat.readAll() : "";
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
        refresh();
        const QStringList before = gameNames();
        bench->dialogs.clear();
        bench->tray.balloons.clear();
        bench->dialogs.answerMessage(MessageAnswer::Yes);
        tools->cmdFormat->click();
        const FakeDialogs::Shown* shown = bench->dialogs.lastMessage();
        QVERIFY(shown);
        QCOMPARE(shown->text, FormatFailedMessage(QStringLiteral("hdd0:"),
                                                  QStringLiteral("hdl_dump: this hdl_dump (") +
                                                      RealTool() + ") cannot format a disk."));
        QVERIFY(bench->tray.balloons.isEmpty());
        refresh();
        QCOMPARE(gameNames(), before);
    }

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
        list.topLevelItem(int(index))->setSelected(true);
        bench->program->jobQueue().clearJobs(); // the stopped install above would run again
        bench->dialogs.answerMessage(MessageAnswer::Yes);
        bench->window.mnuDeleteQueue->trigger();
        const int row = bench->program->jobQueue().jobCount();
        QCOMPARE(row, 1);
        QCOMPARE(bench->program->jobQueue().job(row).Name, name);
        startJobQueue();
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
        bench->settings.write(QStringLiteral("VerifyInstalls"), QStringLiteral("1"));
        const int row = queueInstall(iso, name);
        QCOMPARE(row, 1);
        bool changed = false;
        const QMetaObject::Connection c = connect(&bench->runner, &cStdIO::Complete, this, [&] {
            // Once the copy has ended and before the compare starts.
            if (!changeSource || changed || bench->commandsWith("inject_dvd").isEmpty() ||
                !bench->commandsWith("compare_iin").isEmpty())
                return;
            QFile file(iso);
            changed = file.open(QIODevice::ReadWrite) && file.seek(file.size() / 2) &&
                      file.write("changed") == 7;
        });
        bench->commands.clear();
        startJobQueue();
        disconnect(c);
        bench->settings.write(QStringLiteral("VerifyInstalls"), QStringLiteral("0"));
        QCOMPARE(changed, changeSource);
        QCOMPARE(bench->commandsWith(QStringLiteral("compare_iin")),
                 QStringList{QStringLiteral("compare_iin ") + QuoteArg(iso) + u' ' +
                             QuoteArg(name + QStringLiteral("@hdd0:"))});
        QCOMPARE(this->result(row), result);
    }

    void notAPs2DiskIsSaid() {
        // A second, unformatted image: the settings drive list shows it, and reading it says so.
        QFile raw(path(QStringLiteral("raw.img")));
        QVERIFY(raw.open(QIODevice::WriteOnly));
        QVERIFY(raw.resize(64 << 20));
        raw.close();
        QFile list(path(QStringLiteral("config/kestova/disk-images")));
        QVERIFY(list.open(QIODevice::Append));
        list.write(QFile::encodeName(raw.fileName()) + '\n');
        list.close();
        // The device list names the new disk.
        QVERIFY(
            bench->tool.HDL_Command(QStringLiteral("query")).output.contains(u"\thdd1: 64 MB\n"));
        bench->dialogs.clear();
        bench->state.blnReadingTOC = true;
        const QString output = bench->tool.HDL_Command(QStringLiteral("hdl_toc hdd1:")).output;
        bench->interpreter.ParseOutput(output);
        QCOMPARE(bench->dialogs.messageTexts(),
                 QStringList{QStringLiteral("This drive is not a PlayStation 2 HDD.")});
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
        const int row = queueInstall(iso, QStringLiteral("Away Game"));
        QVERIFY(row > 0);
        // The disk goes away; another one stays listed.
        QFile list(path(QStringLiteral("config/kestova/disk-images")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(QFile::encodeName(path(QStringLiteral("raw.img"))) + '\n');
        list.close();
        const QByteArray before = Digest(path(QStringLiteral("raw.img")));
        startJobQueue();
        QVERIFY2(result(row).startsWith(QStringLiteral("Error")) &&
                     result(row).contains(QStringLiteral("hdd0: (file:") + m_disk +
                                          QStringLiteral(") is not connected.")),
                 qPrintable(result(row)));
        QCOMPARE(Digest(path(QStringLiteral("raw.img"))), before);
        QString toc;
        QCOMPARE(Run(RealTool(), {"hdl_toc", m_disk}, &toc), 0);
        QVERIFY2(!toc.contains(QStringLiteral("Away Game")), qPrintable(toc));
    }
};

QTEST_MAIN(TestRealTool)
#include "tst_realtool.moc"
