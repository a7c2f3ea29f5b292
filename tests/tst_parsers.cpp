#include "interpret/DiscInfo.h"
#include "interpret/PartitionListing.h"
#include "interpret/Progress.h"
#include "interpret/QueryListing.h"
#include "interpret/TocListing.h"
#include "interpret/ToolWords.h"
#include "support/DemoListings.h"
#include "support/SimFixture.h"

#include <QtTest>

// Listings in the shapes the tool prints (lines end in CR LF).
static const QString DemoToc =
    QStringLiteral("type     size flags          startup        name\r\n"
                   "DVD 4480000KB                SLUS_123.45    Crystal Harbor Legends\r\n"
                   "CD   600000KB                SLUS_200.01    Pixel Racer\r\n"
                   "DVD 2000000KB 1+3            SLES_500.02    Moonlight Tactics\r\n"
                   "total 40960MB, used 10240MB, available 30720MB\r\n");

// Qt Test finds the tests through the meta-object: private slots run in declaration order, and a
// slot ending in _data is not a test but supplies the rows for the slot it is named after.
// Renaming one of such a pair without the other leaves the test without its rows, and its QFETCH
// calls then fail.
class TestParsers : public QObject {
    Q_OBJECT
private slots:
    // ---- device query -----------------------------------------------------------------------

    void queryListing() {
        // DemoQueryOutput comes from DemoListings.h. A change to that text has to be matched by
        // the lists expected here.
        const QueryListing listing = ParseQueryListing(DemoQueryOutput);
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // and counting too many macro arguments. A list with a single element, as for
        // opticalDrives below, does without them.
        QCOMPARE(listing.ps2Disks, (QStringList{"hdd1:  [40.0 GB]", "hdd2:  [80.0 GB]"}));
        // allDisks holds the two formatted disks again, now with a format text after the size, and
        // also the disk whose format is unknown. ps2Disks must leave that third disk out.
        QCOMPARE(listing.allDisks, (QStringList{"hdd1:  [40.0 GB] - Playstation2 Formatted",
                                                "hdd2:  [80.0 GB] - Playstation2 Formatted",
                                                "hdd3:  [74.5 GB] - Unknown Format"}));
        // A drive without a disc has no entry, but still its field in the drive names.
        QCOMPARE(listing.opticalDrives, QStringList{"cd0:  [.02GB]"});
        QVERIFY(listing.sptiSeen);
        // One field per drive, each followed by a comma: "d:" for the drive with a disc and "0"
        // for the one without. The trailing comma belongs to the value.
        QCOMPARE(listing.opticalDriveNames, QStringLiteral("d:,0,"));
    }

