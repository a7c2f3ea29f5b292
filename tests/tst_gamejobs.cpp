// The game operations' jobs carried out: each job is queued as a user queues it and run by
// "Start Job Queue" against the stand-in tool; what it did is read back from the disks and files.
#include "jobs/JobQueue.h"
#include "operations/gui/GameOperations.h"
#include "operations/gui/RenameHandler.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "support/TestFiles.h"
#include "tool/ToolLocation.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString Pixel = QStringLiteral("Pixel Racer");

QStringList GameNames(const QTreeWidget& list) {
    QStringList names;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        names << list.topLevelItem(row)->text(0);
    return names;
}

void Choose(QTreeWidget& list, const QString& name) {
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        if (list.topLevelItem(row)->text(0) == name) {
            list.clearSelection();
            list.setCurrentItem(list.topLevelItem(row));
            return;
        }
    QFAIL(qPrintable(name));
}

// The bytes the stand-in keeps for a game of a disk (see sim/README.md: one folder per game,
// its name in game.txt, its data in data.iso).
QByteArray StoredGameData(const SimFixture& sim, const QString& disk, const QString& name) {
    QDirIterator games(sim.statePath() + QStringLiteral("/devices/") + disk +
                           QStringLiteral("/games"),
                       QDir::Dirs | QDir::NoDotAndDotDot);
    while (games.hasNext()) {
        const QString folder = games.next();
        if (ReadFileBytes(folder + QStringLiteral("/game.txt"))
                .contains(QByteArray("\nname=") + name.toUtf8() + '\n'))
            return ReadFileBytes(folder + QStringLiteral("/data.iso"));
    }
    return {};
}

struct Bench : DeviceBench {
    Bench() {
        QVERIFY2(sim.demo(), qPrintable(sim.lastError()));
        QVERIFY(sim.setRate(0)); // copies as fast as they can
        window.optLocal->click();
        window.cmdAttach->click();
    }
    JobQueue& queue() { return program->jobQueue(); }

    // "Start Job Queue"; the results of the rows, in order, once the run is over.
    QStringList runQueue() {
        window.cmdStart->click();
        QStringList results;
        for (int row = 1; row <= queue().jobCount(); ++row)
            results << queue().jobResult(row);
        return results;
    }

    void showDisk(const QString& disk) {
        window.cmbHD->setCurrentIndex(window.cmbHD->findText(disk, Qt::MatchStartsWith));
        window.cmdAttach->click();
    }
};

} // namespace

