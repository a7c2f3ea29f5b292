// The stand-in hdl_dump, run as Kestova runs it: exact output bytes, error texts, odd arguments,
// and that what it stores survives installs, extracts, stops and switched-off consoles.
#include "interpret/TocListing.h"
#include "operations/PartitionName.h"
#include "support/DemoListings.h"
#include "support/SimState.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

// A row of the real build is skipped where KESTOVA_REAL_HDL_DUMP_DIR names none.
#define SKIP_WITHOUT_REAL_TOOL(real, dir)                                                          \
    if ((real) && (dir).isEmpty())                                                                 \
    QSKIP("KESTOVA_REAL_HDL_DUMP_DIR is not set: no real hdl_dump to run")

namespace {

// What one run of a tool left behind: its output and error text in one stream, and its exit
// status.
struct Run {
    QByteArray out;
    // The value -1 stands for a run that did not end normally, by a signal or by running past the
    // time limit. A check for a status above 0 therefore rejects a crash as well as a success.
    int code = -1;
};

} // namespace

// Every command runs as a process of its own, so what one command leaves for the next lives in
// files under dir_. Qt calls init() before each test function and each data row, which gives every
// row an empty state folder; rows may reuse disk and file names without seeing each other's data.
class TestSim : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    QString statePath() const { return dir_->filePath(QStringLiteral("state")); }
    // Becomes HOME for the runs, so .hdl_dump.conf and .hdl_dump.list are read and written here
    // and not in the home folder of whoever runs the tests.
    QString homePath() const { return dir_->filePath(QStringLiteral("home")); }
    // Gives a full path in the folder that start() also makes the working folder. A bare "out.iso"
    // among the arguments and file("out.iso") in a check thus name the same file.
    QString file(const QString& name) const { return dir_->filePath(name); }

    // Starts from the caller's environment, so PATH and library settings still hold, and overrides
    // the two variables that decide where state and configuration live.
    QProcessEnvironment env() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("HDL_DUMP_SIM_HOME"), statePath());
        e.insert(QStringLiteral("HOME"), homePath());
        return e;
    }

    void start(QProcess& p, const QStringList& args) const {
        start(p, QStringLiteral(KESTOVA_BUILD_DIR "/hdl_dump"), args);
    }
    // Merging the channels lets a test compare error texts and progress in one stream without
    // knowing which channel carried them. All three settings have to be made before p.start(), as
    // they apply to a process about to be started.
    void start(QProcess& p, const QString& program, const QStringList& args) const {
        p.setProcessEnvironment(env());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(dir_->path());
        p.start(program, args);
    }

    Run run(const QStringList& args) const {
        return runTool(QStringLiteral(KESTOVA_BUILD_DIR "/hdl_dump"), args);
    }

    // The stand-in or another build of the tool, in the same surroundings.
    Run runTool(const QString& program, const QStringList& args) const {
        QProcess p;
        start(p, program, args);
        // A command that hangs is killed after 60 seconds and reported as -1, so that one stuck
        // row fails by itself and does not hold up the whole test program.
        if (!p.waitForFinished(60000))
            p.kill();
        // After a kill this waits for the process to be gone, so that its exit status is settled
        // and its output complete before both are read. After a normal end there is nothing left
        // to wait for.
        p.waitForFinished();
        Run r;
        r.out = p.readAll();
        // For a process ended by a signal Qt's exitCode() holds no exit status of the program, so
        // it is replaced by -1 and cannot be mistaken for one the tool chose.
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }

    // Runs a verb that must succeed silently (the stand-in's set-up verbs and the quiet verbs).
    void ok(const QStringList& args) const {
        const Run r = run(args);
        // QVERIFY2 returns from ok() and not from the test that called it. A failed set-up step
        // marks the test as failed, but the caller's next lines still run, so the first message in
        // the log is the one to look at.
        QVERIFY2(r.code == 0 && r.out.isEmpty(),
                 qPrintable(args.join(' ') + " -> " + QString::number(r.code) + " " + r.out));
    }

    // The exit status is dropped. For a device that cannot be listed the result is the error line,
    // which snapshot() and several checks use as the expected text.
    QByteArray toc(const QString& device) const { return run({"hdl_toc", device}).out; }

    // Everything a device holds, for checking that a refused command changed nothing.
    QByteArray snapshot() const {
        // The query output covers local disks and drives but no consoles, which is why the
        // console's listing is added below by its address. An unformatted hdd1: adds its error
        // line, so a disk that a refused command formatted would show up as a difference too.
        QByteArray all = run({"query"}).out;
        for (const char* d : {"hdd0:", "hdd1:", "127.0.0.2"})
            all += toc(QString::fromLatin1(d));
        return all;
    }

    // A PS2 disk to run a tool on: hdd0: (2048 MB) for the stand-in, or for the real 0.9.2
    // build in realDir a disk image of that size that the real 0.9.0 build formats. The
    // program to run comes back in program.
    QString ps2Disk(const QString& realDir, QString& program, qint64 megabytes = 2048) const {
        if (realDir.isEmpty()) {
            program = QStringLiteral(KESTOVA_BUILD_DIR "/hdl_dump");
            ok({"sim_add_disk", "hdd0:", QString::number(megabytes), "formatted"});
            return QStringLiteral("hdd0:");
        }
        // For the real build a plain file plays the disk, so the device name in later commands is
        // a path without a colon at its end. Tests that compare messages have to add that colon
        // themselves.
        const QString device = file("disk.img");
        QFile disk(device);
        // QVERIFY contains a bare return, which does not compile in a function that returns a
        // QString, so it sits in a lambda of its own. The shift is done in qint64: 2048 << 20 is
        // 2147483648 bytes, one more than an int can hold.
        [&] { QVERIFY(disk.open(QIODevice::WriteOnly) && disk.resize(megabytes << 20)); }();
        disk.close();
        [&] {
            QCOMPARE(runTool(realDir + "/hdl_dump-0.9.0-files", {"initialize", device}).code, 0);
        }();
        // Set after the format, because two builds take part: one has just initialized the image,
        // and this one runs the commands under test.
        program = realDir + QStringLiteral("/hdl_dump-0.9.2-files");
        return device;
    }

    QString makeImage(const QString& name, const QString& kind, const QString& volume,
                      const QString& startup, int megabytes) const {
        const QString path = file(name);
        const Run r =
            run({"sim_make_image", path, kind, volume, startup, QString::number(megabytes)});
        // The lambda takes the return inside QVERIFY2, which would otherwise not fit a function
        // that returns a value.
        [&] { QVERIFY2(r.code == 0, r.out.constData()); }();
        return path;
    }

    // A small set: an 8 GB PS2 disk with two games, an unformatted disk, a console, two drives.
    void buildSmallSet() {
        // Tests rely on these exact names, sizes and startup files. hdd0: has room to spare, so an
        // install onto it that must fail does so for the reason its row names and not for want of
        // space.
        ok({"sim_add_disk", "hdd0:", "8192", "formatted"});
        // A size with a fraction is accepted. At 74.5 MB the disk is also smaller than one 128 MB
        // part, which quietVerbsDoTheirJob() makes use of.
        ok({"sim_add_disk", "hdd1:", "74.5", "unformatted"});
        // The console's disk has 1024 MB, too little for "Sample Game One": 4480000 KB are 4375
        // MB. The "disk full" row depends on that gap.
        ok({"sim_console", "127.0.0.2", "on", "1024"});
        // The game's size is given in KB, while the disks above are given in MB.
        ok({"sim_add_game", "hdd0:", "Sample Game One", "dvd", "4480000", "SLUS_201.23"});
        ok({"sim_add_game", "hdd0:", "Second", "cd", "2048", "SLUS_000.02", "+2"});
        // The image written here stays in the test's folder as disc.iso, and
        // tablesOfContentsAsTheRealToolKeepsThem() uses it again as a file that is no table.
        ok({"sim_optical", "cd0:", "d:", makeImage("disc.iso", "dvd", "DISC", "SLUS_213.57", 3)});
        ok({"sim_optical", "cd1:", "e:", "none"});
    }

    // The rows of a test that runs the stand-in, and the real 0.9.2 build on a disk image.
    static void standInAndRealRows() {
        QTest::addColumn<bool>("real");
        QTest::newRow("stand-in") << false;
        QTest::newRow("real 0.9.2") << true;
    }