    // Each row is one line or a small piece of the query output. Sizes come in MB and are shown
    // divided by 1024, with no zero before the point: disks get one decimal, optical drives two.
    void queryLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("ps2Disks");
        QTest::addColumn<QStringList>("opticalDrives");
        // 750 / 1024 = 0.732, shown as ".7" because the leading zero is dropped.
        QTest::newRow("750 MB disk below one gigabyte")
            << "\thdd1: 750 MB, formatted Playstation 2 HDD" << QStringList{"hdd1:  [.7 GB]"}
            << QStringList{};
        QTest::newRow("lone line feeds read alike")
            << "Hard drives:\n\thdd1: 750 MB, formatted Playstation 2 HDD\n"
            << QStringList{"hdd1:  [.7 GB]"} << QStringList{};
        // The unit stands before the colon here, so there is no number between colon and unit to
        // read. The size becomes 0 and the line still counts as a disk, since its formatted
        // wording is intact.
        QTest::newRow("MB before the colon reads as size 0")
            << "\tMB hdd1: x, formatted Playstation 2 HDD" << QStringList{"MB hdd1:  [.0 GB]"}
            << QStringList{};
        // Without a colon no device name can be cut out. The entry is kept with an empty name,
        // which leaves just the two separating blanks in front of the size.
        QTest::newRow("no colon") << "\thdd1 750 MB, formatted Playstation 2 HDD"
                                  << QStringList{"  [.0 GB]"} << QStringList{};
        // 4375 / 1024 = 4.272, shown with two decimals. Optical entries also have no blank before
        // GB, unlike the disk entries.
        QTest::newRow("dvd drive")
            << "\tcd0: 4375 MB" << QStringList{} << QStringList{"cd0:  [4.27GB]"};
        // A drive line with nothing after the colon means that no disc is inserted, so it gives no
        // entry in opticalDrives.
        QTest::newRow("drive without a disc") << "\tcd1:" << QStringList{} << QStringList{};
        // "PlayStation" with a capital S is not the wording of the query output, and the match is
        // case-sensitive. The refusal from the table of contents does use the capital S, so the
        // two spellings must not be mixed up.
        QTest::newRow("case matters")
            << "\thdd1: 750 MB, formatted PlayStation 2 HDD" << QStringList{} << QStringList{};
        QTest::newRow("empty") << "" << QStringList{} << QStringList{};
        // The note about use by the computer is carried over behind the size, so a caller showing
        // the entry shows the note as well.
        QTest::newRow("disk the computer uses")
            << "\thdd1: 750 MB, formatted Playstation 2 HDD, in use by this computer"
            << QStringList{"hdd1:  [.7 GB] - in use by this computer"} << QStringList{};
        // Both lines quote a tab followed by a valid device text, but the tab is not their first
        // character. Accepting a tab anywhere in the line would turn an error message into a disk
        // hdd7 and a drive cd0.
        QTest::newRow("a bridge line quoting a disk line is no disk")
            << "hdl_dump: cannot open /x\thdd7: 99999 MB, formatted Playstation 2 HDD (hdd0:)\n"
               "  hdl_dump: /y\tcd0: 24 MB"
            << QStringList{} << QStringList{};
    }
    void queryLines() {
        QFETCH(QString, line);
        QFETCH(QStringList, ps2Disks);
        QFETCH(QStringList, opticalDrives);
        // The rows look at one list each, yet both lists are compared, so a disk line that also
        // landed among the optical drives would fail too.
        const QueryListing listing = ParseQueryListing(line);
        QCOMPARE(listing.ps2Disks, ps2Disks);
        QCOMPARE(listing.opticalDrives, opticalDrives);
    }

    void sptiHeadingStartsTheNamesAfresh() {
        // The first heading ending in "via SPTI:" opens a list with f:, and the second one
        // discards it. Then "d: 24 MB" gives "d:,", the bare "e:" gives "0,", and the line without
        // a colon adds nothing, which makes "d:,0,".
        const QueryListing listing = ParseQueryListing(QStringLiteral(
            "x via SPTI:\n\tf: 1 MB\nOptical drives via SPTI:\n\td: 24 MB\n\te:\n\tno field\n"));
        QCOMPARE(listing.opticalDriveNames, QStringLiteral("d:,0,"));
        // The same kind of drive line without a heading before it must leave sptiSeen false: the
        // flag stems from the heading, not from the drives.
        QVERIFY(!ParseQueryListing(QStringLiteral("\td: 24 MB\n")).sptiSeen);
    }

    // ---- table of contents ------------------------------------------------------------------

    void tocListing() {
        // The heading line and the closing total line must not be counted as games: five lines of
        // text give three games and one space line.
        const TocListing listing = ParseTocListing(DemoToc);
        QCOMPARE(listing.outcome, TocListing::Outcome::Listing);
        // A failed QCOMPARE leaves the test function, so checking the size first keeps the
        // indexing below within the list.
        QCOMPARE(listing.games.size(), 3);
        const GameRow& first = listing.games[0];
        QCOMPARE(first.name, QStringLiteral("Crystal Harbor Legends"));
        QCOMPARE(first.startup, QStringLiteral("SLUS_123.45"));
        // 4480000 KB / 1024 / 1024 = 4.2725, shown as 4.27GB.
        QCOMPARE(first.sizeText, QStringLiteral("4.27GB"));
        QCOMPARE(first.type, QStringLiteral("DVD"));
        // A null QString compares equal to an empty one, so this accepts either form for a game
        // without flags.
        QCOMPARE(first.flags, QString());
        QCOMPARE(listing.games[1].type, QStringLiteral("CD"));
        QCOMPARE(listing.games[2].flags, QStringLiteral("1+3"));
        QCOMPARE(listing.spaceLines.size(), 1);
        const DiskSpace& space = listing.spaceLines[0];
        QCOMPARE(space.totalMB, 40960.0);
        QCOMPARE(space.usedMB, 10240.0);
        // The free space is text while total and used are numbers: 40960 - 10240 = 30720, with no
        // decimals and no unit.
        QCOMPARE(space.freeSpaceMB, QStringLiteral("30720"));
        // 10240 / 40960 = 0.25, given as a whole percentage.
        QCOMPARE(space.percentUsed, 25);
        // The label converts the three amounts from MB by dividing by 1024: 40960 gives 40.00,
        // 10240 gives 10.00 and 30720 gives 30.00.
        QCOMPARE(space.label, QStringLiteral("40.00GB Total - 10.00GB Used - 30.00GB Available"));
    }

    void tocOutcomes_data() {
        QTest::addColumn<QString>("text");
        // The outcome travels as an int, so the enum needs no registration as a meta type. The
        // rows and the comparison both cast it.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("games");
        using O = TocListing::Outcome;
        QTest::newRow("console not found")
            << "A connection attempt failed because the connected party did not properly respond"
            << int(O::ConnectionFailed) << 0;
        QTest::newRow("not a PS2 disk") << "hdd3: not a PlayStation 2 HDD.\r\n"
                                        << int(O::NotPs2Hdd) << 0;
        // The text has a valid heading as well as the failure message. The failure must decide, or
        // a lost console would look like an empty disk.
        QTest::newRow("connection failure wins over the heading")
            << "type\r\nA connection attempt failed" << int(O::ConnectionFailed) << 0;
        // The heading is matched with its case. "Type" is not a heading, and the game line below
        // it is then not read either.
        QTest::newRow("other heading") << "Type size\r\nDVD 4480000KB" << int(O::NoHeading) << 0;
        QTest::newRow("empty") << "" << int(O::NoHeading) << 0;
        // A heading without a line break and without games is still a listing: a formatted disk
        // that holds no games, as opposed to a failure.
        QTest::newRow("heading only") << "type size" << int(O::Listing) << 0;
        // The second line, "CD 1", ends long before the startup and name columns. It still counts
        // as a game, so short lines must be read without reaching past their end.
        QTest::newRow("lone line feeds")
            << "type\nDVD 4480000KB                SLUS_123.45    A\nCD 1\n"
            << int(O::Listing) << 2;
        // Three characters are just the type, and they are enough to make a game row.
        QTest::newRow("game line of three characters") << "type\r\nDVD" << int(O::Listing) << 1;
    }
    void tocOutcomes() {
        QFETCH(QString, text);
        QFETCH(int, outcome);
        QFETCH(int, games);
        const TocListing listing = ParseTocListing(text);
        QCOMPARE(int(listing.outcome), outcome);
        QCOMPARE(listing.games.size(), games);
    }

    // The same games in the layout without "dma" and in the Linux tool's layout, whose flags
    // are right-aligned before a "dma" column and whose startup and name stand further right.
    void tocLayouts_data() {
        // The columns first and second hold the expected fields of the two games in the order
        // name, startup, size, type, flags, which is the order the fields lambda in tocLayouts
        // uses.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        const QString space = QStringLiteral("total 2048MB, used 512MB, available 1536MB\n");
        // The names stand two characters to the right of the heading word "name", so the blanks in
        // front of them have to go. Blanks at the end go too, while the double blank inside "New
        // Name" stays. 293320 KB is 0.2797 GB, hence 0.28GB, and 1024 KB rounds down to 0.00GB.
        QTest::newRow("classic layout, CR LF")
            << QStringLiteral("type     size flags          startup     name\r\n"
                              "DVD  293320KB 1+3            SLUS_200.62   My Game\r\n"
                              "CD     1024KB                SLES_123.45   New  Name  \r\n") +
                   space
            << QStringList{"My Game", "SLUS_200.62", "0.28GB", "DVD", "1+3"}
            << QStringList{"New  Name", "SLES_123.45", "0.00GB", "CD", ""};
        // The flags end near the dma column instead of starting under their heading word, and the
        // dma value, such as *u4, must not end up in the flags or the startup. Reading this text
        // with the classic columns would mix up the three fields.
        QTest::newRow("Linux tool's layout with dma, LF")
            << QStringLiteral("type     size flags           dma startup      name\n"
                              "DVD  293320KB             1+3 *u4 SLUS_200.62  My Game\n"
                              "CD     1024KB         +1+2+3  *m1 SLES_123.45  New  Name  \n") +
                   space
            << QStringList{"My Game", "SLUS_200.62", "0.28GB", "DVD", "1+3"}
            << QStringList{"New  Name", "SLES_123.45", "0.00GB", "CD", "+1+2+3"};
        // A lone 0 in the flags column stands for no flags and has to come out empty, as in the
        // layouts that leave the column blank. The flags 1+3 in the second row show that real
        // values still pass.
        QTest::newRow("Linux tool 0.9.2: no flags listed as 0")
            << QStringLiteral("type     size flags           dma startup      name\n"
                              "CD     4096KB               0 *u4 SLUS_200.01  A@B\n"
                              "CD     4096KB             1+3 *u4 SLUS_200.01  Plain\n") +
                   space
            << QStringList{"A@B", "SLUS_200.01", "0.00GB", "CD", ""}
            << QStringList{"Plain", "SLUS_200.01", "0.00GB", "CD", "1+3"};
        // The 0 is also dropped where it stands left-aligned in a layout without dma. The single
        // flag 1 in the second game must survive, so it is the value 0 that is dropped and not any
        // single digit.
        QTest::newRow("stand-in layout: flags 0 is none")
            << QStringLiteral("type     size flags          startup       name\r\n"
                              "DVD    5120KB 0              SLUS_123.45   My Game\r\n"
                              "DVD    5120KB 1              SLUS_123.45   One\r\n") +
                   space
            << QStringList{"My Game", "SLUS_123.45", "0.00GB", "DVD", ""}
            << QStringList{"One", "SLUS_123.45", "0.00GB", "DVD", "1"};
        // These are the tight cases. A startup of 12 characters leaves one blank before the name,
        // and eight flags take 15 characters and leave one blank before the dma value. A column
        // boundary off by two would cut a field or pull in its neighbour.
        QTest::newRow("Linux tool's layout, long startup and a name with a colon")
            << QStringLiteral("type     size flags           dma startup      name\n"
                              "DVD 4480000KB                 *u4 SLUS_2006.21 A: B\n"
                              "DVD       1KB 1+2+3+4+5+6+7+8 *m7 X            Y\n") +
                   space
            << QStringList{"A: B", "SLUS_2006.21", "4.27GB", "DVD", ""}
            << QStringList{"Y", "X", "0.00GB", "DVD", "1+2+3+4+5+6+7+8"};
        // With just "type" in the heading there are no words to take positions from, so fixed
        // columns have to serve. The names start at the 44th character here, and a fallback that
        // began any later would lose their first letter.
        QTest::newRow("heading without its words: the classic columns")
            << QStringLiteral("type\r\n"
                              "DVD  293320KB 1+3            SLUS_200.62   My Game\r\n"
                              "CD     1024KB                SLES_123.45   New  Name\r\n") +
                   space
            << QStringList{"My Game", "SLUS_200.62", "0.28GB", "DVD", "1+3"}
            << QStringList{"New  Name", "SLES_123.45", "0.00GB", "CD", ""};
    }
    void tocLayouts() {
        QFETCH(QString, text);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        const TocListing listing = ParseTocListing(text);
        QCOMPARE(listing.outcome, TocListing::Outcome::Listing);
        QCOMPARE(listing.games.size(), 2);
        // Puts a row into the order of the expected lists, so one comparison covers five fields
        // and a failure shows which of them differs.
        const auto fields = [](const GameRow& g) {
            return QStringList{g.name, g.startup, g.sizeText, g.type, g.flags};
        };
        QCOMPARE(fields(listing.games[0]), first);
        QCOMPARE(fields(listing.games[1]), second);
        // The space line follows the games in each row. It must be recognised whatever the game
        // columns are, and must not be read as a third game.
        QCOMPARE(listing.spaceLines.size(), 1);
        QCOMPARE(listing.spaceLines[0].freeSpaceMB, QStringLiteral("1536"));
    }

    // Every wording of a message the program acts on: the Windows tool's and the Linux tool's
    // (as measured), and the bridge's own lines.
    void toolWords_data() {
        QTest::addColumn<QString>("text");
        // The column says names the one class a text belongs to: lost, notfound, notps2, exists,
        // full, differ or notice. An empty value means that none of the checks may respond.
        QTest::addColumn<QString>("says");
        QTest::newRow("refused, Windows")
            << "No connection could be made because the target machine actively refused it."
            << "lost";
        // Linux system errors arrive as the number in hexadecimal, then in decimal, then the text:
        // 0x6f is 111. The rows expect the class from the text behind these numbers.
        QTest::newRow("refused, Linux") << "0000006f (111): Connection refused\n"
                                        << "lost";
        QTest::newRow("reset, Linux") << "00000068 (104): Connection reset by peer\n"
                                      << "lost";
        QTest::newRow("no console, Windows")
            << "A connection attempt failed because the connected party did not properly respond"
            << "notfound";
        // A timeout and a missing route both count as a console that was not found, whereas a
        // refused or reset connection counts as lost. The first pair means no console answered,
        // the second that something did or had done so.
        QTest::newRow("no console, Linux timeout") << "Network communication timeout.\n"
                                                   << "notfound";
        QTest::newRow("no console, Linux no route") << "00000071 (113): No route to host\n"
                                                    << "notfound";
        QTest::newRow("not PS2, Windows") << "hdd3: not a PlayStation 2 HDD.\r\n"
                                          << "notps2";
        QTest::newRow("not PS2, Linux") << "raw.img: APA partition is broken; aborting.\n"
                                        << "notps2";
        QTest::newRow("exists, Windows") << "c:\\x.iso: The file exists.\r\n"
                                         << "exists";
        QTest::newRow("exists, Linux") << "00000011 (17): File exists\n"
                                       << "exists";
        // A full PS2 disk and a full disk of the computer share one class, although the wordings
        // have nothing in common.
        QTest::newRow("full PS2 disk, both") << "small.img: not enough free space.\n"
                                             << "full";
        QTest::newRow("full computer disk, Linux") << "0000001c (28): No space left on device\n"
                                                   << "full";
        QTest::newRow("bridge notice") << "hdl_dump: this hdl_dump (/usr/bin/hdl_dump) cannot "
                                          "delete a game.\n"
                                       << "notice";
        QTest::newRow("permission, Linux") << "00000000d (13): Permission denied\n"
                                           << "notice";
        // ToolNotice returns this sentence as a notice, while ParseProgress turns the same
        // sentence into an error result; see the row "unsupported" in results_data.
        QTest::newRow("plain file on the release build") << "Input or output is unsupported.\n"
                                                         << "notice";
        // The message is a quoted game title inside a disc line here. Matching the words anywhere
        // in the text would report a lost connection for a readable disc.
        QTest::newRow("a game named like a message") << "DVD 1KB \"Connection refused\" \"X\""
                                                     << "";
        // An ordinary error that is in none of the classes. The words "not found" in it must not
        // set off the check for a missing console.
        QTest::newRow("partition not found") << "disk.img: partition not found: \"Nope\".\n"
                                             << "";
        QTest::newRow("compare found a difference") << "Contents are different.\n"
                                                    << "differ";
    }
    void toolWords() {
        QFETCH(QString, text);
        QFETCH(QString, says);
        // All seven checks run on each text, so a row proves both that the right one responds and
        // that the others stay silent. A wording added to one check must not overlap with another.
        QCOMPARE(SaysConnectionLost(text), says == u"lost");
        QCOMPARE(SaysConsoleNotFound(text), says == u"notfound");
        QCOMPARE(SaysNotPs2Disk(text), says == u"notps2");
        QCOMPARE(SaysFileExists(text), says == u"exists");
        QCOMPARE(SaysNoSpace(text), says == u"full");
        QCOMPARE(SaysContentsDiffer(text), says == u"differ");
        // The comparison is turned round, as ToolNotice returns text instead of a bool: it has to
        // be empty exactly when the row does not expect a notice.
        QCOMPARE(ToolNotice(text).isEmpty(), says != u"notice");
    }

    void jobResultsInTheLinuxToolsWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // The deciding word comes last, after progress pieces and the echo of the key press.
        // JobResultText gets the whole output and must not settle for its first line.
        QTest::newRow("stopped") << "  0%\rCtrl+C\n  0%\r\nInterrupted.\n"
                                 << "Aborted";
        QTest::newRow("exists") << "00000011 (17): File exists\n"
                                << "Error (File already exists)";
        // This row and the next have different wordings and the same result text, matching the
        // shared class "full" in toolWords_data.
        QTest::newRow("PS2 disk full") << "small.img: not enough free space.\n"
                                       << "Error (Insufficient disk space)";
        QTest::newRow("computer disk full") << "0000001c (28): No space left on device\n"
                                            << "Error (Insufficient disk space)";
        // The message follows the last percentage after a bare carriage return, so a 100% in the
        // text does not yet mean that the job went well.
        QTest::newRow("compare found a difference") << "100%\rContents are different.\n"
                                                    << "Error (contents differ)";
        // A text without a known wording is passed on whole inside "Error (...)". The line break
        // at its end is removed, while its own full stop and the quotes stay.
        QTest::newRow("other") << "disk.img: partition with such name already exists: \"A\".\n"
                               << "Error (disk.img: partition with such name already exists: "
                                  "\"A\".)";
    }
    void jobResultsInTheLinuxToolsWords() {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(JobResultText(text), result);
    }

    void gameLineColumns() {
        // A line of three characters gives the type and a size of 0.00GB, and the missing columns
        // are empty. ParseGameLine gets no heading here, so this tests its columns without one.
        const GameRow row = ParseGameLine(QStringLiteral("DVD"));
        QCOMPARE(row.type, QStringLiteral("DVD"));
        QCOMPARE(row.sizeText, QStringLiteral("0.00GB"));
        QCOMPARE(row.name, QString());
        // A name with blanks is taken whole from column 44.
        const GameRow named = ParseGameLine(
            QStringLiteral("CD   600000KB +1+3           SLUS_200.01      The  Long Name  "));
        QCOMPARE(named.name, QStringLiteral("The  Long Name"));
        QCOMPARE(named.flags, QStringLiteral("+1+3"));
        QCOMPARE(named.sizeText, QStringLiteral("0.57GB"));
    }

    // The expected free space is total minus used, not the figure printed as available, and the
    // percentage is used divided by total. The last two rows are where the printed figure and the
    // difference part.
    void spaceLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("used");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("free");
        QTest::newRow("quarter used") << "total 40960MB, used 10240MB, available 30720MB" << 40960.0
                                      << 10240.0 << 25 << "30720";
        // With a total of 0 the percentage has to be 0, without dividing 0 by 0.
        QTest::newRow("zero total")
            << "total 0MB, used 0MB, available 0MB" << 0.0 << 0.0 << 0 << "0";
        // 1 of 200 MB is 0.5 percent, which becomes 0 because a half goes to the even neighbour.
        // Rounding halves up would give 1.
        QTest::newRow("half percent rounds to even")
            << "total 200MB, used 1MB, available 199MB" << 200.0 << 1.0 << 0 << "199";
        // The only MB stands at the start of the line, ahead of where a total could be, so total
        // and used are both 0 instead of being read from a wrong place.
        QTest::newRow("MB before position 7")
            << "MB total used available" << 0.0 << 0.0 << 0 << "0";
        // Used has no unit directly behind its number, so it reads as 0. The free space is then
        // 1000 - 0 = 1000, although nothing follows "available".
        QTest::newRow("no MB after used")
            << "total 1000MB, used 10, available" << 1000.0 << 0.0 << 0 << "1000";
        // Nothing is clamped: 300 of 100 MB gives 300 percent and 100 - 300 = -200 free, although
        // the line itself says 0MB available. A caller has to cope with values outside 0 to 100.
        QTest::newRow("used above total")
            << "total 100MB, used 300MB, available 0MB" << 100.0 << 300.0 << 300 << "-200";
    }
    void spaceLines() {
        QFETCH(QString, line);
        QFETCH(double, total);
        QFETCH(double, used);
        QFETCH(int, percent);
        QFETCH(QString, free);
        const DiskSpace space = ParseSpaceLine(line);
        QCOMPARE(space.totalMB, total);
        QCOMPARE(space.usedMB, used);
        QCOMPARE(space.percentUsed, percent);
        QCOMPARE(space.freeSpaceMB, free);
    }

    // The partition listing ("toc"): the real tool's output on an image disk with two games, the
    // stand-in's in its CR LF form, and what is not such a listing.
    void partitionListings_data() {
        QTest::addColumn<QString>("text");
        // The flag read tells a listing without partitions from a text that is no listing. The
        // partition list alone would be empty in both cases.
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("partitions");
        QTest::addColumn<double>("available"); // -1: no space line
        QTest::newRow("real tool, two games")
            << "type   start     #parts size name\n"
               "0x0001 00000000.:  1   128MB __mbr\n"
               "0x1337 00040000.:  3   384MB PP.SLUS-20062..A_VERY_LONG_GAME\n"
               "0x1337 00100000.:  3   384MB PP.SLUS-20063..SMALL\n"
               "Total slice size: 2048MB, used: 896MB, available: 1152MB\n"
            << true
            << QStringList{"__mbr", "PP.SLUS-20062..A_VERY_LONG_GAME", "PP.SLUS-20063..SMALL"}
            << 1152.0;
        // The part count is two digits wide here and the last name contains a blank. The name is
        // therefore the rest of the line, not the last word, and the carriage return must not stay
        // on it.
        QTest::newRow("CR LF, many parts, a name with a blank")
            << "type   start     #parts size name\r\n"
               "0x0001 00000000.:  1   128MB __mbr\r\n"
               "0x1337 00040000.: 24  3072MB PP.SLUS-20999..ORBITAL_DRIFT\r\n"
               "0x0100 00640000.:  1   128MB +OPL data\r\n"
               "Total slice size: 122880MB, used: 3328MB, available: 119552MB\r\n"
            << true << QStringList{"__mbr", "PP.SLUS-20999..ORBITAL_DRIFT", "+OPL data"}
            << 119552.0;
        // The heading alone makes the text a partition listing. The missing space line leaves
        // availableMB without a value, which is different from 0 MB.
        QTest::newRow("no space line") << "type   start     #parts size name\n"
                                       << true << QStringList{} << -1.0;
        // A game listing also begins with "type" and also ends with an available figure. It must
        // be refused as a whole, so that its figure is not taken for the space between partitions.
        QTest::newRow("a game listing is not one")
            << "type     size flags           dma startup      name\n"
               "total 2048MB, used 128MB, available 1920MB\n"
            << false << QStringList{} << -1.0;
        QTest::newRow("the tool's refusal") << "APA partition is broken; aborting.\n"
                                            << false << QStringList{} << -1.0;
        QTest::newRow("nothing") << "" << false << QStringList{} << -1.0;
    }
    void partitionListings() {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(QStringList, partitions);
        QFETCH(double, available);
        const PartitionListing listing = ParsePartitionListing(text);
        QCOMPARE(listing.read, read);
        QCOMPARE(listing.partitions, partitions);
        // -1 stands for a missing value in the table, as the column has to hold a plain double. No
        // row expects a real amount of -1.
        QCOMPARE(listing.availableMB.value_or(-1.0), available);
    }

    // The stand-in's listing names a game's partition as the real tool does (the first row
    // above was printed by the real tool for the same game).
    void partitionListingOfTheStandIn() {
        // A fixture of its own, so the disk and game added here do not depend on the demo set-up
        // used in standInOutput.
        SimFixture sim;
        QVERIFY(sim.isValid());
        QVERIFY(sim.addDisk(QStringLiteral("hdd4:"), 2048));
        // The partition name is derived from startup and title: SLUS_200.62 becomes SLUS-20062,
        // and the title is put in capitals with underscores for its blanks. The title is cut after
        // 16 characters, which makes the whole partition name 31 characters long.
        QVERIFY(sim.addGame(QStringLiteral("hdd4:"),
                            QStringLiteral("A very long game name that "
                                           "goes past thirty two"),
                            true, 293320, QStringLiteral("SLUS_200.62")));
        const SimFixture::Result toc = sim.run({"toc", "hdd4:"});
        // The exit code is checked before the text, so a failed run is reported as such and not as
        // a listing that could not be parsed.
        QCOMPARE(toc.exitCode, 0);
        const PartitionListing listing = ParsePartitionListing(toc.output);
        QVERIFY(listing.read);
        QCOMPARE(listing.partitions, (QStringList{"__mbr", "PP.SLUS-20062..A_VERY_LONG_GAME"}));
        QVERIFY(listing.availableMB.has_value());
    }

    // ---- disc information -------------------------------------------------------------------

    void discInfo_data() {
        // The column size is the rounded text in GB, and sizeMB is the unrounded size in MB as
        // text. For 4292608 KB they are 4.09GB and 4192.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("recognised");
        QTest::addColumn<bool>("dvd");
        QTest::addColumn<bool>("dualLayer");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("sizeMB");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("startup");
        QTest::newRow("dvd") << "DVD 4292608KB \"SAMPLE GAME\" \"SLUS_000.00\"" << true << true
                             << false << "4.09GB"
                             << "4192"
                             << "SAMPLE GAME"
                             << "SLUS_000.00";
        // The words "dual-layer" come before the type, so they have to be taken off before DVD is
        // looked for. The other fields equal those of the row above.
        QTest::newRow("dual layer")
            << "dual-layer DVD 4292608KB \"SAMPLE GAME\" \"SLUS_000.00\"\r\n"
            << true << true << true << "4.09GB"
            << "4192"
            << "SAMPLE GAME"
            << "SLUS_000.00";
        // 4403712.5 / 1024 = 4300.50048828125 exactly, and the MB text must keep all these digits.
        // Rounding shows up only in the GB text: 4.1997 becomes 4.20GB.
        QTest::newRow("cd with a fraction of a megabyte")
            << "CD 4403712.5KB \"A\" \"SLPS_1\"" << true << false << false << "4.20GB"
            << "4300.50048828125"
            << "A"
            << "SLPS_1";
        // Fields without quotes end at a blank, and the line break must not stick to the startup.
        QTest::newRow("unquoted fields and a line break") << "CD 12288KB NAME SLUS_1.2\r\n"
                                                          << true << false << false << "0.01GB"
                                                          << "12"
                                                          << "NAME"
                                                          << "SLUS_1.2";
        // An empty pair of quotes is a field of its own. Skipping it would move the startup into
        // the name.
        QTest::newRow("empty name")
            << "CD 12288KB \"\" \"SLUS_1.2\"" << true << false << false << "0.01GB"
            << "12"
            << ""
            << "SLUS_1.2";
        // The type alone is enough to recognise a disc. The missing size counts as 0, and the
        // other fields are empty.
        QTest::newRow("fields missing") << "DVD" << true << true << false << "0.00GB"
                                        << "0"
                                        << ""
                                        << "";
        // Without a closing quote the name runs to the end of the text, blanks included, and
        // nothing is left for the startup. 1 KB is 0.0009765625 MB, which also shows that small
        // sizes are not written with an exponent.
        QTest::newRow("unterminated quote")
            << "DVD 1KB \"OPEN NAME" << true << true << false << "0.00GB"
            << "0.0009765625"
            << "OPEN NAME"
            << "";
        // The size field holds no digits. It gives 0, and the fields after it must still be found
        // in their places.
        QTest::newRow("short size field")
            << "DVD K \"N\" \"S\"" << true << true << false << "0.00GB"
            << "0"
            << "N"
            << "S";
        // A question mark in place of the type is accepted as a disc, with isDvd false. So isDvd
        // being false does not prove that the disc is a CD.
        QTest::newRow("type the tool could not tell") << "? 61790KB \"G\" \"SLUS_200.62\" \n"
                                                      << true << false << false << "0.06GB"
                                                      << "60.341796875"
                                                      << "G"
                                                      << "SLUS_200.62";
        // The blank after the question mark is part of the pattern. Without it the text is not
        // recognised, and the sizes stay empty instead of becoming 0.
        QTest::newRow("question mark without a blank")
            << "?61790KB" << false << false << false << ""
            << ""
            << ""
            << "";
        // dualLayer is set even though no type follows and the disc is not recognised, so it means
        // something only together with recognised.
        QTest::newRow("dual layer alone") << "dual-layer" << false << false << true << ""
                                          << ""
                                          << ""
                                          << "";
        QTest::newRow("other text") << "hdd1: error" << false << false << false << ""
                                    << ""
                                    << ""
                                    << "";
    }
    void discInfo() {
        QFETCH(QString, text);
        QFETCH(bool, recognised);
        QFETCH(bool, dvd);
        QFETCH(bool, dualLayer);
        QFETCH(QString, size);
        QFETCH(QString, sizeMB);
        QFETCH(QString, name);
        QFETCH(QString, startup);
        const DiscInfo info = ParseDiscInfo(text);
        QCOMPARE(info.recognised, recognised);
        QCOMPARE(info.isDvd, dvd);
        QCOMPARE(info.dualLayer, dualLayer);
        // For a text that is not recognised both sizes are empty, while a recognised disc without
        // a size has 0.00GB and 0. The rows tell these two cases apart.
        QCOMPARE(info.sizeText, size);
        QCOMPARE(info.gameSizeMB, sizeMB);
        QCOMPARE(info.name, name);
        QCOMPARE(info.startup, startup);
    }

    void discFailures() {
        // The failure flags are read from the end of a line that begins with a device or file
        // name, so the match cannot depend on the start of the text.
        QVERIFY(ParseDiscInfo(QStringLiteral("cd0: The device is not ready.")).deviceNotReady);
        QVERIFY(
            ParseDiscInfo(QStringLiteral("x.iso: not a Playstation CD-ROM/DVD-ROM.")).notPs2Disc);
        QVERIFY(ParseDiscInfo(QStringLiteral("x.iso: bad ISOFS.")).notPs2Disc);
        // Without its full stop the message is not accepted: the wording has to be complete.
        QVERIFY(!ParseDiscInfo(QStringLiteral("x.iso: bad ISOFS")).notPs2Disc);
    }

    void nameFromImagePath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        // Backslashes and slashes both count as folder separators, whichever system the test runs
        // on. The blanks in a file name are kept.
        QTest::newRow("windows path") << "C:\\games\\my game.iso"
                                      << "my game";
        QTest::newRow("linux path") << "/home/me/games/Sky Garden.iso"
                                    << "Sky Garden";
        QTest::newRow("no folder") << "a.bin"
                                   << "a";
        // "abc" is shorter than a dot with three letters, so nothing remains for the name. Cutting
        // off an extension must not reach back into the folder.
        QTest::newRow("shorter than an extension") << "/x/abc"
                                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void nameFromImagePath() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(NameFromImagePath(path), name);
    }

    // ---- progress and results ---------------------------------------------------------------

    void progress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("percent");
        // A dash in the columns remaining and speed stands for an optional without a value, which
        // keeps it apart from an empty text.
        QTest::addColumn<QString>("remaining"); // "-" when not given
        QTest::addColumn<QString>("speed");     // "-" when not given
        QTest::addColumn<bool>("complete");
        QTest::newRow("full line") << "  50%, 3 min remaining, 5.20 MB/sec"
                                   << "50"
                                   << "3 min remaining"
                                   << "Speed: 5.20 MB/sec" << false;
        // The remaining time has a comma of its own, so it reaches from the first comma to the
        // last one, and the speed is what follows the last. The blanks that pad the line stay in
        // the speed text.
        QTest::newRow("remaining time with a comma")
            << " 42%, 1 min, 5 sec remaining, 3.20 MB/sec         "
            << "42"
            << "1 min, 5 sec remaining"
            << "Speed: 3.20 MB/sec         " << false;
        QTest::newRow("percentage only") << "  5%"
                                         << "5"
                                         << "-"
                                         << "-" << false;
        QTest::newRow("completion") << "100%"
                                    << "100"
                                    << "-"
                                    << "-" << true;
        // Completion depends on the percentage being the text "100", not on its value: "100.0" is
        // shown as it came and does not finish the job.
        QTest::newRow("100.0 does not complete") << "100.0%, 5.20 MB/sec"
                                                 << "100.0"
                                                 << "-"
                                                 << "Speed: 5.20 MB/sec" << false;
        // When the output is cut between CR and LF, the line feed lands at the start of the next
        // piece. It must hide neither the percentage nor the completion.
        QTest::newRow("line break left at the start") << "\n 100%"
                                                      << "100"
                                                      << "-"
                                                      << "-" << true;
        // No remaining time is given here, as no second comma closes it off.
        QTest::newRow("remaining without a speed") << "10%, 3 min remaining"
                                                   << "10"
                                                   << "-"
                                                   << "-" << false;
        // Both marker words stand before the only comma. The remaining time would have to end
        // before it begins, so it is left out, and the speed is still what follows the comma.
        QTest::newRow("remaining with commas out of order") << "10% remaining MB/sec, x"
                                                            << "10"
                                                            << "-"
                                                            << "Speed: x" << false;
        // Nothing stands before the percent sign, so the percentage is empty, yet the text still
        // counts as progress. Code that converts percent to a number has to allow for that.
        QTest::newRow("percent sign first") << "%"
                                            << ""
                                            << "-"
                                            << "-" << false;
    }
    void progress() {
        QFETCH(QString, text);
        QFETCH(QString, percent);
        QFETCH(QString, remaining);
        QFETCH(QString, speed);
        QFETCH(bool, complete);
        const ProgressText p = ParseProgress(text);
        QCOMPARE(p.kind, ProgressText::Kind::Progress);
        QCOMPARE(p.percent, percent);
        QCOMPARE(p.remaining.value_or(QStringLiteral("-")), remaining);
        QCOMPARE(p.speed.value_or(QStringLiteral("-")), speed);
        QCOMPARE(p.complete, complete);
    }

    // None of these texts has a percent sign, and ParseProgress treats them as the final word on a
    // job. Known wordings are replaced by fixed texts, and the rest is shown as it came.
    void results_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("interrupted") << "Interrupted.\r\n"
                                     << "Aborted";
        QTest::newRow("unsupported") << "Input or output is unsupported."
                                     << "Error (Input or output is unsupported)";
        QTest::newRow("file exists") << "/tmp/a.iso: The file exists.\r\n"
                                     << "Error (File already exists)";
        QTest::newRow("no free space") << "hdd1: not enough free space."
                                       << "Error (Insufficient disk space)";
        QTest::newRow("disk full") << "There is not enough space on the disk."
                                   << "Error (Insufficient disk space)";
        QTest::newRow("parameter") << "The parameter is incorrect."
                                   << "Error (The parameter is incorrect)";
        // The text contains two known messages, and the interruption takes precedence over the
        // error.
        QTest::newRow("first match wins") << "Interrupted. The parameter is incorrect."
                                          << "Aborted";
        // Just the one word after the colon is kept as the code, and the rest of the message is
        // dropped.
        QTest::newRow("SPTI word") << "SPTI error: 0x1234 further words"
                                   << "SPTI Error (0x1234)";
        // The code ends at the line break here, not at a blank, and the break must not appear
        // between the parentheses.
        QTest::newRow("SPTI without a blank after the word") << "SPTI error: 0x1234\r\n"
                                                             << "SPTI Error (0x1234)";
        // The text ends right after the colon. The result has empty parentheses, and nothing may
        // be read beyond the end.
        QTest::newRow("SPTI short") << "SPTI error:"
                                    << "SPTI Error ()";
        // In small letters it is not the known message, so it falls through to the general error,
        // which keeps the full stop. "Aborted" is reserved for the exact wording.
        QTest::newRow("case matters") << "interrupted."
                                      << "Error (interrupted.)";
        QTest::newRow("anything else") << "hdd9: no such device.\r\n"
                                       << "Error (hdd9: no such device.)";
    }
    void results() {
        QFETCH(QString, text);
        QFETCH(QString, result);
        const ProgressText p = ParseProgress(text);
        QCOMPARE(p.kind, ProgressText::Kind::Result);
        QCOMPARE(p.result, result);
    }

    void emptyTexts() {
        // Neither progress nor result: a caller that took an empty text for a result would end a
        // job that is still running.
        QCOMPARE(ParseProgress(QString()).kind, ProgressText::Kind::Empty);
        // A line break alone is what is left of a line the chunk before ended; not a result.
        QCOMPARE(ParseProgress(QStringLiteral("\r\n")).kind, ProgressText::Kind::Empty);
    }

    void lostConnection_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lost");
        QTest::newRow("reset") << "An existing connection was forcibly closed by the remote host."
                               << true;
        QTest::newRow("refused") << "No connection could be made because the target machine "
                                    "actively refused it."
                                 << true;
        // The full stop is required, so a message that has arrived only in part does not yet count
        // as a lost connection.
        QTest::newRow("refused without the full stop")
            << "No connection could be made because the target machine actively refused it"
            << false;
        QTest::newRow("progress") << " 50%, 5.20 MB/sec" << false;
    }
    void lostConnection() {
        QFETCH(QString, text);
        QFETCH(bool, lost);
        QCOMPARE(IsLostConnection(text), lost);
    }

    void furtherPieces_data() {
        // The column pieces leaves out the first piece of the text: the function returns what
        // comes after it when several progress updates arrive in one chunk.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("three lines") << " 10%\r 11%\r 12%" << QStringList{" 11%", " 12%"};
        // A break at the end starts no new piece, so no empty text is returned.
        QTest::newRow("trailing CR") << " 10%\r 11%\r" << QStringList{" 11%"};
        // CR and LF together make one break, and the line feed must not be left at the front of
        // the next piece.
        QTest::newRow("CR LF between lines") << " 10%\r\n 11%\r\n" << QStringList{" 11%"};
        QTest::newRow("one line") << " 10%" << QStringList{};
        // The text starts with a break, so the first piece is the empty one before it, and the
        // percentage already counts as a further piece.
        QTest::newRow("break first") << "\r 10%" << QStringList{" 10%"};
    }
    void furtherPieces() {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(FurtherProgressPieces(text), pieces);
    }

    void overall_data() {
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<int>("job");
        QTest::addColumn<double>("overall");
        // One job done and half of the second would be exactly 50, but the expected value is 49:
        // the result is put together from whole numbers and not from exact thirds.
        QTest::newRow("second of three at 50") << 50.0 << 3 << 2 << 49.0;
        // In spite of those whole-number steps the last job has to end at exactly 100, otherwise
        // the overall display would stop short.
        QTest::newRow("last of three done") << 100.0 << 3 << 3 << 100.0;
        QTest::newRow("first of two") << 30.0 << 2 << 1 << 15.0;
        // Job numbers start at 1. A job of 0 puts the share one whole job before the start and
        // gives a negative result, so a caller must expect values below 0 when no row is selected.
        QTest::newRow("no row") << 50.0 << 3 << 0 << -17.0;
        // With no jobs the result is 0, and there is no division by the job count.
        QTest::newRow("no jobs") << 50.0 << 0 << 1 << 0.0;
    }
    void overall() {
        QFETCH(double, current);
        QFETCH(int, jobs);
        QFETCH(int, job);
        QFETCH(double, overall);
        QCOMPARE(OverallPercent(current, jobs, job), overall);
    }

    void tipsAndCaptions() {
        // The lines of the tip are separated by CR LF. The percentages are passed as text without
        // the percent sign, which the functions add themselves.
        QCOMPARE(
            ProgressTip("50", "49", 2, 3, "Speed: 5.20 MB/sec"),
            QStringLiteral("Current: 50%\r\nOverall: 49%\r\nJob 2 of 3\r\nSpeed: 5.20 MB/sec"));
        QCOMPARE(SingleJobTip("50", "Speed: 5.20 MB/sec"),
                 QStringLiteral("50%\r\nSpeed: 5.20 MB/sec"));
        QCOMPARE(MinimizedCaption("50", "49", 2, 3), QStringLiteral("50% - 49% - Job 2 / 3"));
        // The speed comes with its "Speed: " label, as ParseProgress delivers it, and the caption
        // drops that label. The tip for a single job above keeps it.
        QCOMPARE(SingleJobMinimizedCaption("50", "Speed: 5.20 MB/sec"),
                 QStringLiteral("50% Complete [5.20 MB/sec"));
    }

    // ---- the stand-in tool's own output -----------------------------------------------------

    void standInOutput() {
        // The path is put together at compile time from the build directory macro. If the program
        // has not been built, the test is reported as skipped and not as failed.
        if (!QFileInfo::exists(QStringLiteral(KESTOVA_BUILD_DIR "/hdl_dump")))
            QSKIP("the stand-in tool is not built");
        SimFixture sim;
        QVERIFY(sim.isValid());
        // demo() sets up the disks, games and drives that the checks below rely on. QVERIFY2
        // prints the fixture's own error text if that fails.
        QVERIFY2(sim.demo(), qPrintable(sim.lastError()));
        // Passes on the output and drops the exit code, since some calls below are meant to fail
        // and it is their message that gets parsed.
        const auto run = [&](const QStringList& arguments) { return sim.run(arguments).output; };

        const QueryListing query = ParseQueryListing(run({QStringLiteral("query")}));
        QCOMPARE(query.ps2Disks, (QStringList{"hdd1:  [40.0 GB]", "hdd2:  [80.0 GB]"}));
        // The count is checked before allDisks[2] is read. The third size is left open, and only
        // the format text at the end of the entry is compared.
        QCOMPARE(query.allDisks.size(), 3);
        QVERIFY(query.allDisks[2].endsWith(QStringLiteral(" - Unknown Format")));
        QCOMPARE(query.opticalDrives.size(), 1);
        QVERIFY(query.opticalDrives[0].startsWith(QStringLiteral("cd0:  [")));
        QCOMPARE(query.opticalDriveNames, QStringLiteral("d:,0,"));

        const TocListing toc =
            ParseTocListing(run({QStringLiteral("hdl_toc"), QStringLiteral("hdd1:")}));
        QCOMPARE(toc.outcome, TocListing::Outcome::Listing);
        QCOMPARE(toc.games.size(), 3);
        QStringList names;
        for (const GameRow& game : toc.games)
            names << game.name;
        // This check has to come before the loop: the comparisons in there apply only to a game
        // with a matching name, so a missing game would pass unnoticed.
        QVERIFY(names.contains(QStringLiteral("Crystal Harbor Legends")));
        for (const GameRow& game : toc.games) {
            if (game.name == QStringLiteral("Crystal Harbor Legends")) {
                QCOMPARE(game.sizeText, QStringLiteral("4.27GB"));
                QCOMPARE(game.type, QStringLiteral("DVD"));
            }
            if (game.name == QStringLiteral("Moonlight Tactics"))
                QCOMPARE(game.flags, QStringLiteral("1+3"));
        }
        QCOMPARE(toc.spaceLines.size(), 1);
        QCOMPARE(toc.spaceLines[0].totalMB, 40960.0);

        QCOMPARE(ParseTocListing(run({QStringLiteral("hdl_toc"), QStringLiteral("hdd3:")})).outcome,
                 TocListing::Outcome::NotPs2Hdd);

        const DiscInfo disc =
            ParseDiscInfo(run({QStringLiteral("cdvd_info2"), QStringLiteral("cd0:")}));
        QVERIFY(disc.recognised);
        QVERIFY(disc.isDvd);
        QCOMPARE(disc.name, QStringLiteral("SKY GARDEN"));
        // Just the presence of a startup is checked, so the demo disc may change its identifier
        // without breaking the test.
        QVERIFY(!disc.startup.isEmpty());
        QVERIFY(ParseDiscInfo(run({QStringLiteral("cdvd_info2"), QStringLiteral("cd1:")}))
                    .deviceNotReady);
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display. The moc file has to
// be included below because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestParsers)
#include "tst_parsers.moc"
