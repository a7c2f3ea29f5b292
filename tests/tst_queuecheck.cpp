// The check of pending installs against the target disk and each other: partition names that
// the tool would refuse, game names that later commands could not tell apart, and installs that
// do not fit.
#include "interpret/PartitionListing.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueCheck.h"

#include <QtTest>

Q_DECLARE_METATYPE(QList<PlannedInstall>)
Q_DECLARE_METATYPE(DiskTable)

namespace {

using Kind = InstallVerdict::Kind;

PlannedInstall Install(int job, const QString& name, const QString& startup,
                       std::optional<qint64> neededMB = 128, const QString& device = "hdd1:") {
    return PlannedInstall{job, device, name, startup, neededMB};
}

GameRow Game(const QString& name, const QString& startup) {
    return GameRow{name, startup, QStringLiteral("0.00GB"), QStringLiteral("DVD"), QString()};
}

const QString LongPart1 = QStringLiteral("A very long game name that goes past thirty two bytes Part 1");
const QString LongPart2 = QStringLiteral("A very long game name that goes past thirty two bytes Part 2");

} // namespace

class TestQueueCheck : public QObject {
    Q_OBJECT
private slots:
    // Each row: the installs in queue order, the disk's table (hdd1: only), the verdict of each
    // install and a text each verdict's first message must hold ("" for none).
    void verdicts_data() {
        QTest::addColumn<QList<PlannedInstall>>("installs");
        QTest::addColumn<bool>("hasTable");
        QTest::addColumn<DiskTable>("table");
        QTest::addColumn<QList<Kind>>("kinds");
        QTest::addColumn<QStringList>("texts");

        DiskTable disk;
        disk.games = {Game(LongPart1, "SLUS_999.99"), Game("Bars Game", "SCES_123.45")};
        disk.partitions = {"__mbr", "PP.SLUS-99999..A_VERY_LONG_GAME", "PP.SCES-12345..BARS_GAME"};
        disk.freeMB = 1000;

        QTest::newRow("partition on the disk names both games and a free name")
            << QList<PlannedInstall>{Install(1, LongPart2, "SLUS_999.99")} << true << disk
            << QList<Kind>{Kind::Refused}
            << QStringList{"\"" + LongPart2 + "\" (job 1) cannot be installed on [hdd1:]: its "
                           "partition name PP.SLUS-99999..A_VERY_LONG_GAME is that of \"" +
                           LongPart1 + "\", which is on the disk already, so the tool would "
                           "refuse it. Change the name within its first 16 characters, for "
                           "example \"2 " + LongPart2 + "\"."};
        QTest::newRow("punctuation collides")
            << QList<PlannedInstall>{Install(0, "Bars-Game", "SCES_123.45")} << true << disk
            << QList<Kind>{Kind::Refused} << QStringList{"is that of \"Bars Game\""};
        QTest::newRow("repeat among the queued names the first job")
            << QList<PlannedInstall>{Install(1, "Café", "SLUS_100.01"),
                                     Install(2, "Cafü", "SLUS_100.01")}
            << true << disk << QList<Kind>{Kind::Accepted, Kind::Refused}
            << QStringList{"", "is that of \"Café\" (job 1), which is installed before it"};
        QTest::newRow("a refused repeat does not block a later one")
            << QList<PlannedInstall>{Install(1, LongPart2, "SLUS_999.99"),
                                     Install(2, "Other", "SLUS_999.99")}
            << true << disk << QList<Kind>{Kind::Refused, Kind::Accepted}
            << QStringList{"on the disk already", ""};
        QTest::newRow("empty startups collide and ask for the startup file")
            << QList<PlannedInstall>{Install(1, "One", ""), Install(2, "Two", "")} << true
            << disk << QList<Kind>{Kind::Accepted, Kind::Refused}
            << QStringList{"", "partition name PP. is that of \"One\" (job 1), which is installed "
                               "before it, so the tool would refuse it. Without a startup file"};
        QTest::newRow("same name with another startup on the disk warns")
            << QList<PlannedInstall>{Install(1, LongPart1, "SLUS_999.98")} << true << disk
            << QList<Kind>{Kind::Warned}
            << QStringList{"is already on [hdd1:] with the startup file SLUS_999.99: the two "
                           "games will have the same name"};
        QTest::newRow("same name with another startup queued warns")
            << QList<PlannedInstall>{Install(1, "Twin", "SLUS_100.01"),
                                     Install(2, "Twin", "SLUS_100.02")}
            << true << disk << QList<Kind>{Kind::Accepted, Kind::Warned}
            << QStringList{"", "after \"Twin\" (job 1) with the startup file SLUS_100.01"};
        QTest::newRow("installs that do not fit are named with the space missing")
            << QList<PlannedInstall>{Install(1, "A", "SLUS_100.01", 512),
                                     Install(2, "B", "SLUS_100.02", 640),
                                     Install(3, "C", "SLUS_100.03", 384)}
            << true << disk << QList<Kind>{Kind::Accepted, Kind::Refused, Kind::Accepted}
            << QStringList{"", "\"B\" (job 2) will not fit on [hdd1:]: it needs 640MB, and of the "
                               "1000MB available 488MB are left after the installs before it "
                               "(152MB missing).",
                           ""};
        QTest::newRow("an install that fits exactly is taken")
            << QList<PlannedInstall>{Install(1, "A", "SLUS_100.01", 1000)} << true << disk
            << QList<Kind>{Kind::Accepted} << QStringList{""};
        QTest::newRow("other disks are apart")
            << QList<PlannedInstall>{Install(1, LongPart2, "SLUS_999.99", 128, "hdd2:"),
                                     Install(2, LongPart2, "SLUS_999.99", 128, "127.0.0.2")}
            << true << disk << QList<Kind>{Kind::Accepted, Kind::Accepted} << QStringList{"", ""};
        QTest::newRow("without a table only the queue is checked")
            << QList<PlannedInstall>{Install(1, LongPart1, "SLUS_999.99", 99999),
                                     Install(2, LongPart2, "SLUS_999.99")}
            << false << disk << QList<Kind>{Kind::Accepted, Kind::Refused}
            << QStringList{"", "installed before it"};
        QTest::newRow("an unknown startup or size is not guessed")
            << QList<PlannedInstall>{Install(1, LongPart2, {}, std::nullopt)} << true << disk
            << QList<Kind>{Kind::Accepted} << QStringList{""};
        QTest::newRow("a startup without room for the name")
            << QList<PlannedInstall>{Install(1, "One", "SLUS_98765"),
                                     Install(2, "Two", "SLUS_98765")}
            << true << disk << QList<Kind>{Kind::Accepted, Kind::Refused}
            << QStringList{"", "The startup file \"SLUS_98765\" leaves no room"};
    }
    void verdicts() {
        QFETCH(QList<PlannedInstall>, installs);
        QFETCH(bool, hasTable);
        QFETCH(DiskTable, table);
        QFETCH(QList<Kind>, kinds);
        QFETCH(QStringList, texts);
        QHash<QString, DiskTable> tables;
        if (hasTable)
            tables.insert(QStringLiteral("hdd1:"), table);
        const QList<InstallVerdict> verdicts = CheckInstalls(installs, tables);
        QCOMPARE(verdicts.size(), installs.size());
        for (qsizetype i = 0; i < verdicts.size(); ++i) {
            const InstallVerdict& v = verdicts.at(i);
            QVERIFY2(v.kind == kinds.at(i), qPrintable(v.messages.join(u'|')));
            QCOMPARE(v.messages.isEmpty(), texts.at(i).isEmpty());
            if (!texts.at(i).isEmpty())
                QVERIFY2(v.messages.first().contains(texts.at(i)), qPrintable(v.messages.first()));
            QCOMPARE(v.result.startsWith(u"Error ("), v.kind == Kind::Refused);
        }
    }