class TestGameJobs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    // One game's way through the operations: backed up to a file, copied to the second disk,
    // renamed there, the list exported, deleted from both disks.
    void oneGameThroughEveryOperation() {
        Bench b;
        frmMain& w = b.window;
        const QByteArray stored = StoredGameData(b.sim, QStringLiteral("hdd1"), Pixel);
        QVERIFY(!stored.isEmpty());

        const QString backup = b.sim.filePath(QStringLiteral("my backups/Pixel Racer.iso"));
        QVERIFY(QDir().mkpath(QFileInfo(backup).path()));
        Choose(*w.lstHD, Pixel);
        b.dialogs.answerText(backup);
        w.cmdBackupPC->click();
        QCOMPARE(b.runQueue(), QStringList{JobComplete});
        QCOMPARE(ReadFileBytes(backup), stored);

        Choose(*w.lstHD, Pixel);
        QVERIFY(w.mnuHDD[1]->text().startsWith(QLatin1String("hdd2:")));
        w.mnuHDD[1]->trigger();
        QCOMPARE(b.runQueue(), (QStringList{JobComplete, JobComplete}));
        b.showDisk(QStringLiteral("hdd2:"));
        QCOMPARE(GameNames(*w.lstHD), QStringList{Pixel});
        QCOMPARE(w.lstHD->topLevelItem(0)->text(3), QStringLiteral("CD"));
        QCOMPARE(StoredGameData(b.sim, QStringLiteral("hdd2"), Pixel), stored);

        QVERIFY(
            b.program->gameOperations().rename().AfterLabelEdit(0, QStringLiteral("Racer Two")));
        QCOMPARE(GameNames(*w.lstHD), QStringList{QStringLiteral("Racer Two")});

        const QString list = b.sim.filePath(QStringLiteral("hdd2 games.txt"));
        b.dialogs.answerText(list);
        b.dialogs.answerText(QStringLiteral("%type%tab%startup (%size)"));
        w.cmdSaveList->click();
        QCOMPARE(ReadFileBytes(list), QByteArray("1. Racer Two CD\tSLUS_200.45 (0.59GB)\r\n"));

        Choose(*w.lstHD, QStringLiteral("Racer Two"));
        b.dialogs.answerMessage(MessageAnswer::Yes);
        w.mnuDeleteQueue->trigger();
        QVERIFY(GameNames(*w.lstHD).contains(QStringLiteral("Racer Two"))); // nothing done yet
        QCOMPARE(b.runQueue(), (QStringList{JobComplete, JobComplete, JobComplete}));
        w.cmdAttach->click();
        QCOMPARE(GameNames(*w.lstHD), QStringList{});

        b.showDisk(QStringLiteral("hdd1:"));
        Choose(*w.lstHD, Pixel);
        b.dialogs.answerMessage(MessageAnswer::Yes);
        w.mnuDeleteNow->trigger();
        QCOMPARE(GameNames(*w.lstHD), (QStringList{QStringLiteral("Crystal Harbor Legends"),
                                                   QStringLiteral("Moonlight Tactics")}));
        QVERIFY(!b.sim.run({QStringLiteral("hdl_toc"), QStringLiteral("hdd1:")})
                     .output.contains(Pixel));
        // Only the two questions were asked; nothing went wrong.
        for (const FakeDialogs::Shown& shown : b.dialogs.shown())
            if (shown.kind == QLatin1String("message"))
                QVERIFY2(shown.buttons == MessageButtons::YesNo, qPrintable(shown.text));
    }

    // A backup is never written over a file: the tool refuses, and the user's file stays.
    void backupOntoAnExistingFile() {
        Bench b;
        const QString path = b.sim.filePath(QStringLiteral("taken.iso"));
        WriteFileBytes(path, "the user's own file");
        Choose(*b.window.lstHD, Pixel);
        b.dialogs.answerText(path);
        b.window.cmdBackupPC->click();
        QCOMPARE(b.runQueue(), QStringList{QStringLiteral("Error (File already exists)")});
        QCOMPARE(ReadFileBytes(path), QByteArray("the user's own file"));
    }

    // The image the user agreed to replace stays while the job waits, and is replaced by the
    // disc's image when the job runs.
    void makeIsoReplacesTheFileWhenItRuns() {
        Bench b;
        b.window.optOptical->click();
        const QString path = b.sim.filePath(QStringLiteral("sky garden.iso"));
        WriteFileBytes(path, "an older image");
        b.dialogs.answerText(path);
        b.window.cmdMakeISO->click();
        QCOMPARE(b.queue().jobCount(), 1);
        QCOMPARE(ReadFileBytes(path), QByteArray("an older image"));

        QCOMPARE(b.runQueue(), QStringList{JobComplete});
        QCOMPARE(ReadFileBytes(path),
                 ReadFileBytes(b.sim.statePath() + QStringLiteral("/images/disc-in-drive-d.iso")));
    }

    // The image the user agreed to replace is replaced only by a finished image of the file the
    // job's command names when it runs: a failed dump keeps it byte for byte, an edited command
    // writes where it says and never touches a file the user did not agree to replace.
    void makeIsoOntoAnExistingImage_data() {
        QTest::addColumn<bool>("discOut");
        QTest::addColumn<QString>("editedTo"); // empty: the command as queued
        QTest::addColumn<bool>("otherExists");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("disc"); // the file that holds the disc's image afterwards
        QTest::newRow("the disc was taken out")
            << true << "" << false << "Error (The device is not ready.)"
            << "";
        QTest::newRow("edited to a new file") << false << "other image.iso" << false << "Complete"
                                              << "other image.iso";
        QTest::newRow("edited to a file of the user's")
            << false << "other image.iso" << true << "Error (File already exists)"
            << "";
    }
    void makeIsoOntoAnExistingImage() {
        QFETCH(bool, discOut);
        QFETCH(QString, editedTo);
        QFETCH(bool, otherExists);
        QFETCH(QString, disc);
        Bench b;
        b.window.optOptical->click();
        const QString keep = b.sim.filePath(QStringLiteral("keep.iso"));
        const QString other = b.sim.filePath(QStringLiteral("other image.iso"));
        WriteFileBytes(keep, "the user's old image");
        if (otherExists)
            WriteFileBytes(other, "another image of the user's");
        b.dialogs.answerText(keep);
        b.window.cmdMakeISO->click();
        QCOMPARE(b.queue().jobCount(), 1);
        if (!editedTo.isEmpty())
            b.queue().setJobCommand(1, QStringLiteral("dump d: ") + QuoteArg(other));
        if (discOut)
            QCOMPARE(b.sim.run({"sim_optical", "cd0:", "d:", "none"}).exitCode, 0);
        const QByteArray image =
            ReadFileBytes(b.sim.statePath() + QStringLiteral("/images/disc-in-drive-d.iso"));

        QTEST(b.runQueue().value(0), "result");
        QCOMPARE(ReadFileBytes(keep), QByteArray("the user's old image"));
        if (disc == QFileInfo(other).fileName())
            QCOMPARE(ReadFileBytes(other), image);
        else if (otherExists)
            QCOMPARE(ReadFileBytes(other), QByteArray("another image of the user's"));
        else
            QVERIFY(!QFileInfo::exists(other));
        // Nothing the job began is left beside the files.
        const QStringList left =
            QDir(QFileInfo(keep).path())
                .entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(left, QStringList());
        QVERIFY(b.queue().job(1).PartialFile.isEmpty());
    }
};

QTEST_MAIN(TestGameJobs)
#include "tst_gamejobs.moc"