private slots:
    // Assigning the new folder destroys the QTemporaryDir of the row before, which removes its
    // files. No clean-up step is needed, but nothing may be carried from one row to the next.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // The home folder has to exist before the first run, since tests place a disc database in
        // it and expect the configuration file to appear there.
        QVERIFY(QDir().mkpath(homePath()));
    }

    // The stand-in exits as the real tool's builds do in the same situations (measured with
    // them; they are run too when KESTOVA_REAL_HDL_DUMP_DIR names them). In the arguments,
    // {disk} is a PS2 disk holding {game}, installed from {a.iso}; {small} a PS2 disk without
    // room for it; {blank} a disk that is not a PS2 disk; {b.iso} another game's image of the
    // same size, {foreign.iso} an image of a disc that is not a PlayStation disc, {short.iso} a
    // file too short to be an image, {file} a file that exists.
    void exitStatusesAreTheRealTools_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown verb") << QStringList{"no_such_verb"} << 100;
        QTest::newRow("missing arguments") << QStringList{"modify", "{disk}"} << 100;
        QTest::newRow("no such game") << QStringList{"modify", "{disk}", "Nope", "Other"} << 103;
        QTest::newRow("a game of that name exists")
            << QStringList{"inject_dvd", "{disk}", "{game}", "{a.iso}"} << 110;
        QTest::newRow("not enough free space")
            << QStringList{"inject_dvd", "{small}", "New", "{a.iso}"} << 106;
        // The two images have the same size, so the difference can be found by reading the data
        // alone and not from the lengths.
        QTest::newRow("contents differ")
            << QStringList{"compare_iin", "{b.iso}", "{game}@{disk}"} << 108;
        QTest::newRow("contents equal")
            << QStringList{"compare_iin", "{a.iso}", "{game}@{disk}"} << 0;
        QTest::newRow("output file exists")
            << QStringList{"extract", "{disk}", "{game}", "{file}"} << 1;
        QTest::newRow("missing image") << QStringList{"cdvd_info2", "{none.iso}"} << 1;
        QTest::newRow("no console answers") << QStringList{"hdl_toc", "127.0.0.9"} << 1;
        QTest::newRow("not a PlayStation disc")
            << QStringList{"cdvd_info2", "{foreign.iso}"} << 112;
        QTest::newRow("too short for an image") << QStringList{"cdvd_info2", "{short.iso}"} << 114;
        QTest::newRow("not a PS2 disk") << QStringList{"hdl_toc", "{blank}"} << 107;
        QTest::newRow("renamed") << QStringList{"modify", "{disk}", "{game}", "Other"} << 0;
    }
    void exitStatusesAreTheRealTools() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        const QString a = makeImage("a.iso", "dvd", "GAME A", "SLUS_100.01", 3);
        makeImage("b.iso", "dvd", "GAME B", "SLUS_100.02", 3);
        makeImage("foreign.iso", "foreign", "NOT PS2", "SLUS_100.03", 1);
        QFile shortImage(file("short.iso"));
        QVERIFY(shortImage.open(QIODevice::WriteOnly) && shortImage.write(QByteArray(100, 0)));
        shortImage.close();
        QFile existing(file("exists.bin"));
        QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("x"));
        existing.close();
        const QMap<QString, QString> files{{"{a.iso}", a},
                                           {"{b.iso}", file("b.iso")},
                                           {"{foreign.iso}", file("foreign.iso")},
                                           {"{short.iso}", file("short.iso")},
                                           {"{none.iso}", file("none.iso")},
                                           {"{file}", file("exists.bin")}};
        // Fills in the names of one build and the files shared by both. Each argument is searched
        // for every name, so "{game}@{disk}" becomes "Game A@hdd0:", while an argument without
        // braces, such as "Nope", passes unchanged. The map is taken by value, so the caller's own
        // stays as it was.
        const auto fill = [&](QMap<QString, QString> names) {
            names.insert(files);
            QStringList filled;
            for (QString arg : args) {
                for (auto it = names.cbegin(); it != names.cend(); ++it)
                    arg.replace(it.key(), it.value());
                filled << arg;
            }
            return filled;
        };

        ok({"sim_add_disk", "hdd0:", "1024", "formatted"});
        // This disk gives {small} its meaning: 200 MB hold one whole part of 128 MB, and the
        // disk's own first partition takes it, so even a 3 MB image finds no room.
        ok({"sim_add_disk", "hdd1:", "200", "formatted"});
        ok({"sim_add_disk", "hdd2:", "1024", "unformatted"});
        // Many rows need "Game A" in place. It is installed from the image itself and not made
        // with sim_add_game, so that comparing the disk with {a.iso} reads the same bytes on both
        // sides.
        QCOMPARE(run({"inject_dvd", "hdd0:", "Game A", a}).code, 0);
        const Run sim = run(fill({{"{disk}", "hdd0:"},
                                  {"{small}", "hdd1:"},
                                  {"{blank}", "hdd2:"},
                                  {"{game}", "Game A"}}));
        QVERIFY2(sim.code == status, sim.out.constData());

        const QString realDir = qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
        if (realDir.isEmpty())
            return;
        // The real tool writes files of its own into its working folder.
        const auto runReal = [&](const QString& build, const QStringList& arguments) {
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.setWorkingDirectory(dir_->path());
            p.start(realDir + u'/' + build, arguments);
            Run r;
            // Where the process has not ended normally within the time limit, the code keeps its
            // initial -1. A process still running then is killed when p goes out of scope.
            if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
                r.code = p.exitCode();
            r.out = p.readAll();
            return r;
        };
        // Makes a disk image of the given size and formats it if asked. Both checks sit in inner
        // lambdas because this one returns a QString and QVERIFY and QCOMPARE return nothing.
        const auto disk = [&](const QString& name, qint64 size, bool format) {
            QFile image(file(name));
            [&] { QVERIFY(image.open(QIODevice::WriteOnly) && image.resize(size)); }();
            image.close();
            if (format)
                [&] {
                    QCOMPARE(runReal("hdl_dump-0.9.0-files", {"initialize", file(name)}).code, 0);
                }();
            return file(name);
        };
        QMap<QString, QString> names{{"{disk}", disk("disk.img", 2LL << 30, true)},
                                     {"{small}", disk("small.img", 200LL << 20, true)},
                                     {"{blank}", disk("blank.img", 100LL << 20, false)},
                                     {"{game}", "Game A"}};
        const QString build = QStringLiteral("hdl_dump-0.9.2-files");
        QCOMPARE(runReal(build, {"inject_dvd", names["{disk}"], "Game A", a}).code, 0);
        const Run real = runReal(build, fill(names));
        QVERIFY2(real.code == status, real.out.constData());
    }

    // Cue sheets as the real 0.9.2 build reads them (and the build itself, when
    // KESTOVA_REAL_HDL_DUMP_DIR names it): the sheet's first track of 2048-byte sectors is the
    // image; {game.iso} is a game's image beside the sheet, {foreign.iso} a disc that is not a
    // PlayStation disc. The game line is compared from its size on: the Linux build cannot tell
    // a CD image from a DVD image and writes "?" for the type.
    void cueSheetsAsTheRealToolReadsThem_data() {
        QTest::addColumn<QByteArray>("sheet");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("words");
        // Part of the output is compared, not all of it, because the start of the line names the
        // disc type and that differs between builds.
        QTest::newRow("quoted file name")
            << QByteArray(
                   "FILE \"game.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n")
            << 0 << QByteArray("KB \"GAME A\" \"SLUS_100.01\"");
        QTest::newRow("bare file name, CR LF")
            << QByteArray(
                   "FILE game.iso BINARY\r\n  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n")
            << 0 << QByteArray("KB \"GAME A\" \"SLUS_100.01\"");
        QTest::newRow("a disc that is not a PlayStation disc")
            << QByteArray(
                   "FILE \"foreign.iso\" BINARY\n  TRACK 01 MODE1/2048\n  INDEX 01 00:00:00\n")
            << 112 << QByteArray("sheet.cue: not a Playstation CD-ROM/DVD-ROM.");
        QTest::newRow("names a file that is not there")
            << QByteArray("FILE \"gone.bin\" BINARY\n  TRACK 01 MODE1/2048\n  INDEX 01 00:00:00\n")
            << 121 << QByteArray("Broken link (linked file not found).");
        QTest::newRow("track without an index")
            << QByteArray("FILE \"game.iso\" BINARY\n  TRACK 01 MODE1/2048\n") << 116
            << QByteArray("Input or output is supported, but invalid.");
        QTest::newRow("not a cue sheet")
            << QByteArray("garbage\n") << 114 << QByteArray("Input or output is unsupported.");
        // The sector size alone does not make a track readable: MODE1/2048 is accepted and
        // MODE2/2048 is refused, with the same status and words as a track that has no index.
        QTest::newRow("MODE2/2048 track")
            << QByteArray("FILE \"game.iso\" BINARY\n  TRACK 01 MODE2/2048\n  INDEX 01 00:00:00\n")
            << 116 << QByteArray("Input or output is supported, but invalid.");
        // With 2352 bytes to a sector, sector 16 begins at byte 37632, while the plain image has
        // its volume descriptor at 16 * 2048 = 32768. The sheet itself is valid, so the failure is
        // that of the file system and not that of the cue sheet.
        QTest::newRow("raw sectors over a plain image")
            << QByteArray("FILE \"game.iso\" BINARY\n  TRACK 01 MODE2/2352\n  INDEX 01 00:00:00\n")
            << 111 << QByteArray("sheet.cue: bad ISOFS.");
    }
    void cueSheetsAsTheRealToolReadsThem() {
        QFETCH(QByteArray, sheet);
        QFETCH(int, status);
        QFETCH(QByteArray, words);
        // Both images are made for every row, so a row that fails to find a file does so because
        // of the name in its sheet.
        QVERIFY(!makeImage("game.iso", "dvd", "GAME A", "SLUS_100.01", 1).isEmpty());
        QVERIFY(!makeImage("foreign.iso", "foreign", "NOT PS2", "SLUS_100.03", 1).isEmpty());
        QFile cue(file("sheet.cue"));
        QVERIFY(cue.open(QIODevice::WriteOnly) && cue.write(sheet) == sheet.size());
        cue.close();
        // The sheet is named without a folder, because the tool repeats the argument in its
        // message and the rows expect the text "sheet.cue:" as it stands.
        const Run sim = run({"cdvd_info2", "sheet.cue"});
        QVERIFY2(sim.code == status && sim.out.contains(words), sim.out.constData());

        const QString realDir = qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
        if (realDir.isEmpty())
            return;
        // This program file is another one than the "-files" build used for disk images. It goes
        // through runTool(), so it finds the sheet in the same working folder.
        const Run real =
            runTool(realDir + QStringLiteral("/hdl_dump-0.9.2"), {"cdvd_info2", "sheet.cue"});
        QVERIFY2(real.code == status && real.out.contains(words), real.out.constData());
    }

    void queryListsDisksAndDrivesExactly() {
        // The disks are added out of order and with a gap in their numbers. The listing has to
        // come out by number, hdd0, hdd1, hdd3, whatever the order in which they were made.
        ok({"sim_add_disk", "hdd1:", "40960", "formatted"});
        ok({"sim_add_disk", "hdd3:", "76288", "unformatted"});
        ok({"sim_add_disk", "hdd0:", "750", "formatted"});
        // One drive appears twice in the expected text, as cd0: among the optical drives and as d:
        // in the SPTI section, with the 3 MB of the image as the size of its disc. The empty drive
        // keeps its line, with nothing after the colon.
        ok({"sim_optical", "cd0:", "d:", makeImage("disc.iso", "dvd", "DISC", "SLUS_213.57", 3)});
        ok({"sim_optical", "cd1:", "e:", "none"});
        ok({"sim_console", "127.0.0.2", "on"}); // consoles are not local drives
        const Run r = run({"query"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("Hard drives:\r\n"
                                   "\thdd0: 750 MB, formatted Playstation 2 HDD\r\n"
                                   "\thdd1: 40960 MB, formatted Playstation 2 HDD\r\n"
                                   "\thdd3: 76288 MB\r\n"
                                   "\r\n"
                                   "Optical drives:\r\n"
                                   "\tcd0: 3 MB\r\n"
                                   "\tcd1:\r\n"
                                   "\r\n"
                                   "Optical drives via SPTI:\r\n"
                                   "\td: 3 MB\r\n"
                                   "\te:\r\n"));
    }

    void tocUsesFixedColumns() {
        ok({"sim_add_disk", "hdd1:", "40960", "formatted"});
        ok({"sim_add_game", "hdd1:", "Crystal Harbor Legends", "dvd", "4480000", "SLUS_201.23"});
        ok({"sim_add_game", "hdd1:", "Pixel Racer", "cd", "614400", "SLUS_200.45"});
        // The flags are given with a plus before each number and listed without the first one. All
        // eight together fill the column to its edge, so this row would show a heading or column
        // that is too narrow.
        ok({"sim_add_game", "hdd1:", "All Flags", "dvd", "1048576", "SLES_512.34",
            "+1+2+3+4+5+6+7+8"});
        const QByteArray out = toc("hdd1:");
        // The used space follows from whole 128 MB parts, each game with 4 MB added. 4375 + 4 MB
        // take 35 parts, 600 + 4 take 5 and 1024 + 4 take 9; with one part for the disk itself
        // that makes 50 parts, or 6400 MB.
        QCOMPARE(
            out,
            QByteArray("type     size flags           dma startup      name\r\n"
                       "DVD 4480000KB               0 *u4 SLUS_201.23  Crystal Harbor Legends\r\n"
                       "CD   614400KB               0 *u4 SLUS_200.45  Pixel Racer\r\n"
                       "DVD 1048576KB 1+2+3+4+5+6+7+8 *u4 SLES_512.34  All Flags\r\n"
                       "total 40960MB, used 6400MB, available 34560MB\r\n"));
        // The program's reader takes the columns from the heading.
        const TocListing listing = ParseTocListing(QString::fromLatin1(out));
        QCOMPARE(listing.outcome, TocListing::Outcome::Listing);
        QCOMPARE(listing.games.size(), 3);
        const GameRow& row = listing.games.at(2);
        QCOMPARE(row.type, QStringLiteral("DVD"));
        // The listing gives 1048576KB, which the reader turns into GB for display: 1048576 / 1024
        // / 1024 = 1.00.
        QCOMPARE(row.sizeText, QStringLiteral("1.00GB"));
        QCOMPARE(row.flags, QStringLiteral("1+2+3+4+5+6+7+8"));
        QCOMPARE(row.startup, QStringLiteral("SLES_512.34"));
        QCOMPARE(row.name, QStringLiteral("All Flags"));
        // Checked on "Pixel Racer", whose column holds a 0. The reader gives an empty text for a
        // game without flags, so callers need not treat "0" as a flag.
        QCOMPARE(listing.games.at(1).flags, QString());
    }

    // The game listing, byte for byte as the real 0.9.2 build prints it (with LF line ends) for
    // the same installs, which it does on a disk image when KESTOVA_REAL_HDL_DUMP_DIR names it.
    void gameListingIsTheRealTools_data() { standInAndRealRows(); }
    void gameListingIsTheRealTools() {
        QFETCH(bool, real);
        const QString realDir = qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
        // The skip has to be a macro: QSKIP returns from the function it is written in, and from a
        // helper function the test would simply go on.
        SKIP_WITHOUT_REAL_TOOL(real, realDir);
        QString program;
        const QString device = ps2Disk(real ? realDir : QString(), program);
        const QString image = makeImage("g.iso", "dvd", "G", "SLUS_200.62", 2);
        // Each list lacks the device, which differs between the builds and is put in at index 1
        // below. Startup and flags go by position, so flags cannot be given without a startup
        // before them.
        const QList<QStringList> installs{
            {"inject_dvd", "Plain", image},
            {"inject_cd", "Cd Game", image, "SLUS_200.63"},
            {"inject_dvd", "Flagged", image, "SLUS_200.64", "+3+1"},
            {"inject_dvd", "Long Startup", image, "ABCDEFGHIJKLMNOPQRST"},
            {"inject_dvd", "Short", image, "SL", "+8"},
        };
        for (QStringList args : installs) {
            args.insert(1, device);
            const Run r = runTool(program, args);
            QVERIFY2(r.code == 0, qPrintable(args.join(' ') + " -> " + r.out));
        }
        QCOMPARE(runTool(program, {"hdl_toc", device}).out.replace("\r\n", "\n"),
                 QByteArray("type     size flags           dma startup      name\n"
                            "DVD    2048KB               0 *u4 SLUS_200.62  Plain\n"
                            "CD     2048KB               0 *u4 SLUS_200.63  Cd Game\n"
                            "DVD    2048KB             1+3 *u4 SLUS_200.64  Flagged\n"
                            "DVD    2048KB               0 *u4 ABCDEFGHIJKL Long Startup\n"
                            "DVD    2048KB               8 *u4 SL           Short\n"
                            "total 2048MB, used 768MB, available 1280MB\n"));
    }

    void discInformation_data() {
        QTest::addColumn<QStringList>("setup"); // sim_make_image arguments after the path
        QTest::addColumn<QString>("argument");  // "@" stands for the image path
        // An "@" in the expected text stands for the image path as well, since the message for a
        // foreign disc begins with the name it was given.
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("dvd image") << QStringList{"dvd", "SAMPLE GAME", "SLUS_000.00", "2"} << "@"
                                   << QByteArray("DVD 2048KB \"SAMPLE GAME\" \"SLUS_000.00\"\r\n");
        QTest::newRow("cd image") << QStringList{"cd", "RACER", "SCUS_971.13", "1"} << "@"
                                  << QByteArray("CD 1024KB \"RACER\" \"SCUS_971.13\"\r\n");
        QTest::newRow("dual-layer image")
            << QStringList{"dvd9", "BIG", "SLES_533.33", "3"} << "@"
            << QByteArray("dual-layer DVD 3072KB \"BIG\" \"SLES_533.33\"\r\n");
        QTest::newRow("empty volume id") << QStringList{"dvd", "", "SLUS_111.11", "1"} << "@"
                                         << QByteArray("DVD 1024KB \"\" \"SLUS_111.11\"\r\n");
        // The startup file SLUS_999.99 is listed in the database the test writes, so the listed
        // name takes the place of the volume name "VOLUME".
        QTest::newRow("name from the disc database")
            << QStringList{"dvd", "VOLUME", "SLUS_999.99", "1"} << "@"
            << QByteArray("DVD 1024KB \"Listed Name\" \"SLUS_999.99\"\r\n");
        QTest::newRow("not a ps2 disc") << QStringList{"foreign", "PHOTOS", "", "1"} << "@"
                                        << QByteArray("@: not a Playstation CD-ROM/DVD-ROM.\r\n");
        QTest::newRow("drive with disc")
            << QStringList{"dvd", "IN DRIVE", "SLUS_213.57", "1"}
            << "cd0:" << QByteArray("DVD 1024KB \"IN DRIVE\" \"SLUS_213.57\"\r\n");
        QTest::newRow("drive letter in capitals")
            << QStringList{"dvd", "IN DRIVE", "SLUS_213.57", "1"}
            << "D:" << QByteArray("DVD 1024KB \"IN DRIVE\" \"SLUS_213.57\"\r\n");
        // The image made by this row goes into cd0:. The argument names cd1:, which the test
        // leaves empty, so the disc in the other drive must not be picked up.
        QTest::newRow("drive without disc") << QStringList{"dvd", "X", "SLUS_213.57", "1"}
                                            << "cd1:" << QByteArray("The device is not ready.\r\n");
        QTest::newRow("letter of a drive without disc")
            << QStringList{"dvd", "X", "SLUS_213.57", "1"}
            << "e:" << QByteArray("The device is not ready.\r\n");
    }
    void discInformation() {
        QFETCH(QStringList, setup);
        QFETCH(QString, argument);
        QFETCH(QByteArray, expected);
        // The blank in the file name is deliberate: it has to survive the command line, the drive
        // set-up and the message that repeats the path.
        const QString image = file("game image.iso");
        const Run made = run(QStringList{"sim_make_image", image} + setup);
        QCOMPARE(made.code, 0);
        ok({"sim_optical", "cd0:", "d:", image});
        ok({"sim_optical", "cd1:", "e:", "none"});
        QFile db(homePath() + "/.hdl_dump.list");
        QVERIFY(db.open(QIODevice::WriteOnly));
        // One line per disc: the startup file, a semicolon, and the name to show. The CR LF at its
        // end must not become part of the name.
        db.write("SLUS_999.99;Listed Name\r\n");
        db.close();
        const Run r = run({"cdvd_info2", argument == "@" ? image : argument});
        // The placeholder is replaced in a copy, because the check of the exit status below still
        // reads the row's own text.
        QCOMPARE(r.out, QByteArray(expected).replace("@", image.toUtf8()));
        // The status is derived from the expected text: a line that begins with a disc type means
        // success, and the other texts mean failure. A row for a new disc type has to be covered
        // by these prefixes.
        QCOMPARE(r.code == 0, expected.startsWith("DVD") || expected.startsWith("CD") ||
                                  expected.startsWith("dual"));
    }

    void damagedImagesAreBadIsofs_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("random bytes") << QByteArray(100000, 'x');
        QTest::newRow("too short") << QByteArray(100, '\0');
        QTest::newRow("empty file") << QByteArray();
        // Builds the least that passes for a volume descriptor: sector 16 of 2048 bytes, with type
        // 1 in its first byte and "CD001" after it. The first checks then succeed and the reader
        // goes on to the root folder.
        QByteArray pvdOnly(40 * 2048, '\0');
        pvdOnly[16 * 2048] = 1;
        pvdOnly.replace(16 * 2048 + 1, 5, "CD001");
        // a root folder beyond the end of the file
        pvdOnly[16 * 2048 + 156] = 34;
        // The root folder's record begins at byte 156 of the descriptor and its sector number at
        // 158, lowest byte first. Setting the fourth byte to 0x7f gives sector 2130706432, far
        // beyond the 40 sectors of this file.
        pvdOnly[16 * 2048 + 158 + 3] = 0x7f;
        // The length of the root folder, at byte 10 of the record, is set to 1. The folder is thus
        // not empty, and its sector has to be looked up.
        pvdOnly[16 * 2048 + 166] = 1;
        QTest::newRow("root outside the file") << pvdOnly;
    }
    void damagedImagesAreBadIsofs() {
        QFETCH(QByteArray, content);
        QFile f(file("bad.iso"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const Run r = run({"cdvd_info2", f.fileName()});
        QCOMPARE(r.out, f.fileName().toUtf8() + ": bad ISOFS.\r\n");
        // The number is left open because this text goes with more than one status: the same 100
        // zero bytes give 114 in exitStatusesAreTheRealTools(), and a cue sheet with the wrong
        // sector size gives 111.
        QVERIFY(r.code != 0);
    }

    void failuresPrintTheToolsTexts_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray noConsole =
            "A connection attempt failed because the connected party did not properly respond "
            "after a period of time, or established connection failed because connected host "
            "has failed to respond.\r\n";
        QTest::newRow("toc of an unknown console")
            << QStringList{"hdl_toc", "127.0.0.9"} << noConsole;
        // A console that is switched off answers in the same words as an address that was not set
        // up at all, so a caller cannot tell the two apart by the text.
        QTest::newRow("toc of a console switched off")
            << QStringList{"hdl_toc", "127.0.0.3"} << noConsole;
        QTest::newRow("poweroff of an unknown console")
            << QStringList{"poweroff", "127.0.0.9"} << noConsole;
        QTest::newRow("toc of an unformatted disk")
            << QStringList{"hdl_toc", "hdd1:"}
            << QByteArray("hdd1: APA partition is broken; aborting.\r\n");
        QTest::newRow("name taken")
            << QStringList{"inject_dvd", "hdd0:", "Sample Game One", "cd0:", "SLUS_201.23"}
            << QByteArray(
                   "hdd0: partition with such name already exists: \"Sample Game One\".\r\n");
        // The source is a game on another disk. Its 4375 MB exceed the console's 1024 MB, and the
        // message names the target device and not the source.
        QTest::newRow("disk full")
            << QStringList{"inject_dvd", "127.0.0.2", "Big", "Sample Game One@hdd0:"}
            << QByteArray("127.0.0.2: not enough free space.\r\n");
        QTest::newRow("source drive empty") << QStringList{"inject_cd", "hdd0:", "X", "e:"}
                                            << QByteArray("The device is not ready.\r\n");
        QTest::newRow("dump of an empty drive")
            << QStringList{"dump", "cd1:", "out.iso"} << QByteArray("The device is not ready.\r\n");
        QTest::newRow("extract of a missing game")
            << QStringList{"extract", "hdd0:", "Nope", "out.iso"}
            << QByteArray("hdd0: partition not found: \"Nope\".\r\n");
        QTest::newRow("extract over an existing file")
            << QStringList{"extract", "hdd0:", "Sample Game One", "existing.iso"}
            << QByteArray("existing.iso: The file exists.\r\n");
        // The flags run from 1 to 8, as the "All Flags" game shows. The message repeats the
        // argument that was refused.
        QTest::newRow("bad flags")
            << QStringList{"inject_dvd", "hdd0:", "X", "cd0:", "SLUS_1", "+9"}
            << QByteArray("+9: The parameter is incorrect.\r\n");
        QTest::newRow("missing image file")
            << QStringList{"inject_dvd", "hdd0:", "X", "nothing.iso"}
            << QByteArray("00000002 (2): No such file or directory\r\n");
        // The names differ, but dash and blank both turn into an underscore, and with the same
        // startup file both games would get the partition PP.SLUS-20123..SAMPLE_GAME_ONE. The
        // startup argument has to match the one in buildSmallSet() for the clash to occur.
        QTest::newRow("partition name taken by another name")
            << QStringList{"inject_dvd", "hdd0:", "Sample-Game-One", "cd0:", "SLUS_201.23"}
            << QByteArray(
                   "hdd0: partition with such name already exists: \"Sample-Game-One\".\r\n");
    }
    void failuresPrintTheToolsTexts() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, expected);
        buildSmallSet();
        ok({"sim_console", "127.0.0.3", "off"});
        QFile existing(file("existing.iso"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
        existing.close();
        // Taken after the whole set-up and before the command, so that any difference later comes
        // from the command alone.
        const QByteArray before = snapshot();
        const Run r = run(args);
        QCOMPARE(r.out, expected);
        // Each row has a text, so this asks for a status other than 0 in each of them.
        QCOMPARE(r.code != 0, !expected.isEmpty());
        QCOMPARE(snapshot(), before);
        // A refused extract must leave the file that was in its way with its old contents, not
        // emptied or cut short.
        QCOMPARE(ReadFileBytes(existing.fileName()), QByteArray("keep me"));
        // Rows that name out.iso fail before or while they read, and the output file must not be
        // left behind, not even empty.
        QVERIFY(!QFile::exists(file("out.iso")));
    }

    // The words and statuses of failures, as the real 0.9.2 build gives them (measured with it;
    // it runs the same commands on disk images when KESTOVA_REAL_HDL_DUMP_DIR names it). In the
    // arguments and texts {disk} is a PS2 disk holding "Game A" (of {a.iso}), {other} another
    // PS2 disk, {blank} a disk that is not a PS2 disk, {a.iso} an image file; a device's name
    // is followed by its colon, as "hdd0:" by its own.
    void failureWordsAreTheRealTools_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("status");
        const QString broken = QStringLiteral("APA partition is broken; aborting.");
        const QString noFile = QStringLiteral("00000002 (2): No such file or directory");
        // A comparison does not say which game or device it failed on; the same fixed words come
        // whichever side the bad name is on.
        const QString unknown =
            QStringLiteral("unknown device: partition not found: \"unknown partition\".");
        QTest::newRow("list an unformatted disk")
            << QStringList{"hdl_toc", "{blank}"} << "{blank}: " + broken << 107;
        QTest::newRow("partitions of an unformatted disk")
            << QStringList{"toc", "{blank}"} << "{blank}: " + broken << 107;
        QTest::newRow("install onto an unformatted disk")
            << QStringList{"inject_dvd", "{blank}", "New", "{a.iso}"} << "{blank}: " + broken
            << 107;
        QTest::newRow("extract from an unformatted disk")
            << QStringList{"extract", "{blank}", "New", "{out}"} << "{blank}: " + broken << 107;
        QTest::newRow("rename on an unformatted disk")
            << QStringList{"modify", "{blank}", "A", "B"} << "{blank}: " + broken << 107;
        QTest::newRow("check an unformatted disk")
            << QStringList{"diag", "{blank}"} << "{blank}: not a PlayStation 2 HDD." << 101;
        QTest::newRow("game on an unformatted disk")
            << QStringList{"cdvd_info2", "N@{blank}"} << "N@{blank}: " + broken << 107;
        // The broken disk is the source, yet the message names the target. The texts are kept as
        // the tool gives them, so a caller that shows them should not rely on the device named.
        QTest::newRow("copy from an unformatted disk")
            << QStringList{"inject_dvd", "{other}", "New", "N@{blank}"} << "{other}: " + broken
            << 107;
        QTest::newRow("compare with an unformatted disk")
            << QStringList{"compare_iin", "{a.iso}", "N@{blank}"} << "unknown device: " + broken
            << 107;
        QTest::newRow("extract a missing game")
            << QStringList{"extract", "{disk}", "Missing", "{out}"}
            << "{disk}: partition not found: \"Missing\"." << 103;
        QTest::newRow("extract a game of an empty name")
            << QStringList{"extract", "{disk}", "", "{out}"} << "{disk}: partition not found: \"\"."
            << 103;
        QTest::newRow("rename a missing game")
            << QStringList{"modify", "{disk}", "Missing", "B"}
            << "{disk}: partition not found: \"Missing\"." << 103;
        QTest::newRow("information of a missing game")
            << QStringList{"cdvd_info2", "Missing@{disk}"}
            << "Missing@{disk}: partition not found: \"unknown partition\"." << 103;
        QTest::newRow("information of a game of an empty name")
            << QStringList{"cdvd_info2", "@{disk}"}
            << "@{disk}: partition not found: \"unknown partition\"." << 103;
        QTest::newRow("information of a game on no device")
            << QStringList{"cdvd_info2", "X@nodev"} << noFile << 1;
        QTest::newRow("information of a missing file")
            << QStringList{"cdvd_info2", "missing-file"} << noFile << 1;
        // What is not found is "Missing" on {disk}, but the message names the new game and the
        // target device. Only the status 103 tells that a game was not found.
        QTest::newRow("copy a missing game")
            << QStringList{"inject_dvd", "{other}", "New", "Missing@{disk}"}
            << "{other}: partition not found: \"New\"." << 103;
        QTest::newRow("copy a game of an empty name")
            << QStringList{"inject_dvd", "{other}", "New", "@{disk}"}
            << "{other}: partition not found: \"New\"." << 103;
        // "nodev" is no device, so the argument is taken as the name of a file, and the failure is
        // that of a file that does not exist.
        QTest::newRow("copy a game from no device")
            << QStringList{"inject_dvd", "{other}", "New", "X@nodev"} << noFile << 1;
        QTest::newRow("install a missing file")
            << QStringList{"inject_dvd", "{other}", "New", "missing-file"} << noFile << 1;
        QTest::newRow("compare with a missing game")
            << QStringList{"compare_iin", "{a.iso}", "Missing@{disk}"} << unknown << 103;
        QTest::newRow("compare a game of an empty name")
            << QStringList{"compare_iin", "@{disk}", "{a.iso}"} << unknown << 103;
        QTest::newRow("compare with a game on no device")
            << QStringList{"compare_iin", "{a.iso}", "X@nodev"} << noFile << 1;
    }
    void failureWordsAreTheRealTools() {
        QFETCH(QStringList, args);
        QFETCH(QString, words);
        QFETCH(int, status);
        const QString image = makeImage("a.iso", "dvd", "GAME A", "SLUS_100.01", 2);
        const QString realDir = qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
        for (const QString& dir : realDir.isEmpty() ? QStringList{""} : QStringList{"", realDir}) {
            const bool real = !dir.isEmpty();
            QString program;
            const QString disk = ps2Disk(dir, program, 1024);
            QString other = QStringLiteral("hdd1:"), blank = QStringLiteral("hdd2:");
            if (real) {
                other = file("other.img");
                blank = file("blank.img");
                for (const QString& path : {other, blank}) {
                    QFile f(path);
                    QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(512LL << 20));
                }
                // Of the two image files just made, one gets a format and the other stays as
                // zeros, which makes it the disk that is not a PS2 disk.
                QCOMPARE(runTool(dir + "/hdl_dump-0.9.0-files", {"initialize", other}).code, 0);
            } else {
                ok({"sim_add_disk", "hdd1:", "1024", "formatted"});
                ok({"sim_add_disk", "hdd2:", "512", "unformatted"});
            }
            QCOMPARE(runTool(program, {"inject_dvd", disk, "Game A", image}).code, 0);
            // A device's colon follows its name: "hdd0:" has its own.
            const auto fill = [&](QString text) {
                // "{disk}:" is replaced first, as a unit. For "hdd0:" the colon is the device's
                // own and is not doubled; for a path one is added, as in "disk.img:". What is
                // left, such as "N@{blank}" at the end of an argument, then gets the device as it
                // is.
                for (const auto& [key, device] : {std::pair{QStringLiteral("{disk}"), disk},
                                                  {QStringLiteral("{other}"), other},
                                                  {QStringLiteral("{blank}"), blank}})
                    text.replace(key + ':', device.endsWith(':') ? device : device + ':')
                        .replace(key, device);
                return text.replace("{a.iso}", image).replace("{out}", file("out.iso"));
            };
            QStringList filled;
            for (const QString& arg : args)
                filled << fill(arg);
            const Run r = runTool(program, filled);
            const QString label = real ? QStringLiteral("real: ") : QStringLiteral("stand-in: ");
            QVERIFY2(r.code == status, qPrintable(label + r.out));
            // The same replacement runs over the expected words, so they name the device of this
            // round. Trimming removes the line end, which is CR LF for one build and LF for the
            // other.
            QCOMPARE(QString::fromUtf8(r.out).trimmed(), fill(words));
            QVERIFY(!QFile::exists(file("out.iso")));
            QDir(statePath()).removeRecursively();
        }
    }

    void oddArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("usage"); // a usage text and exit code 100
        QTest::newRow("nothing") << QStringList{} << true;
        QTest::newRow("unknown verb") << QStringList{"format_everything"} << true;
        QTest::newRow("verb in capitals") << QStringList{"QUERY"} << true;
        QTest::newRow("query with an argument") << QStringList{"query", "hdd0:"} << true;
        QTest::newRow("toc without device") << QStringList{"hdl_toc"} << true;
        QTest::newRow("inject missing source") << QStringList{"inject_dvd", "hdd0:", "X"} << true;
        QTest::newRow("inject with too many")
            << QStringList{"inject_dvd", "hdd0:", "X", "cd0:", "S", "+1", "more"} << true;
        QTest::newRow("delete without name") << QStringList{"delete", "hdd0:"} << true;
        QTest::newRow("device number too big") << QStringList{"hdl_toc", "hdd10:"} << false;
        QTest::newRow("device without colon") << QStringList{"hdl_toc", "hdd0"} << false;
        QTest::newRow("empty device") << QStringList{"hdl_toc", ""} << false;
        QTest::newRow("address out of range") << QStringList{"hdl_toc", "127.0.0.256"} << false;
        QTest::newRow("address zero") << QStringList{"hdl_toc", "0.0.0.0"} << false;
        // Devices are kept in folders named after them, such as devices/hdd0. An argument shaped
        // like a path has to fail as a device name and not be joined to such a folder.
        QTest::newRow("path as device") << QStringList{"delete", "../../etc", "x"} << false;
        // cd0: holds a disc and is a good source, so this fails because of the target alone.
        QTest::newRow("optical drive as target")
            << QStringList{"inject_dvd", "cd0:", "X", "cd0:"} << false;
        QTest::newRow("empty name") << QStringList{"inject_dvd", "hdd0:", "", "cd0:"} << false;
        QTest::newRow("blank name") << QStringList{"inject_dvd", "hdd0:", "   ", "cd0:"} << false;
        QTest::newRow("name with a line break")
            << QStringList{"inject_dvd", "hdd0:", "A\nB", "cd0:"} << false;
        QTest::newRow("very long name")
            << QStringList{"inject_dvd", "hdd0:", QString(5000, 'n'), "cd0:"} << false;
        QTest::newRow("empty source") << QStringList{"inject_dvd", "hdd0:", "X", ""} << false;
        QTest::newRow("source at unknown device")
            << QStringList{"inject_dvd", "hdd0:", "X", "Game@hdd7:"} << false;
        QTest::newRow("source folder") << QStringList{"inject_dvd", "hdd0:", "X", "."} << false;
        // Nothing writes to this fifo, and opening one for reading waits for a writer. A tool that
        // just opens its source would hang here, which run() turns into -1.
        QTest::newRow("source fifo") << QStringList{"inject_dvd", "hdd0:", "X", "fifo"} << false;
        QTest::newRow("info of a fifo") << QStringList{"cdvd_info2", "fifo"} << false;
        // This device file has no end, so a tool that reads a file until it stops would not
        // return.
        QTest::newRow("info of a device") << QStringList{"cdvd_info2", "/dev/zero"} << false;
        QTest::newRow("restore from a fifo")
            << QStringList{"restore_toc", "hdd0:", "fifo"} << false;
        QTest::newRow("flags as words")
            << QStringList{"inject_dvd", "hdd0:", "X", "cd0:", "S", "fast"} << false;
        QTest::newRow("rename to empty")
            << QStringList{"modify", "hdd0:", "Sample Game One", ""} << false;
        QTest::newRow("extract to empty path")
            << QStringList{"extract", "hdd0:", "Sample Game One", ""} << false;
        QTest::newRow("extract into a missing folder")
            << QStringList{"extract", "hdd0:", "Sample Game One", "no/such/folder/x.iso"} << false;
        QTest::newRow("poweroff of a disk") << QStringList{"poweroff", "hdd0:"} << false;
        QTest::newRow("initialize an optical drive") << QStringList{"initialize", "cd0:"} << false;
    }
    void oddArguments() {
        QFETCH(QStringList, args);
        QFETCH(bool, usage);
        buildSmallSet();
        // Made in the working folder, so the bare name "fifo" in the rows finds it. It has to
        // exist before the command, or the rows would merely test a missing file.
        QVERIFY(::mkfifo(QFile::encodeName(file("fifo")).constData(), 0600) == 0);
        const QByteArray before = snapshot();
        const Run r = run(args);
        QVERIFY2(r.code > 0, r.out.constData()); // a normal exit, never a crash or a hang
        if (usage) {
            // Status 100 belongs to the command line as a whole: an unknown verb or the wrong
            // number of arguments. An argument that is in place but has a bad value gets another
            // status and one line of its own.
            QCOMPARE(r.code, 100);
            QVERIFY(r.out.startsWith("Usage: hdl_dump"));
        } else {
            QVERIFY(r.code != 100);         // a failure of its own, not the usage text
            QCOMPARE(r.out.count('\n'), 1); // one line
            QVERIFY(r.out.endsWith("\r\n"));
        }
        QCOMPARE(snapshot(), before);
    }

    void installAndExtractGiveTheSameBytes() {
        ok({"sim_add_disk", "hdd0:", "1024", "formatted"});
        ok({"sim_add_disk", "hdd2:", "1024", "formatted"});
        const QString image = makeImage("my game.iso", "dvd", "MY GAME", "SLUS_123.45", 5);
        const Run in = run({"inject_dvd", "hdd0:", "My Game", image});
        QCOMPARE(in.code, 0);
        // The last progress line ends with a bare CR and no line feed. A reader that waits for
        // whole lines would not see the end of the transfer.
        QVERIFY(in.out.endsWith("100%\r"));
        QCOMPARE(in.out.count("100%"), 1);
        // 5 MB of data and 4 MB on top fit one part, so the used space is that part and the disk's
        // own: 2 * 128 = 256 MB.
        QCOMPARE(toc("hdd0:"),
                 QByteArray("type     size flags           dma startup      name\r\n"
                            "DVD    5120KB               0 *u4 SLUS_123.45  My Game\r\n"
                            "total 1024MB, used 256MB, available 768MB\r\n"));

        // The same name and image again. The first install must still be whole after the refusal,
        // which the extract below confirms byte by byte.
        const Run again = run({"inject_dvd", "hdd0:", "My Game", image});
        QCOMPARE(again.out,
                 QByteArray("hdd0: partition with such name already exists: \"My Game\".\r\n"));
        QVERIFY(again.code != 0);

        const Run out = run({"extract", "hdd0:", "My Game", file("back.iso")});
        QCOMPARE(out.code, 0);
        QVERIFY(out.out.endsWith("100%\r"));
        QCOMPARE(ReadFileBytes(file("back.iso")), ReadFileBytes(image));

        // A copy between disks keeps the data, the startup file and the flags.
        ok({"modify", "hdd0:", "My Game", "Renamed Game"});
        // The empty text holds the place of the startup argument, because the flags are read from
        // the place after it. It is stored as an empty startup and not filled in from the image.
        QCOMPARE(run({"inject_cd", "hdd0:", "Flagged", image, "", "+3+1"}).code, 0);
        QCOMPARE(run({"inject_cd", "hdd2:", "Flagged Copy", "Flagged@hdd0:"}).code, 0);
        // The source was installed with an empty startup, yet the copy shows SLUS_123.45, so the
        // startup comes from the game's data and not from its entry on hdd0:. The flags do come
        // along, listed in order as 1+3.
        QVERIFY(toc("hdd2:").contains(
            "CD     5120KB             1+3 *u4 SLUS_123.45  Flagged Copy\r\n"));
        QCOMPARE(run({"extract", "hdd2:", "Flagged Copy", file("copy.iso")}).code, 0);
        QCOMPARE(ReadFileBytes(file("copy.iso")), ReadFileBytes(image));

        ok({"delete", "hdd0:", "Renamed Game"});
        ok({"delete", "hdd0:", "Flagged"});
        // With both games gone, the disk's own part remains as the used 128 MB, so each delete
        // gave back the whole part its game had taken.
        QVERIFY(toc("hdd0:").endsWith("total 1024MB, used 128MB, available 896MB\r\n"));
    }

    void compareFindsAChangedByte() {
        ok({"sim_add_disk", "hdd0:", "1024", "formatted"});
        ok({"sim_add_disk", "hdd2:", "1024", "formatted"});
        const QString image = makeImage("cmp.iso", "dvd", "CMP", "SLUS_123.45", 3);
        // The same volume name and startup as the first image but one MB more, so the size is what
        // sets them apart.
        const QString other = makeImage("other.iso", "dvd", "CMP", "SLUS_123.45", 4);
        ok({"sim_optical", "cd0:", "d:", image});
        QCOMPARE(run({"inject_dvd", "hdd0:", "Cmp Game", image}).code, 0);
        QCOMPARE(run({"inject_dvd", "hdd2:", "Copy", "Cmp Game@hdd0:"}).code, 0);

        // The same data from an image, a disc in a drive, or another disk.
        for (const QString& source : {image, QStringLiteral("d:"), QStringLiteral("Copy@hdd2:")}) {
            const Run same = run({"compare_iin", source, "Cmp Game@hdd0:"});
            QCOMPARE(same.code, 0);
            QVERIFY2(same.out.endsWith("100%\r"), same.out.constData());
        }
        const Run sizes = run({"compare_iin", other, "Cmp Game@hdd0:"});
        QCOMPARE(sizes.code, 108);
        // The whole output is compared here: with unequal sizes the answer comes without a
        // progress line before it.
        QCOMPARE(sizes.out, QByteArray("Contents are different.\r\n"));

        // Changes the stored game on the disk and leaves the image as it was, with the size the
        // same, so the comparison has to read the data to notice.
        ok({"sim_corrupt", "hdd0:", "Cmp Game"});
        const Run changed = run({"compare_iin", image, "Cmp Game@hdd0:"});
        QCOMPARE(changed.code, 108);
        // Progress may come before the verdict, so just the end is compared. The check below it
        // makes sure that the run did not report 100% first.
        QVERIFY2(changed.out.endsWith("Contents are different.\r\n"), changed.out.constData());
        QVERIFY(!changed.out.contains("100%"));
        QCOMPARE(run({"compare_iin", image, "Gone@hdd0:"}).out,
                 QByteArray("unknown device: partition not found: \"unknown partition\".\r\n"));
    }

    // name@device names a game on a device, and the name ends at the first "@": a game whose
    // name holds one cannot be read that way, while commands that take the name as an argument
    // of its own still reach it. The stand-in answers as the real tool does; the real 0.9.2
    // build runs the same steps on a disk image when KESTOVA_REAL_HDL_DUMP_DIR names it.
    void nameAtDeviceEndsAtTheFirstAt_data() { standInAndRealRows(); }
    void nameAtDeviceEndsAtTheFirstAt() {
        QFETCH(bool, real);
        const QString realDir = qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
        SKIP_WITHOUT_REAL_TOOL(real, realDir);
        const QString image = makeImage("at.iso", "cd", "AT", "SLUS_200.01", 4);
        QString program;
        const QString device = ps2Disk(real ? realDir : QString(), program);
        // Both games are needed. With "A" on the disk, a tool that cut "A@B@hdd0:" at the first
        // sign and then ignored the rest of the device would find a game and succeed; the failure
        // therefore proves that the device was read as "B@hdd0:".
        for (const char* name : {"A@B", "A"})
            QCOMPARE(runTool(program, {"inject_cd", device, name, image, "SLUS_200.01"}).code, 0);

        // The plain case comes first, to show that the game "A" can be read through name@device
        // and that the failures below are due to the extra sign.
        QCOMPARE(runTool(program, {"compare_iin", image, "A@" + device}).code, 0);
        // Read as the game "A" on a device "B@...", which does not exist.
        const Run atName = runTool(program, {"compare_iin", image, "A@B@" + device});
        QVERIFY2(atName.code != 0 && !atName.out.contains("100%"), atName.out.constData());
        QVERIFY2(atName.out.contains("00000002 (2): No such file or directory"),
                 atName.out.constData());
        const Run copy = runTool(program, {"inject_cd", device, "Copy", "A@B@" + device});
        QVERIFY2(copy.code != 0, copy.out.constData());

        // The name as an argument of its own.
        QCOMPARE(runTool(program, {"modify", device, "A@B", "C@D"}).code, 0);
        // Two blanks come before the name: the 11 characters of SLUS_200.01 leave one blank in the
        // 12-character column, and one more separates the columns.
        QVERIFY(runTool(program, {"hdl_toc", device}).out.contains("  C@D"));
        QCOMPARE(runTool(program, {"extract", device, "C@D", file("c.iso")}).code, 0);
        QCOMPARE(QFileInfo(file("c.iso")).size(), QFileInfo(image).size());
    }

    // The partition name a game gets, as measured with the real 0.9.2 build: the rule itself,
    // the stand-in's partition listing, and the real build on a disk image when
    // KESTOVA_REAL_HDL_DUMP_DIR names it. A null startup installs without a startup argument.
    void partitionNamesAreTheRealTools_data() {
        QTest::addColumn<QString>("startup");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("partition");
        // A null pointer gives a null QString and "" gives an empty one that is not null. The test
        // depends on this difference: the first leaves the startup argument out, the second passes
        // an empty one.
        const auto row = [](const char* title, const char* startup, const char* name,
                            const char* partition) {
            QTest::newRow(title) << (startup ? QString::fromUtf8(startup) : QString())
                                 << QString::fromUtf8(name) << QString::fromLatin1(partition);
        };
        // "PP." with "SLUS-99999" and ".." makes 15 bytes, which leaves 16 of the 31 for the name:
        // A_VERY_LONG_GAME.
        row("long name cut at 31 bytes", "SLUS_999.99",
            "A very long game name that goes past thirty two bytes Part 1",
            "PP.SLUS-99999..A_VERY_LONG_GAME");
        row("startup upper-cased", "slus_987.65", "Game", "PP.SLUS-98765..GAME");
        row("dash instead of underscore", "SLUS-123.45", "Game", "PP.SLUS-12345..GAME");
        // Places count from 0: letters at 0 to 3, digits at 5 to 7, 9 and 10, with places 4 and 8
        // passed over. Here 123 is taken, the 4 falls on the dot's place and is lost, the dot at 9
        // becomes 0 and the 5 is taken, giving 12305.
        row("startup read by position", "SLUS_1234.56", "Game", "PP.SLUS-12305..GAME");
        // A byte that is no letter in a letter's place becomes X, and one that is no digit in a
        // digit's place becomes 0: "sl~s" gives SLXS, and 1, a, 3, 4, - give 10340.
        row("odd bytes in the startup", "sl~s_1a3.4-", "Game", "PP.SLXS-10340..GAME");
        row("blank before the startup", " SLUS_123.45", "Game", "PP.XSLU-01204..GAME");
        row("digits in letter places", "1LUS_123.45", "Game", "PP.XLUS-12345..GAME");
        // The first letter takes two bytes in UTF-8, so it fills two letter places as XX and moves
        // everything after it on by one. Characters are not counted, bytes are.
        row("non-ASCII in letter places", "ÉLUS_123.45", "Game", "PP.XXLU-01204..GAME");
        row("letters in digit places", "ABCDEFGHIJKLMNOP", "Game", "PP.ABCD-00000..GAME");
        row("version suffix ignored", "SLUS_123.45;1", "Game", "PP.SLUS-12345..GAME");
        // Places 5 to 7 give 987, the 6 at place 8 is passed over and the 5 at 9 is taken. The
        // startup ends where place 10 should be, so the partition name stops there as well and the
        // two dots and the game's name are not added.
        row("end on a digit place loses the name", "SLUS_98765", "Game", "PP.SLUS-9875");
        row("end after three digits", "SLUS_123.", "Game", "PP.SLUS-123");
        // The startup ends at place 8, the dot's. An end there or at place 4 is made up with zeros
        // and the name follows, unlike an end on a letter's or digit's place.
        row("end on the dot fills zeros", "SLUS_123", "Game", "PP.SLUS-12300..GAME");
        row("end on the underscore fills zeros", "SLUS", "Game", "PP.SLUS-00000..GAME");
        row("end on a letter place", "SLU", "Game", "PP.SLU");
        row("empty startup", "", "Game", "PP.");
        row("no startup argument: the image's", nullptr, "Game", "PP.SLUS-20001..GAME");
        row("dash and blank collide", "SCES_123.45", "Bars-Game", "PP.SCES-12345..BARS_GAME");
        row("blank", "SCES_123.45", "Bars Game", "PP.SCES-12345..BARS_GAME");
        row("each byte of a non-ASCII character", "SCES_123.45", "Café", "PP.SCES-12345..CAF__");
        row("another non-ASCII character", "SCES_123.45", "Cafü", "PP.SCES-12345..CAF__");
        // All 32 punctuation characters turn into underscores, of which the 16 that fit are kept.
        row("punctuation", "SCES_123.45", "!#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
            "PP.SCES-12345..________________");
        row("name kept to 16 bytes", "SCES_123.45", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
            "PP.SCES-12345..ABCDEFGHIJKLMNOP");
        row("blanks around the name kept", "SLUS_123.45", "  Game  ", "PP.SLUS-12345..__GAME__");
        // Six characters of three bytes each make 18 underscores, cut to 16.
        row("Japanese", "SLUS_123.45", "日本語ゲーム", "PP.SLUS-12345..________________");
    }
    void partitionNamesAreTheRealTools() {
        QFETCH(QString, startup);
        QFETCH(QString, name);
        QFETCH(QString, partition);
        const QString image = makeImage("p.iso", "dvd", "P", "SLUS_200.01", 1);
        // The program's own rule is checked here without a disk. It needs a startup, so the row
        // that leaves it to the image is checked through the tool alone.
        if (!startup.isNull())
            QCOMPARE(QString::fromStdString(PartitionName(startup.toUtf8().toStdString(),
                                                          name.toUtf8().toStdString())),
                     partition);
        QStringList inject{"inject_cd", "{disk}", name, image};
        if (!startup.isNull())
            inject << startup;
        // The partition lines of a listing, without the disk's own first one.
        const auto partitions = [](const QByteArray& listing) {
            QStringList names;
            for (const QByteArray& line : listing.split('\n'))
                if (line.startsWith("0x1337 "))
                    names << QString::fromUtf8(line.mid(line.indexOf("MB ") + 3).trimmed());
            return names;
        };

        const QString realDir = qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
        for (const QString& dir : realDir.isEmpty() ? QStringList{""} : QStringList{"", realDir}) {
            QString program;
            const QString disk = ps2Disk(dir, program, 1024);
            // replaceInStrings() changes the list it is called on, so it works on a copy; the
            // second round needs the "{disk}" that is still in inject.
            QCOMPARE(runTool(program, QStringList(inject).replaceInStrings("{disk}", disk)).code,
                     0);
            const Run listing = runTool(program, {"toc", disk});
            QCOMPARE(listing.code, 0);
            QCOMPARE(partitions(listing.out), QStringList{partition});
        }
    }

    // The partition listing has the real tool's columns, and the space of the games and of the
    // disk's own first partition. The real 0.9.2 build lists a disk image the same way when
    // KESTOVA_REAL_HDL_DUMP_DIR names it (with LF line ends).
    void partitionListingIsTheRealTools_data() { standInAndRealRows(); }
    void partitionListingIsTheRealTools() {
        QFETCH(bool, real);
        const QString realDir = qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
        SKIP_WITHOUT_REAL_TOOL(real, realDir);
        QString program;
        const QString device = ps2Disk(real ? realDir : QString(), program);
        // The real build reads no CD image of the stand-in's writer (its SYSTEM.CNF says BOOT).
        const QString small = makeImage("s.iso", "dvd", "S", "SLUS_999.99", 1);
        // With 4 MB on top, 300 MB need three parts of 128 MB, so this game shows how a partition
        // of several parts is listed and where the next one starts.
        const QString big = makeImage("b.iso", "dvd", "B", "SLUS_123.45", 300);
        QCOMPARE(runTool(program, {"inject_dvd", device, "Big one", big}).code, 0);
        QCOMPARE(runTool(program, {"inject_cd", device, "Small", small}).code, 0);
        // Starts are in hexadecimal sectors of 512 bytes, and one part is 0x40000 of them, or 128
        // MB. The first game follows the disk's own part at 0x40000; it has three parts, so the
        // next begins at 4 * 0x40000 = 0x100000. Used is 128 + 384 + 128 = 640 MB.
        QCOMPARE(runTool(program, {"toc", device}).out.replace("\r\n", "\n"),
                 QByteArray("type   start     #parts size name\n"
                            "0x0001 00000000.:  1   128MB __mbr\n"
                            "0x1337 00040000.:  3   384MB PP.SLUS-12345..BIG_ONE\n"
                            "0x1337 00100000.:  1   128MB PP.SLUS-99999..SMALL\n"
                            "Total slice size: 2048MB, used: 640MB, available: 1408MB\n"));
    }

    // The tool refuses a second game of the same partition name, naming the new game (exit
    // 110), and a rename whose new partition name another game holds, naming the game being
    // renamed; games of one name with different startup files both install.
    void samePartitionNameIsRefused_data() { standInAndRealRows(); }
    void samePartitionNameIsRefused() {
        QFETCH(bool, real);
        const QString realDir = qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
        SKIP_WITHOUT_REAL_TOOL(real, realDir);
        const QString image = makeImage("g.iso", "dvd", "G", "SLUS_999.99", 1);
        QString program;
        const QString device = ps2Disk(real ? realDir : QString(), program);
        const QString prefix = real ? device + ": " : device + " ";
        const QString part1 = "A very long game name that goes past thirty two bytes Part 1";
        QCOMPARE(runTool(program, {"inject_cd", device, part1, image, "SLUS_999.99"}).code, 0);
        // Both names begin with the 16 bytes "A very long game" of the first one. With the same
        // startup file they would all get PP.SLUS-99999..A_VERY_LONG_GAME.
        for (const QString& other :
             {QString("A very long game name that goes past thirty two bytes Part 2"),
              QString("A very long game name different")}) {
            const Run refused =
                runTool(program, {"inject_cd", device, other, image, "SLUS_999.99"});
            QCOMPARE(refused.code, 110);
            QCOMPARE(QString::fromUtf8(refused.out).trimmed(),
                     prefix + "partition with such name already exists: \"" + other + "\".");
        }
        // The same name with another startup file gets another partition name,
        // PP.SLUS-99998..A_VERY_LONG_GAME, so it goes in. The rename below runs into this one.
        QCOMPARE(runTool(program, {"inject_cd", device, part1, image, "SLUS_999.98"}).code, 0);
        QCOMPARE(runTool(program, {"inject_cd", device, "Delta", image, "SLUS_999.98"}).code, 0);
        // "Delta" has the startup SLUS_999.98, so its new partition name would be the one the
        // second game holds. The refusal names "Delta", the game being renamed, and not the name
        // asked for.
        const Run rename = runTool(program, {"modify", device, "Delta", part1});
        QCOMPARE(rename.code, 110);
        QCOMPARE(QString::fromUtf8(rename.out).trimmed(),
                 prefix + "partition with such name already exists: \"Delta\".");
        const QByteArray listing = runTool(program, {"hdl_toc", device}).out;
        // The game list shows the full names, so the two games of one name are both there, and the
        // refused ones with other endings have left no entry.
        QCOMPARE(listing.count(part1.toUtf8()), 2);
    }

    // Space as the real tool counts it: the disk in whole 128 MB parts, its first partition
    // (__mbr) used, and each game its data and 4 MB in whole parts; an image's size in whole
    // sectors of 2048 bytes. The real 0.9.2 build runs the same steps on a disk image when
    // KESTOVA_REAL_HDL_DUMP_DIR names it (0.9.0 deletes there, as 0.9.2 cannot).
    void spaceIsCountedInWholeBlocks_data() { standInAndRealRows(); }
    void spaceIsCountedInWholeBlocks() {
        QFETCH(bool, real);
        const QString realDir = qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
        SKIP_WITHOUT_REAL_TOOL(real, realDir);
        QString program;
        // 600 MB hold four whole parts, 512 MB; the other 88 MB cannot be used. The game listing
        // counts those four parts, while the partition listing gives the full 600.
        const QString device = ps2Disk(real ? realDir : QString(), program, 600);
        // The image is written as 1 MB and then stretched with zeros to the exact size, so its
        // volume descriptor and startup file stay in place and sizes that are not whole MB can be
        // tested.
        const auto image = [&](const QString& name, qint64 kilobytes) {
            const QString path = makeImage(name, "dvd", "G", "SLUS_000.01", 1);
            QFile f(path);
            [&] { QVERIFY(f.resize(kilobytes * 1024)); }();
            return path;
        };
        // Trimming first removes the final line end, without which the last piece of the split
        // would be empty; the second trim takes off a CR.
        const auto lastLine = [&](const QString& verb) {
            const QList<QByteArray> lines =
                runTool(program, {verb, device}).out.trimmed().split('\n');
            return lines.last().trimmed();
        };
        QCOMPARE(lastLine("hdl_toc"), QByteArray("total 512MB, used 128MB, available 384MB"));
        // 124 MB of data and the 4 MB fill one part exactly; 2 KB more takes a second part.
        QCOMPARE(runTool(program, {"inject_dvd", device, "One", image("one.iso", 126976)}).code, 0);
        const QString two = image("two.iso", 126978);
        // A part of a sector at the end is left out.
        QVERIFY(QFile(two).resize(126978 * 1024 + 1000));
        QCOMPARE(runTool(program, {"inject_dvd", device, "Two", two}).code, 0);
        const Run listing = runTool(program, {"hdl_toc", device});
        QVERIFY2(listing.out.contains(" 126976KB ") && listing.out.contains(" 126978KB "),
                 listing.out.constData());
        // The disk's own part, one part for "One" and two for "Two" fill all four, so the next
        // install has to fail whatever its size.
        QCOMPARE(lastLine("hdl_toc"), QByteArray("total 512MB, used 512MB, available 0MB"));
        QVERIFY(runTool(program, {"toc", device}).out.contains(".:  2   256MB PP.SLUS-00001..TWO"));
        const QString three = image("three.iso", 2048);
        const Run full = runTool(program, {"inject_dvd", device, "Three", three});
        QCOMPARE(full.code, 106);
        QCOMPARE(QString::fromUtf8(full.out).trimmed(),
                 (real ? device + ": " : device + " ") + "not enough free space.");
        const QString remover = real ? realDir + "/hdl_dump-0.9.0-files" : program;
        // Deleting "One" frees a single part, which is enough for the 2 MB image with its 4 MB.
        // The install refused above now succeeds, so the refusal was about space and left nothing
        // in the way.
        QCOMPARE(runTool(remover, {"delete", device, "One"}).code, 0);
        QCOMPARE(runTool(program, {"inject_dvd", device, "Three", three}).code, 0);
        // The partition listing gives the disk's whole size.
        QCOMPARE(lastLine("toc"),
                 QByteArray("Total slice size: 600MB, used: 512MB, available: 0MB"));
    }

    void namesAreKeptAsTheListShowsThem() {
        ok({"sim_add_disk", "hdd0:", "1024", "formatted"});
        const QString image = makeImage("g.iso", "cd", "G", "SLUS_123.45", 1);
        // Blanks around the name do not show in the list. The partition name still counts them, as
        // the row "blanks around the name kept" has it.
        QCOMPARE(run({"inject_cd", "hdd0:", "  Spaced Game ", image}).code, 0);
        QVERIFY(toc("hdd0:").contains("SLUS_123.45  Spaced Game\r\n"));
        // What the game list shows finds the game again.
        ok({"modify", "hdd0:", "Spaced Game", "Renamed "});
        QVERIFY(toc("hdd0:").contains("SLUS_123.45  Renamed\r\n"));
        ok({"delete", "hdd0:", "Renamed"});
        QVERIFY(toc("hdd0:").endsWith("used 128MB, available 896MB\r\n"));
    }

    // A startup argument is written as given, an empty one too (the partition is then "PP."),
    // and without one the image's; a source with nothing to boot is refused, naming the target.
    // The real 0.9.2 build runs the same steps on a disk image when KESTOVA_REAL_HDL_DUMP_DIR
    // names it.
    void startupArgumentOverridesTheImage_data() { standInAndRealRows(); }
    void startupArgumentOverridesTheImage() {
        QFETCH(bool, real);
        const QString realDir = qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
        SKIP_WITHOUT_REAL_TOOL(real, realDir);
        QString program;
        const QString device = ps2Disk(real ? realDir : QString(), program, 1024);
        const QString image = makeImage("g.iso", "dvd", "G", "SLUS_123.45", 1);
        QCOMPARE(runTool(program, {"inject_cd", device, "G", image, "SCES_000.01"}).code, 0);
        QCOMPARE(runTool(program, {"inject_dvd", device, "Empty", image, ""}).code, 0);
        const QString listing = QString::fromUtf8(runTool(program, {"hdl_toc", device}).out);
        QVERIFY2(listing.contains(QRegularExpression("SCES_000.01  G\r?\n")), qPrintable(listing));
        // After *u4 come a separating blank, the 12 blank places of the empty startup column and
        // another blank, 14 in all, so an empty startup keeps the columns in line.
        QVERIFY2(listing.contains(QRegularExpression(" \\*u4              Empty\r?\n")),
                 qPrintable(listing));
        // Either line end is accepted. The partition name must end right after "PP.", with no
        // trace of the game's name.
        QVERIFY(runTool(program, {"toc", device}).out.contains("MB PP.\n") ||
                runTool(program, {"toc", device}).out.contains("MB PP.\r\n"));
        // A copy boots what the game's own SYSTEM.CNF names, whatever it was installed with.
        QCOMPARE(runTool(program, {"inject_dvd", device, "Copy", "Empty@" + device}).code, 0);
        QVERIFY(runTool(program, {"hdl_toc", device}).out.contains("SLUS_123.45  Copy"));
        // A disc with nothing to boot needs a startup file from the caller.
        const QString photos = makeImage("p.iso", "foreign", "P", "", 1);
        const Run refused = runTool(program, {"inject_dvd", device, "P", photos});
        QCOMPARE(refused.code, 112);
        // The message names the target device here, while cdvd_info2 names the image for the same
        // kind of disc.
        QCOMPARE(QString::fromUtf8(refused.out).trimmed(),
                 (real ? device + ": " : device + " ") + "not a Playstation CD-ROM/DVD-ROM.");
        // The same image goes in once a startup file is given, so the refusal above was for the
        // lack of one and not for the disc itself.
        QCOMPARE(runTool(program, {"inject_cd", device, "P", photos, "SLUS_000.02"}).code, 0);
    }

    void progressLinesAndInterruptLeaveTheListAsItWas() {
        ok({"sim_add_disk", "hdd0:", "1024", "formatted"});
        ok({"sim_add_game", "hdd0:", "Already There", "cd", "1000", "SLUS_000.01"});
        // At 1024 KB a second the 8 MB image takes about 8 seconds, which leaves time to interrupt
        // the install while it runs.
        ok({"sim_rate", "1024"});
        const QString image = makeImage("slow.iso", "dvd", "SLOW", "SLUS_123.45", 8);
        const QByteArray before = toc("hdd0:");

        QProcess p;
        start(p, {"inject_dvd", "hdd0:", "Slow Game", image});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        // The first progress lines may hold the percentage alone, so the loop waits until a
        // remaining time has been printed. It gives up after 20 seconds, and the check below then
        // fails with what was read.
        while (!out.contains("remaining") && clock.elapsed() < 20000) {
            p.waitForReadyRead(200);
            out += p.readAll();
        }
        QVERIFY2(out.contains("remaining"), out.constData());
        ::kill(static_cast<pid_t>(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(10000));
        out += p.readAll();
        // An interrupt is a normal end with a status of its own, 109. On SIGTERM the process ends
        // by the signal instead.
        QCOMPARE(p.exitCode(), 109);
        QVERIFY2(out.endsWith("\rInterrupted.\r\n"), out.right(80).constData());

        // Accepts a percentage of one or two digits, alone or with the remaining time and speed,
        // followed by nine blanks. It does not match 100%, nor an empty piece.
        const QRegularExpression line(
            QStringLiteral("^ {0,2}\\d{1,2}%(, (\\d+ sec|\\d+ min|\\d+ min, \\d+ sec) remaining, "
                           "\\d+\\.\\d\\d MB/sec {9})?$"));
        // The closing message is cut off with its own leading CR, and the rest is split at the CRs
        // that separate the progress lines.
        const QList<QByteArray> pieces =
            out.chopped(QByteArray("\rInterrupted.\r\n").size()).split('\r');
        // Makes sure the loop below has several lines to check, and not a single one that happens
        // to match.
        QVERIFY(pieces.size() > 3);
        for (const QByteArray& piece : pieces)
            QVERIFY2(line.match(QString::fromLatin1(piece)).hasMatch(), piece.constData());

        QCOMPARE(toc("hdd0:"), before);
        // Hidden entries are listed too, so a partly written game under a name that begins with a
        // dot would be counted.
        const QStringList left =
            QDir(statePath() + "/devices/hdd0/games")
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(left.size(), 1); // the game that was there, nothing half-written
    }

    // A transfer held with SIGSTOP does not grow while held, goes on at its rate once continued
    // (no burst to catch up with the held time), and ends with the same bytes. A console
    // transfer survives the hold as well: the stand-in's consoles do not time out.
    void heldTransferGoesOnAtItsRate_data() {
        // The folder is the device's name on disk: a local disk loses its colon, while an address
        // stays as it is.
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("folder");
        QTest::newRow("local disk") << "hdd0:"
                                    << "hdd0";
        QTest::newRow("console") << "127.0.0.2"
                                 << "127.0.0.2";
    }
    void heldTransferGoesOnAtItsRate() {
        QFETCH(QString, device);
        QFETCH(QString, folder);
        ok({"sim_add_disk", "hdd0:", "1024", "formatted"});
        ok({"sim_console", "127.0.0.2", "on", "1024"});
        constexpr int rateKiB = 1024;
        ok({"sim_rate", QString::number(rateKiB)});
        // At 1 MB a second this takes about 6 seconds. Stopped after 2 MB, the transfer still has
        // enough left to show its speed after the hold.
        const QString image = makeImage("held.iso", "dvd", "HELD", "SLUS_123.45", 6);
        const QString games = statePath() + "/devices/" + folder + "/games";
        const auto written = [&] { return UnfinishedGameBytes(games); };

        QProcess p;
        start(p, {"inject_dvd", device, "Held Game", image});
        QVERIFY(p.waitForStarted());
        const auto pid = static_cast<pid_t>(p.processId());
        // Waits until 2 MB have been written, so the pace is established before the process is
        // stopped.
        QVERIFY(QTest::qWaitFor([&] { return written() >= 2 * 1048576; }, 20000));
        ::kill(pid, SIGSTOP);
        QTest::qWait(300); // a write under way when the signal came has finished
        const qint64 held = written();
        QTest::qWait(4000);
        // The four seconds of the hold are also what the check after the resume relies on: a pace
        // counted from the start of the transfer would now be about 4 MB behind.
        QCOMPARE(written(), held);

        QElapsedTimer sinceResume;
        ::kill(pid, SIGCONT);
        sinceResume.start();
        QTest::qWait(1000);
        // Read before the clock, so the time measured covers at least the time in which these
        // bytes were written.
        const qint64 grown = written() - held;
        const double seconds = static_cast<double>(sinceResume.elapsed()) / 1000.0;
        // At the rate, plus one step of the pace; catching up would add the 4 held seconds.
        const double allowed = rateKiB * 1024.0 * (seconds + 0.3) + 64 * 1024;
        // With 1.0 second passed, the limit is 1048576 * 1.3 + 65536, about 1.43 million bytes.
        // Making up for the hold would write the rest of the image at once, well beyond that.
        QVERIFY2(
            static_cast<double>(grown) <= allowed,
            qPrintable(QStringLiteral("%1 bytes in %2 s after the hold").arg(grown).arg(seconds)));
        // Without this, a transfer that stayed stopped after SIGCONT would pass the upper limit.
        QVERIFY(grown > 0);

        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAll().endsWith("100%\r"));
        ok({"sim_rate", "0"});
        QCOMPARE(run({"extract", device, "Held Game", file("back.iso")}).code, 0);
        QCOMPARE(ReadFileBytes(file("back.iso")), ReadFileBytes(image));
    }

    // As the real tool ends on SIGTERM: by the signal, without a message, nothing kept.
    void terminateStopsWithoutMessage() {
        ok({"sim_add_disk", "hdd0:", "1024", "formatted"});
        ok({"sim_rate", "512"});
        const QString image = makeImage("slow.iso", "dvd", "SLOW", "SLUS_123.45", 4);
        const QByteArray before = toc("hdd0:");
        QProcess p;
        start(p, {"inject_dvd", "hdd0:", "Slow Game", image});
        QVERIFY(p.waitForStarted());
        // The first output shows that the install is under way, so the signal hits a running
        // transfer and not a process that is still starting.
        QVERIFY(p.waitForReadyRead(10000));
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        // For a process ended by a signal Qt gives the signal's number as the exit code on Unix. A
        // tool that caught SIGTERM and then exited by itself would fail the check above.
        QCOMPARE(p.exitCode(), SIGTERM);
        QVERIFY(!p.readAll().contains("Interrupted."));
        QCOMPARE(toc("hdd0:"), before);
    }

    void consoleSwitchedOffDuringTransfer() {
        ok({"sim_console", "127.0.0.2", "on", "4096"});
        ok({"sim_rate", "1024"});
        const QString image = makeImage("slow.iso", "dvd", "SLOW", "SLUS_123.45", 8);
        const QByteArray before = toc("127.0.0.2");
        QProcess p;
        start(p, {"inject_dvd", "127.0.0.2", "Slow Game", image});
        QVERIFY(p.waitForStarted());
        // Waits for progress, so the console goes away in the middle of the transfer. Switched off
        // earlier, it would give the message for a failed connection instead.
        QVERIFY(p.waitForReadyRead(10000));
        // Done by a second process while the install still runs. The two share nothing but the
        // state folder, so the running install has to notice the change there.
        ok({"sim_console", "127.0.0.2", "off"});
        QVERIFY(p.waitForFinished(10000));
        const QByteArray out = p.readAll();
        QVERIFY(p.exitCode() != 0);
        QVERIFY2(out.endsWith("An existing connection was forcibly closed by the remote host.\r\n"),
                 out.right(100).constData());
        // No size is given this time. The listing has to match the earlier one, total included, so
        // the console keeps its disk while it is off.
        ok({"sim_console", "127.0.0.2", "on"});
        QCOMPARE(toc("127.0.0.2"), before);
    }

    // What the real tool does with its tables of contents: a deleted game comes back with the
    // table saved before the delete; a file that is no table is written over the table, which
    // then no longer reads until a good one is restored; diag finds nothing on a sound disk.
    void tablesOfContentsAsTheRealToolKeepsThem() {
        buildSmallSet();
        const QByteArray listed = toc("hdd0:");
        ok({"backup_toc", "hdd0:", file("before.bak")});
        ok({"delete", "hdd0:", "Second"});
        QVERIFY(!toc("hdd0:").contains("Second"));
        // On a sound disk diag prints a single empty line.
        QCOMPARE(run({"diag", "hdd0:"}).out, QByteArray("\r\n"));
        ok({"restore_toc", "hdd0:", file("before.bak")});
        QCOMPARE(toc("hdd0:"), listed);

        // A disc image is no table, but it is written all the same and the command reports
        // success; status 0 from restore_toc does not mean that the disk can be read afterwards.
        const Run foreign = run({"restore_toc", "hdd0:", file("disc.iso")});
        QCOMPARE(foreign.code, 0);
        const Run broken = run({"hdl_toc", "hdd0:"});
        QCOMPARE(broken.code, 107);
        QCOMPARE(broken.out, QByteArray("hdd0: APA partition is broken; aborting.\r\n"));
        // diag ends with 0 even though it has found something, so the finding has to be taken from
        // the text.
        const Run found = run({"diag", "hdd0:"});
        QCOMPARE(found.code, 0);
        QCOMPARE(found.out, QByteArray("00040000: previous is 00000000, not 00012300;\r\n\r\n"));
        ok({"restore_toc", "hdd0:", file("before.bak")});
        QCOMPARE(toc("hdd0:"), listed);

        // An unformatted disk's table makes a disk unformatted; a formatted one's formats it.
        ok({"backup_toc", "hdd1:", file("raw.bak")});
        // The unformatted disk's table has just been saved without complaint; diag, by contrast,
        // refuses such a disk with status 101.
        const Run raw = run({"diag", "hdd1:"});
        QCOMPARE(raw.code, 101);
        QCOMPARE(raw.out, QByteArray("hdd1: not a PlayStation 2 HDD.\r\n"));
        // The table comes from hdd0:, a disk of another size. That it turns hdd1: into a formatted
        // disk shows that the format lies in the table.
        ok({"restore_toc", "hdd1:", file("before.bak")});
        QCOMPARE(run({"diag", "hdd1:"}).code, 0);
        ok({"restore_toc", "hdd1:", file("raw.bak")});
        QCOMPARE(run({"hdl_toc", "hdd1:"}).code, 107);
    }

    void tableOfContentsFilesThatCannotBeUsed_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("backup into a missing folder")
            << QStringList{"backup_toc", "hdd0:", "no/such/x.bak"}
            << QByteArray("00000002 (2): No such file or directory");
        QTest::newRow("restore of a missing file")
            << QStringList{"restore_toc", "hdd0:", "missing.bak"}
            << QByteArray("00000002 (2): No such file or directory");
        // The file opens and then ends too early, which sets no system error. The text is
        // therefore that of error 0, "Success", while the exit status is 1, so the status has to
        // decide.
        QTest::newRow("restore of a file too short for a table")
            << QStringList{"restore_toc", "hdd0:", "short.bak"}
            << QByteArray("00000000 (0): Success");
    }
    void tableOfContentsFilesThatCannotBeUsed() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, line);
        buildSmallSet();
        QFile shortFile(file("short.bak"));
        QVERIFY(shortFile.open(QIODevice::WriteOnly));
        // Seven bytes, too few for a table. The 3 MB disc image in the test above is long enough
        // and is written.
        shortFile.write("KESTOVA");
        shortFile.close();
        const QByteArray before = snapshot();
        // Turns the file arguments into full paths by their ending and leaves the verb and the
        // device alone.
        for (QString& arg : args)
            if (arg.endsWith(u".bak"))
                arg = file(arg);
        const Run r = run(args);
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, line + "\r\n");
        QCOMPARE(snapshot(), before);
    }

    // identify: a disk by the serial number it was made with, which a new disk of the same name
    // does not share; a console by its address.
    void identifyNamesTheDiskNotItsPlace() {
        buildSmallSet();
        const Run first = run({"identify", "hdd0:"});
        QCOMPARE(first.code, 0);
        // One line with the device as it was given, a tab and the serial number. The number
        // differs from disk to disk, so just its beginning is compared.
        QVERIFY2(first.out.startsWith("hdd0:\tKSIM") && first.out.endsWith("\r\n") &&
                     first.out.count('\n') == 1,
                 first.out.constData());
        QCOMPARE(run({"identify", "hdd0:"}).out, first.out);
        // In the classic short form the last number fills the remaining three bytes, so 127.2 is
        // 127.0.0.2. The first column repeats what was typed and the second gives the full
        // address, by which two spellings of one console can be matched.
        QCOMPARE(run({"identify", "127.2"}).out, QByteArray("127.2\t127.0.0.2\r\n"));
        ok({"sim_remove", "hdd0:"});
        const Run gone = run({"identify", "hdd0:"});
        QCOMPARE(gone.code, 114);
        QCOMPARE(gone.out, QByteArray("hdd0: No such device.\r\n"));
        // The same name, size and format as before, so the serial number is what can tell the two
        // disks apart.
        ok({"sim_add_disk", "hdd0:", "8192", "formatted"});
        const Run other = run({"identify", "hdd0:"});
        QCOMPARE(other.code, 0);
        QVERIFY(other.out != first.out);
        QCOMPARE(run({"identify", "cd0:"}).code, 114);
    }

    void quietVerbsDoTheirJob() {
        buildSmallSet();
        ok({"backup_toc", "hdd0:", file("toc.bak")});
        // The name changes after the table was saved. Restoring that table brings the old name
        // back, so games' names are kept in it.
        ok({"modify", "hdd0:", "Second", "Second Renamed"});
        QVERIFY(toc("hdd0:").contains("Second Renamed"));
        ok({"restore_toc", "hdd0:", file("toc.bak")});
        QVERIFY(toc("hdd0:").contains("SLUS_000.02  Second\r\n"));
        QVERIFY(!toc("hdd0:").contains("Renamed"));

        ok({"initialize", "hdd1:"});
        // As with the real tool, a disk too small for one 128 MB part holds no table that reads.
        QCOMPARE(toc("hdd1:"), QByteArray("hdd1: APA partition is broken; aborting.\r\n"));
        // The query reports the disk as formatted although its table cannot be read, so that word
        // alone does not promise a listing. The 74.5 MB are shown rounded up to 75.
        QVERIFY(run({"query"}).out.contains("\thdd1: 75 MB, formatted Playstation 2 HDD\r\n"));
        ok({"sim_add_disk", "hdd4:", "1000", "unformatted"});
        ok({"initialize", "hdd4:"});
        // 1000 MB hold seven whole parts, 896 MB, of which the disk's own takes one, and 768 MB
        // are left.
        QCOMPARE(toc("hdd4:"), QByteArray("type     size flags           dma startup      name\r\n"
                                          "total 896MB, used 128MB, available 768MB\r\n"));

        ok({"poweroff", "127.0.0.2"});
        QVERIFY(toc("127.0.0.2").startsWith("A connection attempt failed"));
        ok({"sim_console", "127.2", "on"}); // the classic dotted forms name the same console
        QVERIFY(toc("127.0.0.2").startsWith("type"));
    }

    void dumpCopiesTheDisc() {
        const QString image = makeImage("disc.iso", "dvd9", "DISC", "SLUS_213.57", 3);
        ok({"sim_optical", "cd0:", "d:", image});
        // Copies the disc of the drive byte for byte. The image is of the dual-layer kind, so that
        // kind goes through the copy as well.
        const Run r = run({"dump", "cd0:", file("dumped.iso")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.endsWith("100%\r"));
        QCOMPARE(ReadFileBytes(file("dumped.iso")), ReadFileBytes(image));
    }

    void demoIsCreatedOnceAndKeepsUserChanges() {
        QCOMPARE(run({"sim_demo"}).code, 0);
        QCOMPARE(run({"query"}).out, DemoQueryOutput.toLatin1());
        // Four lines: the heading, the totals and two games.
        QCOMPARE(toc("127.0.0.2").count("\r\n"), 4);
        const QByteArray hdd1 = toc("hdd1:");
        QVERIFY(hdd1.contains("Crystal Harbor Legends"));
        QVERIFY(hdd1.contains("1+3"));
        QVERIFY(QFile::exists(statePath() + "/images/grand-odyssey-dual-layer.iso"));

        // This stands for a change made by the user. The second sim_demo must not bring the game
        // back; it prints one line and leaves the disks alone, while --reset builds them anew.
        ok({"delete", "hdd1:", "Pixel Racer"});
        const Run second = run({"sim_demo"});
        QCOMPARE(second.code, 0);
        QCOMPARE(second.out.count('\n'), 1);
        QVERIFY(!toc("hdd1:").contains("Pixel Racer"));

        QCOMPARE(run({"sim_demo", "--reset"}).code, 0);
        QVERIFY(toc("hdd1:").contains("Pixel Racer"));
    }

    void writesTheConfigurationWithDefaults() {
        // Makes sure that the file found below was written by the query and was not there already.
        QVERIFY(!QFile::exists(homePath() + "/.hdl_dump.conf"));
        run({"query"});
        const QByteArray conf = ReadFileBytes(homePath() + "/.hdl_dump.conf");
        QVERIFY(conf.contains("\"target_kbps\" = \"2300\"\n"));
        // The path of the disc database is written out in full, with the HOME of that run, and not
        // as a reference to it.
        QVERIFY(conf.contains("\"disc_database_file\" = \"" + homePath().toUtf8() +
                              "/.hdl_dump.list\"\n"));
        // A file the program wrote is read back and left as it is.
        QFile f(homePath() + "/.hdl_dump.conf");
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Just two settings, one with another value than the default. A tool that added the
        // missing ones or rewrote the file would change these bytes.
        f.write("\"auto_throttle\" = \"0\"\n\"target_kbps\" = \"5000\"\n\r\n");
        f.close();
        run({"query"});
        QCOMPARE(ReadFileBytes(f.fileName()),
                 QByteArray("\"auto_throttle\" = \"0\"\n\"target_kbps\" = \"5000\"\n\r\n"));
    }
};

// Runs the tests without a window system, on a core application. The class is declared in a source
// file and not in a header, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