    void partitionListingAsTheRealToolPrintsIt() {
        const QString listing = QStringLiteral(
            "type   start     #parts size name\n"
            "0x0001 00000000.:  1   128MB __mbr\n"
            "0x1337 00040000.:  3   384MB PP.SLUS-12345..BIG_ONE\r\n"
            "0x1337 00100000.:  1   128MB PP.\n"
            "Total slice size: 2048MB, used: 512MB, available: 1536MB\n");
        QCOMPARE(ParsePartitionListing(listing),
                 (QStringList{"__mbr", "PP.SLUS-12345..BIG_ONE", "PP."}));
        QVERIFY(ParsePartitionListing(QStringLiteral("hdd1: not a PlayStation 2 HDD.\n")).isEmpty());
    }

    // The table from the game listing alone forms the partitions from names and startups.
    void tableWithoutPartitionListing() {
        TocListing games;
        games.games = {Game("Bars Game", "SCES_123.45")};
        DiskSpace space;
        space.freeSpaceMB = QStringLiteral("30720");
        games.spaceLines = {space};
        const DiskTable table = DiskTableOf(games, {});
        QCOMPARE(table.partitions, QStringList{"PP.SCES-12345..BARS_GAME"});
        QCOMPARE(table.freeMB, std::optional<double>(30720));
    }

