// The check of pending installs against the target disk and each other: partition names that
// the tool would refuse, game names that later commands could not tell apart, and installs that
// do not fit.
#include "interpret/PartitionListing.h"
#include "interpret/TocListing.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueCheck.h"
#include "jobs/gui/QueueRunner.h"
#include "platform/Waits.h"
#include "support/DemoQueueBench.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

// Tests the rules that decide whether a queued install may run, first on plain values and then
// through the program's own buttons. The table-driven tests hand made-up installs, disk tables,
// command lines and image sizes straight to the checking functions and compare what comes back.
// The later tests build a CheckBench, which attaches hdd1: of the demo set, queue jobs on it and
// read the dialogs, job results and commands that follow. Dialog answers have to be given before
// the click or run that asks the question.
Q_DECLARE_METATYPE(QList<PlannedInstall>)
Q_DECLARE_METATYPE(DiskTable)

namespace {

using Kind = InstallVerdict::Kind;

// The defaults describe an install that takes one 128MB block on hdd1:, the disk whose table the
// verdict rows supply, so a row spells out only what it is about.
PlannedInstall Install(int job, const QString& name, const QString& startup,
                       std::optional<qint64> neededMB = 128, const QString& device = "hdd1:") {
    return PlannedInstall{job, device, name, startup, neededMB};
}

GameRow Game(const QString& name, const QString& startup) {
    return GameRow{name, startup, QStringLiteral("0.00GB"), QStringLiteral("DVD"), QString()};
}

// The two names differ only in their 60th character. A partition name keeps 16 characters of the
// game name, so with the same startup file both become A_VERY_LONG_GAME there and collide.
const QString LongPart1 =
    QStringLiteral("A very long game name that goes past thirty two bytes Part 1");
const QString LongPart2 =
    QStringLiteral("A very long game name that goes past thirty two bytes Part 2");

} // namespace

// The demo set with the program showing hdd1:'s table (Crystal Harbor Legends SLUS_201.23,
// Pixel Racer SLUS_200.45, Moonlight Tactics SLES_512.34).
struct CheckBench : DemoQueueBench {
    // Attaching goes through the window, as a user would do it, and the records of commands and
    // dialogs are emptied afterwards, so that a test counting messages sees only those it caused
    // itself.
    CheckBench() {
        window.optLocal->click();
        window.cmdAttach->click();
        commands.clear();
        dialogs.clear();
    }
    // Puts the job straight into the queue, past the check made by the Add button, so that
    // installs the tool would refuse can be waiting at Start. The startup file goes into the
    // command unquoted, so it must hold no blanks. The returned row is the job number that
    // messages show.
    int queueInstall(const QString& name, const QString& startup, const QString& image,
                     const QString& device = QStringLiteral("hdd1:")) {
        const int row = queue().AddJob("Install", image, device, name, startup, "DVD-ROM", "");
        queue().setJobCommand(row, "inject_dvd " + device + ' ' + QuoteArg(name) + ' ' +
                                       QuoteArg(image) + ' ' + startup);
        return row;
    }
    // The image and startup file of a game on the Install page, read as Browse reads it.
    void choose(const QString& name, const QString& startup) {
        // The answer has to be there before the click, because the file dialog is asked for within
        // it. Name and startup are set after the click, so they replace whatever Browse put into
        // the fields.
        dialogs.answerText(image(name));
        window.cmdISO->click();
        window.txtGameName->setText(name);
        window.txtGameStartup->setText(startup);
        // Drops the record of the file dialog, so the caller counts only the messages of the step
        // it tests.
        dialogs.clear();
    }
};

class TestQueueCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    // Each row: the installs in queue order, the disk's table (hdd1: only), the verdict of each
    // install and a text each verdict's first message must hold ("" for none).
    void verdicts_data() {
        QTest::addColumn<QList<PlannedInstall>>("installs");
        QTest::addColumn<bool>("hasTable");
        QTest::addColumn<DiskTable>("table");
        QTest::addColumn<QList<Kind>>("kinds");
        QTest::addColumn<QStringList>("texts");

        DiskTable disk;
        // Both games have their partition in the list below. The fourth partition belongs to no
        // listed game, which is the case where a refusal has no game name to give.
        disk.games = {Game(LongPart1, "SLUS_999.99"), Game("Bars Game", "SCES_123.45")};
        disk.partitions = {"__mbr", "PP.SLUS-99999..A_VERY_LONG_GAME", "PP.SCES-12345..BARS_GAME",
                           "PP.SLUS-77777..MADE_ELSEWHERE"};
        disk.freeMB = 1000;

        // The partition name is built from the startup file and the first 16 characters of the
        // name: SLUS_999.99 gives PP.SLUS-99999.. and the name gives A_VERY_LONG_GAME. The
        // proposed name puts "2 " in front because a change at the end would be cut off again; it
        // gives 2_A_VERY_LONG_GA, which is free.
        QTest::newRow("partition on the disk names both games and a free name")
            << QList<PlannedInstall>{Install(1, LongPart2, "SLUS_999.99")} << true << disk
            << QList<Kind>{Kind::Refused}
            << QStringList{"\"" + LongPart2 +
                           "\" (job 1) cannot be installed on [hdd1:]: its "
                           "partition name PP.SLUS-99999..A_VERY_LONG_GAME is that of \"" +
                           LongPart1 +
                           "\", which is on the disk already, so the tool would "
                           "refuse it. Change the name within its first 16 characters, for "
                           "example \"2 " +
                           LongPart2 + "\"."};
        QTest::newRow("a partition no listed game has")
            << QList<PlannedInstall>{Install(1, "Made Elsewhere", "SLUS_777.77")} << true << disk
            << QList<Kind>{Kind::Refused}
            << QStringList{"its partition name PP.SLUS-77777..MADE_ELSEWHERE is on the disk "
                           "already, so the tool would refuse it."};
        // The hyphen and the blank both turn into an underscore, so "Bars-Game" and "Bars Game"
        // both give BARS_GAME.
        QTest::newRow("punctuation collides")
            << QList<PlannedInstall>{Install(0, "Bars-Game", "SCES_123.45")} << true << disk
            << QList<Kind>{Kind::Refused} << QStringList{"is that of \"Bars Game\""};
        // The names differ only in a non-ASCII letter, which does not survive into the partition
        // name. The first job keeps the name and the later one is refused, so queue order decides.
        QTest::newRow("repeat among the queued names the first job")
            << QList<PlannedInstall>{Install(1, "Café", "SLUS_100.01"),
                                     Install(2, "Cafü", "SLUS_100.01")}
            << true << disk << QList<Kind>{Kind::Accepted, Kind::Refused}
            << QStringList{"", "is that of \"Café\" (job 1), which is installed before it"};
        // Sharing a startup file is no collision by itself: job 2's partition name ends in OTHER,
        // not in A_VERY_LONG_GAME, and it is accepted although the job before it was refused.
        QTest::newRow("a refused repeat does not block a later one")
            << QList<PlannedInstall>{Install(1, LongPart2, "SLUS_999.99"),
                                     Install(2, "Other", "SLUS_999.99")}
            << true << disk << QList<Kind>{Kind::Refused, Kind::Accepted}
            << QStringList{"on the disk already", ""};
        // Without a startup file the partition name is just "PP." whatever the game is called, so
        // a second such install on the same disk collides with the first.
        QTest::newRow("empty startups collide and ask for the startup file")
            << QList<PlannedInstall>{Install(1, "One", ""), Install(2, "Two", "")} << true << disk
            << QList<Kind>{Kind::Accepted, Kind::Refused}
            << QStringList{"", "partition name PP. is that of \"One\" (job 1), which is installed "
                               "before it, so the tool would refuse it. Without a startup file"};
        // The startup file is part of the partition name, so SLUS_999.98 gives a free one and the
        // tool would take the install. Only the game name is the same, hence a warning and not a
        // refusal.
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
        // Space is counted down in queue order, and a refused install takes none. A leaves 1000 -
        // 512 = 488MB, B needs 640MB and so lacks 152MB, and C with 384MB still fits into the same
        // 488MB.
        QTest::newRow("installs that do not fit are named with the space missing")
            << QList<PlannedInstall>{Install(1, "A", "SLUS_100.01", 512),
                                     Install(2, "B", "SLUS_100.02", 640),
                                     Install(3, "C", "SLUS_100.03", 384)}
            << true << disk << QList<Kind>{Kind::Accepted, Kind::Refused, Kind::Accepted}
            << QStringList{"",
                           "\"B\" (job 2) will not fit on [hdd1:]: it needs 640MB, and of the "
                           "1000MB available 488MB are left after the installs before it "
                           "(152MB missing).",
                           ""};
        // Needing exactly the free space is accepted; only a need above it is refused.
        QTest::newRow("an install that fits exactly is taken")
            << QList<PlannedInstall>{Install(1, "A", "SLUS_100.01", 1000)} << true << disk
            << QList<Kind>{Kind::Accepted} << QStringList{""};
        // Partition names are compared within one device only. The name is taken on hdd1:, yet
        // both installs pass, since they go to two further devices that have no table here and do
        // not clash with each other.
        QTest::newRow("other disks are apart")
            << QList<PlannedInstall>{Install(1, LongPart2, "SLUS_999.99", 128, "hdd2:"),
                                     Install(2, LongPart2, "SLUS_999.99", 128, "127.0.0.2")}
            << true << disk << QList<Kind>{Kind::Accepted, Kind::Accepted} << QStringList{"", ""};
        // With false the table is left out, so the free space is unknown and even 99999MB is
        // accepted. The second install is still refused, because its partition name repeats that
        // of the first.
        QTest::newRow("without a table only the queue is checked")
            << QList<PlannedInstall>{Install(1, LongPart1, "SLUS_999.99", 99999),
                                     Install(2, LongPart2, "SLUS_999.99")}
            << false << disk << QList<Kind>{Kind::Accepted, Kind::Refused}
            << QStringList{"", "installed before it"};
        QTest::newRow("an unknown startup or size is not guessed")
            << QList<PlannedInstall>{Install(1, LongPart2, {}, std::nullopt)} << true << disk
            << QList<Kind>{Kind::Accepted} << QStringList{""};
        // This startup file has no dot, and the partition name made from it has no place for the
        // game name. "One" and "Two" therefore end up with the same partition name, and the second
        // is refused.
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
        // Verdicts come back one for each install and in the same order, which the loop relies on.
        // A wrong count ends the test here, before anything is indexed.
        QCOMPARE(verdicts.size(), installs.size());
        for (qsizetype i = 0; i < verdicts.size(); ++i) {
            const InstallVerdict& v = verdicts.at(i);
            QVERIFY2(v.kind == kinds.at(i), qPrintable(v.messages.join(u'|')));
            // An empty expected text means no message at all, so a row with "" also fails when an
            // accepted install comes back with a remark.
            QCOMPARE(v.messages.isEmpty(), texts.at(i).isEmpty());
            if (!texts.at(i).isEmpty())
                QVERIFY2(v.messages.first().contains(texts.at(i)), qPrintable(v.messages.first()));
            // The result is the text the job shows in the queue when it is left out. Only a
            // refusal may carry an error there; a warned install can still run.
            QCOMPARE(v.result.startsWith(u"Error ("), v.kind == Kind::Refused);
        }
    }

    // The table of a game list forms the partitions the tool gave those games; a list read
    // without a space line leaves the free space unknown.
    void tableOfAGameList() {
        const DiskTable table = DiskTableOf({Game("Bars Game", "SCES_123.45")}, "30720");
        QCOMPARE(table.partitions, QStringList{"PP.SCES-12345..BARS_GAME"});
        QCOMPARE(table.freeMB, std::optional<double>(30720));
        // An empty space text must give no value rather than 0, since 0MB free would make every
        // install that needs space look too big.
        QCOMPARE(DiskTableOf({}, "").freeMB, std::optional<double>());
    }

    // The tool's two listings of one disk (a 600 MB image with one game, as the real tool lists
    // it): every partition from the partition listing, the games and the free space from the
    // game listing, which counts only the whole parts of the disk.
    void tableOfTheToolsListings() {
        // Three partitions of 128MB use 384MB of 600MB, which leaves 216MB by this listing. The
        // game listing counts 4 whole parts, 512MB, and so has 128MB left.
        const PartitionListing partitions =
            ParsePartitionListing("type   start     #parts size name\n"
                                  "0x0001 00000000.:  1   128MB __mbr\n"
                                  "0x1337 00040000.:  1   128MB PP.SLUS-20062..GAME\n"
                                  "0x0100 00080000.:  1   128MB +OPL\n"
                                  "Total slice size: 600MB, used: 384MB, available: 216MB\n");
        const TocListing games =
            ParseTocListing("type     size flags           dma startup      name\n"
                            "DVD   24576KB               0 *u4 SLUS_200.62  Game\n"
                            "total 512MB, used 384MB, available 128MB\n");
        QCOMPARE(games.outcome, TocListing::Outcome::Listing);
        const DiskTable table = DiskTableOf(partitions, games);
        QCOMPARE(table.partitions, (QStringList{"__mbr", "PP.SLUS-20062..GAME", "+OPL"}));
        QCOMPARE(table.games.size(), 1);
        // The smaller figure from the game listing wins where both are known. The 216MB of the
        // partition listing are the fallback when there is no game listing, as the next line
        // checks.
        QCOMPARE(table.freeMB, std::optional<double>(128));
        QCOMPARE(DiskTableOf(partitions, TocListing()).freeMB, std::optional<double>(216));
    }

    void installOfAQueuedJob_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("shownStartup");
        QTest::addColumn<bool>("isInstall");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("startup"); // "(none)" for nothing known
        QTest::newRow("startup argument") << "inject_dvd hdd1: \"A B\" /x.iso SLUS_100.01"
                                          << "" << true << "A B"
                                          << "SLUS_100.01";
        // A startup argument of "" is a known, empty startup file and is kept as such. It is not
        // the same as a missing argument, for which the startup shown in the job's row is used.
        QTest::newRow("empty startup argument with flags")
            << "inject_cd 127.0.0.2 Demo /x.iso \"\" +1+3"
            << "" << true << "Demo"
            << "";
        QTest::newRow("no argument: the disc's as shown") << "inject_cd hdd1: Demo /x.iso"
                                                          << "SLUS_100.02" << true << "Demo"
                                                          << "SLUS_100.02";
        // Neither the command nor the row names a startup file, so it stays unknown instead of
        // becoming empty.
        QTest::newRow("no argument and none shown") << "inject_cd hdd1: Demo /x.iso"
                                                    << "" << true << "Demo"
                                                    << "(none)";
        QTest::newRow("not an install") << "delete hdd1: Demo"
                                        << "" << false << ""
                                        << "";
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
        // A job that is no install gives no value, so the fields below must not be read.
        if (!install)
            return;
        QCOMPARE(install->job, 3);
        QCOMPARE(install->name, name);
        // value_or turns an unknown startup into "(none)", which keeps it apart from an empty one.
        QCOMPARE(install->startup.value_or(QStringLiteral("(none)")), startup);
        QCOMPARE(install->neededMB, std::optional<qint64>(256));
    }

    // What confirms an install in the table read after it. The game list holds "Demo"
    // (SLUS_100.01, 0.43GB) and "Other" (SLUS_100.02, 1.00GB).
    void installedGameListed_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<qint64>("imageBytes"); // -1 for not known
        QTest::addColumn<bool>("listed");
        // 450000KB divided by 1048576KB is 0.429, which the list shows as 0.43GB. Sizes can only
        // be compared at that precision.
        const qint64 demoBytes = qint64(450000) * 1024; // 0.43GB
        QTest::newRow("name, startup and size")
            << "inject_dvd hdd1: Demo /d.iso SLUS_100.01" << demoBytes << true;
        QTest::newRow("blanks around the name")
            << "inject_dvd hdd1: \" Demo \" /d.iso SLUS_100.01" << demoBytes << true;
        // With no startup file in the command or the row there is nothing to compare, so name and
        // size are enough.
        QTest::newRow("the disc's own startup")
            << "inject_dvd hdd1: Demo /d.iso" << demoBytes << true;
        QTest::newRow("size not known")
            << "inject_dvd hdd1: Demo cd0: SLUS_100.01" << qint64(-1) << true;
        // SLUS_100.02 is in the list, but as the startup file of "Other". Name and startup must
        // match in the same row.
        QTest::newRow("another startup")
            << "inject_dvd hdd1: Demo /d.iso SLUS_100.02" << demoBytes << false;
        QTest::newRow("another size")
            << "inject_dvd hdd1: Demo /d.iso SLUS_100.01" << qint64(1) << false;
        QTest::newRow("not there")
            << "inject_dvd hdd1: Missing /d.iso SLUS_100.01" << demoBytes << false;
        QTest::newRow("names differ in case")
            << "inject_dvd hdd1: demo /d.iso SLUS_100.01" << demoBytes << false;
    }
    void installedGameListed() {
        QFETCH(QString, command);
        QFETCH(qint64, imageBytes);
        QFETCH(bool, listed);
        QList<GameRow> games{Game("Demo", "SLUS_100.01"), Game("Other", "SLUS_100.02")};
        games[0].sizeText = QStringLiteral("0.43GB");
        games[1].sizeText = QStringLiteral("1.00GB");
        JobRecord job;
        job.JobCommand = command;
        QCOMPARE(InstalledGameListed(games, job,
                                     imageBytes < 0 ? std::nullopt : std::optional(imageBytes)),
                 listed);
    }

    // The size is first rounded to whole MB, with halves going to the even number, and then raised
    // to a multiple of 128MB. So 128.5MB becomes 128 and takes one block, while 513KB over 128MB
    // becomes 129 and takes two.
    void neededSpaceOfAnImage_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("needed");
        QTest::newRow("empty") << qint64(0) << qint64(0);
        QTest::newRow("under half a MB counts as nothing") << qint64(458752) << qint64(0);
        QTest::newRow("a MB takes a block") << (qint64(1) << 20) << qint64(128);
        QTest::newRow("exactly 128 MB") << (qint64(128) << 20) << qint64(128);
        QTest::newRow("half a MB more rounds to even")
            << (qint64(128) << 20) + (512 << 10) << qint64(128);
        QTest::newRow("a little more than half")
            << (qint64(128) << 20) + (513 << 10) << qint64(256);
        // 4480000KB are 4375MB, a little over 34 blocks, so 35 blocks or 4480MB are needed.
        QTest::newRow("DVD") << qint64(4480000) * 1024 << qint64(4480);
    }
    void neededSpaceOfAnImage() {
        QFETCH(qint64, bytes);
        QFETCH(qint64, needed);
        QCOMPARE(NeededMBForBytes(bytes), needed);
    }

    // "Add to Job Queue" refuses an install whose partition name is on the disk (nothing is
    // queued), and asks about a game name that is on the disk with another startup file.
    void addingIsChecked_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("startup");
        QTest::addColumn<int>("answer"); // to the question, when one is asked
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QString>("shown");
        // The hyphen turns into an underscore and the name is cut after 16 characters, giving
        // CRYSTAL_HARBOR_L like the game on the disk. The answer -1 means that no question is
        // expected, only the refusal.
        QTest::newRow("partition on the disk")
            << "Crystal-Harbor Legends"
            << "SLUS_201.23" << -1 << false
            << "its partition name PP.SLUS-20123..CRYSTAL_HARBOR_L is that of \"Crystal Harbor "
               "Legends\", which is on the disk already";
        QTest::newRow("same name, another startup, added")
            << "Pixel Racer"
            << "SLUS_999.01" << int(MessageAnswer::Yes) << true
            << "with the startup file SLUS_200.45";
        QTest::newRow("same name, another startup, not added")
            << "Pixel Racer"
            << "SLUS_999.01" << int(MessageAnswer::No) << false
            << "Add it to the job queue all the same?";
        // The startup file is that of Pixel Racer, but PIXEL_RACER_II differs within the 16
        // characters, so the install is queued without a message.
        QTest::newRow("a free partition name") << "Pixel Racer II"
                                               << "SLUS_200.45" << -1 << true << "";
    }
    void addingIsChecked() {
        QFETCH(QString, name);
        QFETCH(QString, startup);
        QFETCH(int, answer);
        QFETCH(bool, queued);
        QFETCH(QString, shown);
        CheckBench b;
        QVERIFY(b.ok);
        // The image is made under a name of its own, and the name under test is typed in
        // afterwards, as a user would change it.
        b.choose(QStringLiteral("Checked"), startup);
        b.window.txtGameName->setText(name);
        if (answer >= 0)
            b.dialogs.answerMessage(MessageAnswer(answer));
        b.window.cmdAddGame->click();
        QCOMPARE(b.queue().jobCount(), queued ? 1 : 0);
        const QStringList texts = b.dialogs.messageTexts();
        QCOMPARE(texts.size(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty())
            QVERIFY2(texts.first().contains(shown), qPrintable(texts.first()));
    }

    // Each target's table is read from the tool, also for a disk the main window does not
    // show: a partition on it and the space it has left refuse installs at Start, before any
    // runs; the disk the main window shows is checked as well.
    void startReadsTheTableOfEveryTarget() {
        CheckBench b;
        QVERIFY(b.ok);
        const QString disk = QStringLiteral("hdd4:");
        QVERIFY(b.sim.addDisk(disk, 1024));
        QVERIFY(b.sim.addGame(disk, QStringLiteral("Stored Game"), true, 100000,
                              QStringLiteral("SLUS_400.01")));
        const TocListing before = ParseTocListing(b.sim.run({"hdl_toc", disk}).output);
        QCOMPARE(before.spaceLines.size(), 1);
        const DiskSpace space = before.spaceLines.first();
        // Whole blocks that are still free, counted after "Stored Game" has taken its share. The
        // division drops a remainder too small for another image.
        const int fitting = int(space.totalMB - space.usedMB) / 128; // each image takes 128MB
        QVERIFY(fitting >= 1);

        const QString image = b.image(QStringLiteral("small"));
        b.queueInstall(QStringLiteral("Stored-Game"), QStringLiteral("SLUS_400.01"), image, disk);
        // The added " 2" lies beyond the 16th character, so the partition name ends in
        // MOONLIGHT_TACTIC, the same as for the game on hdd1:.
        b.queueInstall(QStringLiteral("Moonlight Tactics 2"), QStringLiteral("SLES_512.34"), image);
        // Queues one filler more than fits. They start at job 3, so "Filler i" is job i + 3, and
        // the last one, job fitting + 3, finds no room. The refused "Stored-Game" before them uses
        // up no space.
        for (int i = 0; i <= fitting; ++i)
            b.addInstall(disk, QStringLiteral("Filler %1").arg(i), image);

        b.dialogs.answerMessage(MessageAnswer::No);
        b.run();
        QVERIFY(b.commandsWith(QStringLiteral("inject_dvd")).isEmpty());
        const QStringList asked = b.dialogs.messageTexts();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().startsWith("The tool would refuse 3 of the queued installs:"),
                 qPrintable(asked.first()));
        QVERIFY(asked.first().contains("\"Stored-Game\" (job 1) cannot be installed on [hdd4:]: "
                                       "its partition name PP.SLUS-40001..STORED_GAME is that of "
                                       "\"Stored Game\", which is on the disk already"));
        QVERIFY(asked.first().contains("is that of \"Moonlight Tactics\", which is on the disk"));
        QVERIFY(
            asked.first().contains(QStringLiteral("\"Filler %1\" (job %2) will not fit on [hdd4:]")
                                       .arg(fitting)
                                       .arg(fitting + 3)));
        QCOMPARE(b.results(), QStringList(fitting + 3, QStringLiteral("Pending")));
    }

    // At Start, installs the tool would refuse are named and the user chooses: go back (nothing
    // runs) or run the others (the refused ones are left out with the reason as their result).
    void startAsksAboutRefusedInstalls() {
        CheckBench b;
        QVERIFY(b.ok);
        const QString a = b.image(QStringLiteral("a")), c = b.image(QStringLiteral("c"));
        b.queueInstall(QStringLiteral("Fresh Game"), QStringLiteral("SLUS_300.01"), a);
        // Collides only with job 1, which is not on the disk yet, while the next job collides with
        // a game that is. Both kinds must appear in the one question.
        b.queueInstall(QStringLiteral("Fresh-Game"), QStringLiteral("SLUS_300.01"), c);
        b.queueInstall(QStringLiteral("Moonlight Tactics 2"), QStringLiteral("SLES_512.34"), c);
        b.queueInstall(QStringLiteral("Pixel Racer II"), QStringLiteral("SLUS_200.45"), c);

        b.dialogs.answerMessage(MessageAnswer::No);
        b.run();
        // Going back leaves every row pending, so the same queue can be started again below with
        // the other answer.
        QCOMPARE(b.results(), (QStringList{"Pending", "Pending", "Pending", "Pending"}));
        QVERIFY(b.commandsWith(QStringLiteral("inject_dvd")).isEmpty());
        const QStringList asked = b.dialogs.messageTexts();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().startsWith("The tool would refuse 2 of the queued installs:"),
                 qPrintable(asked.first()));
        QVERIFY(asked.first().contains("\"Fresh-Game\" (job 2) cannot be installed on [hdd1:]"));
        QVERIFY(asked.first().contains("is that of \"Fresh Game\" (job 1)"));
        QVERIFY(asked.first().contains("is that of \"Moonlight Tactics\", which is on the disk"));

        b.dialogs.clear();
        b.dialogs.answerMessage(MessageAnswer::Yes);
        b.run();
        // The jobs run from the event loop, so the results may be read only after the runner has
        // stopped.
        QTRY_VERIFY(!b.program->queueRunner().isRunning());
        const QString taken = QStringLiteral("Error (partition name already taken)");
        QCOMPARE(b.results(), (QStringList{"Complete", taken, taken, "Complete"}));
        // Only jobs 1 and 4 reached the tool. The refused ones keep their rows and get their
        // result without any command being run.
        QCOMPARE(b.commandsWith(QStringLiteral("inject_dvd")).size(), 2);
    }
};

// The moc file has to be included below because the Q_OBJECT class is declared in this source
// file; without it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestQueueCheck)
#include "tst_queuecheck.moc"
