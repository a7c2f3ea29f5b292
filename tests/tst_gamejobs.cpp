// The game operations' jobs carried out: each job is queued as a user queues it and then run,
// against the stand-in tool, and what it did is read back from the disks and files.
#include "jobs/JobQueue.h"
#include "operations/gui/GameOperations.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "support/TestFiles.h"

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

    // Runs every queued job's command line through the program's tool dispatch, in order.
    void runQueue() {
        for (int row = 1; row <= queue().jobCount(); ++row)
            tool.HDL_Execute(queue().jobCommand(row));
    }

    void showDisk(int index) {
        window.cmbHD->setCurrentIndex(index);
        window.cmdAttach->click();
    }
};

} // namespace

class TestGameJobs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    void backupToPcGivesTheStoredBytes() {
        Bench b;
        const QByteArray stored = StoredGameData(b.sim, QStringLiteral("hdd1"), Pixel);
        QVERIFY(!stored.isEmpty());
        const QString path = b.sim.filePath(QStringLiteral("my backups/Pixel Racer.iso"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        Choose(*b.window.lstHD, Pixel);
        b.dialogs.answerText(path);
        b.window.cmdBackupPC->click();
        QCOMPARE(b.queue().jobCount(), 1);

        b.runQueue();
        QCOMPARE(ReadFileBytes(path), stored);
    }

    void copyToHddListsTheGameThere() {
        Bench b;
        Choose(*b.window.lstHD, Pixel);
        QVERIFY(b.window.mnuHDD[1]->text().startsWith(QLatin1String("hdd2:")));
        b.window.mnuHDD[1]->trigger();
        QCOMPARE(b.queue().jobCount(), 1);

        b.runQueue();
        b.showDisk(1);
        QCOMPARE(GameNames(*b.window.lstHD), QStringList{Pixel});
        QCOMPARE(b.window.lstHD->topLevelItem(0)->text(3), QStringLiteral("CD"));
        QCOMPARE(StoredGameData(b.sim, QStringLiteral("hdd2"), Pixel),
                 StoredGameData(b.sim, QStringLiteral("hdd1"), Pixel));
    }

    void queuedDeleteRemovesTheGame() {
        Bench b;
        Choose(*b.window.lstHD, Pixel);
        b.dialogs.answerMessage(MessageAnswer::Yes);
        b.window.mnuDeleteQueue->trigger();
        QCOMPARE(b.queue().jobCount(), 1);
        QVERIFY(GameNames(*b.window.lstHD).contains(Pixel)); // nothing done yet

        b.runQueue();
        b.window.cmdAttach->click();
        QCOMPARE(GameNames(*b.window.lstHD), (QStringList{QStringLiteral("Crystal Harbor Legends"),
                                                          QStringLiteral("Moonlight Tactics")}));
    }

    void makeIsoGivesTheDisc() {
        Bench b;
        b.window.optOptical->click();
        const QString path = b.sim.filePath(QStringLiteral("sky garden.iso"));
        b.dialogs.answerText(path);
        b.window.cmdMakeISO->click();
        QCOMPARE(b.queue().jobCount(), 1);

        b.runQueue();
        QCOMPARE(ReadFileBytes(path),
                 ReadFileBytes(b.sim.statePath() + QStringLiteral("/images/disc-in-drive-d.iso")));
    }
};

QTEST_MAIN(TestGameJobs)
#include "tst_gamejobs.moc"