    void installOfAQueuedJob_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("shownStartup");
        QTest::addColumn<bool>("isInstall");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("startup"); // "(none)" for nothing known
        QTest::newRow("startup argument") << "inject_dvd hdd1: \"A B\" /x.iso SLUS_100.01" << ""
                                          << true << "A B" << "SLUS_100.01";
        QTest::newRow("empty startup argument with flags")
            << "inject_cd 127.0.0.2 Demo /x.iso \"\" +1+3" << "" << true << "Demo" << "";
        QTest::newRow("no argument: the disc's as shown")
            << "inject_cd hdd1: Demo /x.iso" << "SLUS_100.02" << true << "Demo" << "SLUS_100.02";
        QTest::newRow("no argument and none shown")
            << "inject_cd hdd1: Demo /x.iso" << "" << true << "Demo" << "(none)";
        QTest::newRow("not an install") << "delete hdd1: Demo" << "" << false << "" << "";
    }
    void installOfAQueuedJob() {
        QFETCH(QString, command);
        QFETCH(QString, shownStartup);
        QFETCH(bool, isInstall);
        QFETCH(QString, name);
        QFETCH(QString, startup);
        JobRecord job;
        job.JobCommand = command;
        job.Startup = shownStartup;
        const std::optional<PlannedInstall> install = PlannedInstallOf(job, 3, 256);
        QCOMPARE(install.has_value(), isInstall);
        if (!install)
            return;
        QCOMPARE(install->job, 3);
        QCOMPARE(install->name, name);
        QCOMPARE(install->startup.value_or(QStringLiteral("(none)")), startup);
        QCOMPARE(install->neededMB, std::optional<qint64>(256));
    }

    void neededSpaceOfAnImage_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("needed");
        QTest::newRow("empty") << qint64(0) << qint64(0);
        QTest::newRow("under half a MB counts as nothing") << qint64(458752) << qint64(0);
        QTest::newRow("a MB takes a block") << (qint64(1) << 20) << qint64(128);
        QTest::newRow("exactly 128 MB") << (qint64(128) << 20) << qint64(128);
        QTest::newRow("half a MB more rounds to even") << (qint64(128) << 20) + (512 << 10)
                                                       << qint64(128);
        QTest::newRow("a little more than half") << (qint64(128) << 20) + (513 << 10)
                                                 << qint64(256);
        QTest::newRow("DVD") << qint64(4480000) * 1024 << qint64(4480);
    }
    void neededSpaceOfAnImage() {
        QFETCH(qint64, bytes);
        QFETCH(qint64, needed);
        QCOMPARE(NeededMBForBytes(bytes), needed);
    }
};

QTEST_GUILESS_MAIN(TestQueueCheck)
#include "tst_queuecheck.moc"
