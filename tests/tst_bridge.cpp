// The bridge program run as the program runs its tool: the device listing it builds from a
// kernel block device tree (fake trees in a temporary folder), the device names it turns into
// paths, how it finds the real tool, and the lines it prints for what the real tool cannot do.
#include "interpret/QueryListing.h"
#include "support/FakeSystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
#include <unistd.h>

namespace {

// The disk lines of a query output (between "Hard drives:" and the first empty line).
QStringList DiskLines(const QString& output) {
    // The heading is the first line and is skipped by mid(1). Stopping at the first empty line
    // keeps the optical drives, which are also indented by a tab, out of the result.
    QStringList lines;
    for (const QString& line : output.split(u'\n').mid(1)) {
        if (line.isEmpty())
            break;
        lines << line;
    }
    return lines;
}

// The disks a query lists: "hdd0:100" for each line, the name and the size in MB.
QStringList ListedDisks(const QString& output) {
    // A line such as a tab and "hdd0: 100 MB, formatted ..." is trimmed and split at blanks, and
    // its first two parts give hdd0:100. value() yields an empty string where a part is missing,
    // so a short line shows up as a failed comparison and not as a crash.
    QStringList disks;
    for (const QString& line : DiskLines(output)) {
        // Disk lines begin with a tab, the bridge's messages with hdl_dump:, so the tab alone
        // tells them apart.
        if (!line.startsWith(u'\t'))
            continue; // a line of the bridge's own
        const QStringList f = line.trimmed().split(u' ');
        disks << f.value(0) + f.value(1);
    }
    return disks;
}

// A tool that leaves a mark when it runs a command: the test sees whether anything reached it.
// Asked with a verb alone, it only prints its usage, as the real tool does.
class MarkingTool {
public:
    // The mark is written beside the script, as its own path plus .ran, and only when there is
    // more than the verb. The last echo runs in every case, so the script ends with 0 and prints
    // its arguments after "ran".
    MarkingTool() {
        FakeSystem::write(path(), "#!/bin/sh\n[ $# -gt 1 ] && echo ran \"$@\" >> \"$0.ran\"\n"
                                  "echo ran \"$@\"\n");
        // A shell script needs both rights, since the shell has to read the file that is executed.
        // Write access is not needed because the mark is a separate file.
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::ExeOwner);
    }
    QString path() const { return m_dir.path() + QStringLiteral("/tool"); }
    bool ran() const { return QFile::exists(path() + QStringLiteral(".ran")); }
    // Removes the mark so that one tool can serve a row of commands; without it a mark left by an
    // earlier command would count for the next.
    void reset() const { QFile::remove(path() + QStringLiteral(".ran")); }

private:
    // Holds the script and its mark and removes both when the tool object goes.
    QTemporaryDir m_dir;
};

// Empty when the variable is not set. The tests that need a real hdl_dump check this first and
// skip themselves.
QString RealToolDir() {
    return qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
}

} // namespace

// Each test builds its own FakeSystem, which holds the disks and the stored disk names between
// runs of the bridge. A disk gets its hddN: name when a query lists it, so tests that use names
// normally run a query first. The real tool is replaced by echo or a small script wherever only
// the bridge's own behaviour matters.
class TestBridge : public QObject {
    Q_OBJECT

private slots:
    // Stops here when the bridge has not been built, with its path in the message, instead of
    // letting each test fail in its own way.
    void initTestCase() { QVERIFY2(QFile::exists(Bridge()), qPrintable(Bridge())); }

    void queryListsWholeDisks_data() {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QStringList>("disks");
        QTest::addColumn<QString>("optical");
        // Each setup entry: name:sectors:apa[:extra file[=content]...]
        QTest::newRow("NVMe disk, its partition ignored")
            << QStringList{"nvme0n1:4194304:1:nvme0n1p1/partition=1",
                           "nvme0n1p1:2048:0:partition=1"}
            << QStringList{"\thdd0: 2048 MB, formatted Playstation 2 HDD"} << "";
        // Sizes are given in sectors of 512 bytes, so 2048 make one MB, and the rest is dropped:
        // 1000215216 / 2048 is 488386.3 and is shown as 488386.
        QTest::newRow("USB disk, not PS2-formatted") << QStringList{"sdb:1000215216:0:removable=1"}
                                                     << QStringList{"\thdd0: 488386 MB"} << "";
        // loop1 has no backing file and no size. It is left out without using up a number, so
        // loop2 becomes hdd1.
        QTest::newRow("loop with and without a backing file")
            << QStringList{"loop0:4194304:1:loop/backing_file=/images/ps2.img", "loop1:0:0",
                           "loop2:2097152:0:loop/backing_file=/images/other.img"}
            << QStringList{"\thdd0: 2048 MB, formatted Playstation 2 HDD", "\thdd1: 1024 MB"} << "";
        // 49152 sectors are 24 MB. Unlike an empty loop device, a drive without a disc stays in
        // the list, with nothing after its name. The second heading repeats the drives without
        // sizes.
        QTest::newRow("CD drive with and without a disc")
            << QStringList{"sr0:49152:0", "sr1:0:0"} << QStringList{}
            << "\n\tcd0: 24 MB\n\tcd1:\n\nOptical drives via SPTI:\n\tcd0:\n\tcd1:\n";
        // Plain text order would put sdaa before sdz. sdaa is also made first here, so the order
        // of creation cannot give the right answer by chance. Only vda is formatted, which shows
        // that it is the third disk listed.
        QTest::newRow("stable order: sdz before sdaa, virtio, mmc, other devices left out")
            << QStringList{"sdaa:2048:0",         "sdz:2048:0",  "vda:2048:1",   "mmcblk0:2048:0",
                           "mmcblk0boot0:2048:0", "ram0:2048:0", "zram0:2048:0", "dm-0:2048:0"}
            << QStringList{"\thdd0: 1 MB", "\thdd1: 1 MB",
                           "\thdd2: 1 MB, formatted Playstation 2 HDD", "\thdd3: 1 MB"}
            << "";
    }
    void queryListsWholeDisks() {
        QFETCH(QStringList, setup);
        QFETCH(QStringList, disks);
        QFETCH(QString, optical);
        FakeSystem sys;
        // The parts are split at colons, so the content of an extra file in this table must not
        // hold one. The third part is 1 for a PS2-formatted disk, and all that follows is handed
        // on as extra files.
        for (const QString& entry : setup) {
            const QStringList f = entry.split(u':');
            sys.device(f[0], f[1].toLongLong(), f[2] == u"1", f.mid(3));
        }
        const Run r = sys.run({QStringLiteral("query")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(DiskLines(r.output), disks);
        // Rows that are not about optical drives leave this text empty and are not checked for it.
        // The expected text begins with a line break because it follows the heading directly.
        if (!optical.isEmpty())
            QVERIFY2(r.output.contains(QStringLiteral("Optical drives:") + optical),
                     qPrintable(r.output));
    }

    void queryAddsListedImagesAfterTheDisks() {
        FakeSystem sys;
        sys.device(QStringLiteral("sda"), 2048, false);
        // The sector is written first and the file stretched to 3 MB afterwards; the stretching
        // leaves the start, and with it the PS2 mark, as it was.
        FakeSystem::write(sys.path(QStringLiteral("ps2.img")), FakeSystem::Sector(true));
        QVERIFY(::truncate(QFile::encodeName(sys.path(QStringLiteral("ps2.img"))).constData(),
                           3 * 1048576) == 0);
        QDir().mkpath(sys.path(QStringLiteral("config/kestova")));
        FakeSystem::write(sys.path(QStringLiteral("config/kestova/plain.img")),
                          FakeSystem::Sector(false));
        // The list mixes a remark, an empty line, a full path, a bare name with blanks around it
        // and a file that does not exist. The bare name is looked up in config/kestova, where
        // plain.img was put above.
        sys.images({QStringLiteral("# my images"), QString(), sys.path(QStringLiteral("ps2.img")),
                    QStringLiteral("  plain.img  "), sys.path(QStringLiteral("missing.img"))});
        const Run r = sys.run({QStringLiteral("query")});
        QCOMPARE(r.exitCode, 0);
        // Images come after the real disk and in the order of the list. plain.img holds much less
        // than one MB and shows as 0 MB; the missing file takes no line.
        QCOMPARE(DiskLines(r.output),
                 (QStringList{"\thdd0: 1 MB", "\thdd1: 3 MB, formatted Playstation 2 HDD",
                              "\thdd2: 0 MB"}));
    }

    void deviceNamesBecomePaths_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("passed");
        // @DEV@ stands for the fake system's device folder, whose path is known only when the test
        // runs. sda and sdb are listed as hdd0: and hdd1:, so hdd1: has to arrive as sdb.
        QTest::newRow("disk") << QStringList{"hdl_toc", "hdd1:"} << "hdl_toc @DEV@/sdb";
        QTest::newRow("upper case") << QStringList{"hdl_toc", "HDD0:"} << "hdl_toc @DEV@/sda";
        // In the expected text the first @ of @@DEV@ belongs to the argument and the rest is the
        // placeholder. The two blanks before +1 show that the empty argument was passed on and not
        // dropped.
        QTest::newRow("game on another disk")
            << QStringList{"inject_dvd", "hdd0:", "My Game", "My Game@hdd1:", "", "+1"}
            << "inject_dvd @DEV@/sda My Game My Game@@DEV@/sdb  +1";
        QTest::newRow("optical drive")
            << QStringList{"cdvd_info2", "cd0:"} << "cdvd_info2 @DEV@/sr0";
        QTest::newRow("compare with an installed game")
            << QStringList{"compare_iin", "/tmp/my game.iso", "My Game@hdd1:"}
            << "compare_iin /tmp/my game.iso My Game@@DEV@/sdb";
        QTest::newRow("compare a disc with a game")
            << QStringList{"compare_iin", "cd0:", "My Game@hdd0:"}
            << "compare_iin @DEV@/sr0 My Game@@DEV@/sda";
        QTest::newRow("console address and names unchanged")
            << QStringList{"inject_cd", "127.0.0.2", "hdd1:x", "a@b", "/tmp/x.iso"}
            << "inject_cd 127.0.0.2 hdd1:x a@b /tmp/x.iso";
        QTest::newRow("the verb is never mapped") << QStringList{"hdd0:"} << "hdd0:";
        // Whether an argument is a device depends on its place in the command: for modify only the
        // first one is, so a game may be called hdd1: without being turned into a path.
        QTest::newRow("a game named like a disk keeps its name")
            << QStringList{"modify", "hdd0:", "hdd1:", "cd0:"} << "modify @DEV@/sda hdd1: cd0:";
        QTest::newRow("an output file ending in a drive name stays a file")
            << QStringList{"extract", "hdd0:", "Game", "/home/u/backup@cd0:"}
            << "extract @DEV@/sda Game /home/u/backup@cd0:";
        // Split at the first @, the first argument leaves B@hdd1:, which is no drive, so it passes
        // unchanged. The second leaves hdd1: and is turned into a path.
        QTest::newRow("name@device is split at the first @, as the tool does")
            << QStringList{"compare_iin", "A@B@hdd1:", "A@hdd1:"}
            << "compare_iin A@B@hdd1: A@@DEV@/sdb";
        QTest::newRow("copy between two disks")
            << QStringList{"copy_hdd", "hdd0:", "hdd1:"} << "copy_hdd @DEV@/sda @DEV@/sdb";
        // For an unknown verb the bridge cannot tell which arguments are devices, so it passes
        // everything on as it is.
        QTest::newRow("verb the bridge does not know")
            << QStringList{"frobnicate", "hdd0:"} << "frobnicate hdd0:";
    }
    void deviceNamesBecomePaths() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, passed);
        FakeSystem sys;
        sys.device(QStringLiteral("sda"), 2048, true);
        sys.device(QStringLiteral("sdb"), 2048, true);
        sys.device(QStringLiteral("sr0"), 2048, false);
        // Gives the three drives their names; without this run there would be no hdd0: or hdd1: to
        // turn into a path.
        QCOMPARE(sys.run({QStringLiteral("query")}).exitCode, 0);
        // echo takes the place of the real tool, so the output is exactly the argument list the
        // bridge handed over, joined by single blanks.
        const Run r = sys.run(arguments, {{"KESTOVA_REAL_HDL_DUMP", "/bin/echo"}});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.output, passed.replace(QStringLiteral("@DEV@"), sys.root() + "/dev") + u'\n');
    }

    // Only sda exists and hdd4: was never given out. echo would end with 0 and print the
    // arguments, so the exit code and the single message together show that it was not started.
    void unknownDriveFailsWithItsName() {
        FakeSystem sys;
        sys.device(QStringLiteral("sda"), 2048, true);
        const Run r = sys.run({QStringLiteral("hdl_toc"), QStringLiteral("hdd4:")},
                              {{"KESTOVA_REAL_HDL_DUMP", "/bin/echo"}});
        QVERIFY(r.exitCode != 0);
        QCOMPARE(r.output, QStringLiteral("hdl_dump: there is no drive hdd4: on this computer.\n"));
    }

    void exitCodeAndOutputPassThrough() {
        FakeSystem sys;
        QTemporaryDir bin;
        const QString tool = bin.path() + QStringLiteral("/tool.sh");
        // Writes to both output channels in turn. The expected text keeps the order out, err,
        // more, so the bridge may neither swallow the error channel nor gather it until the end.
        FakeSystem::write(tool, "#!/bin/sh\necho out; echo err >&2; echo more; exit 7\n");
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner);
        // A console address needs no disk name, so no device and no query are required here.
        const Run r = sys.run({QStringLiteral("hdl_toc"), QStringLiteral("127.0.0.2")},
                              {{"KESTOVA_REAL_HDL_DUMP", tool}});
        QCOMPARE(r.exitCode, 7);
        QCOMPARE(r.output, QStringLiteral("out\nerr\nmore\n"));
    }

    void findsTheRealTool_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("found");
        // layout: where copies of the bridge and of the tool lie; PATH is "first:second".
        QTest::newRow("beside the bridge") << "bridge+real"
                                           << "beside";
        // The first hdl_dump on PATH is a link to the running bridge. Starting it would only lead
        // back here, so the search has to go on to the next folder.
        QTest::newRow("on PATH, skipping the bridge itself") << "path-self-first"
                                                             << "second";
        // A copy is a separate file at a separate path, so comparing paths or following links does
        // not reveal it; it still has to be passed over.
        QTest::newRow("on PATH, skipping a copy of the bridge") << "path-copy-first"
                                                                << "second";
        QTest::newRow("none anywhere") << "none"
                                       << "";
    }
    void findsTheRealTool() {
        QFETCH(QString, layout);
        QFETCH(QString, found);
        FakeSystem sys;
        QTemporaryDir dir;
        const QString prog = dir.path() + QStringLiteral("/prog"),
                      first = dir.path() + QStringLiteral("/first"),
                      second = dir.path() + QStringLiteral("/second");
        for (const QString& d : {prog, first, second})
            QDir().mkpath(d);
        // Each fake tool prints the name of its place, so the output tells which one was started.
        const auto tool = [](const QString& path, const QByteArray& says) {
            FakeSystem::write(path, "#!/bin/sh\necho " + says + "\n");
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        };
        // The bridge is copied into a folder of its own under the name of the real tool. That lets
        // a neighbour be placed beside it without touching the built program.
        QString bridge = prog + QStringLiteral("/hdl_dump");
        QVERIFY(QFile::copy(Bridge(), bridge));
        if (layout == u"bridge+real") {
            tool(prog + QStringLiteral("/hdl_dump.real"), "beside");
            tool(second + QStringLiteral("/hdl_dump"), "second");
        } else if (layout == u"path-self-first") {
            QVERIFY(QFile::link(bridge, first + QStringLiteral("/hdl_dump")));
            tool(second + QStringLiteral("/hdl_dump"), "second");
        } else if (layout == u"path-copy-first") {
            QVERIFY(QFile::copy(bridge, first + QStringLiteral("/hdl_dump")));
            tool(second + QStringLiteral("/hdl_dump"), "second");
        }
        // PATH is cut down to the two test folders, so an hdl_dump installed on the machine cannot
        // be found. The fake tools still run, since /bin/sh is named in full and echo is built
        // into the shell.
        const Run r = sys.runAs(bridge, {QStringLiteral("hdl_toc"), QStringLiteral("127.0.0.2")},
                                {{"PATH", first + u':' + second}});
        const QString& out = r.output;
        if (found.isEmpty()) {
            QVERIFY(r.exitCode != 0);
            QVERIFY2(out.startsWith(QStringLiteral("hdl_dump: the real hdl_dump was not found.")),
                     qPrintable(out));
            // The message has to stay on one line, as the program that starts the bridge reads its
            // output line by line or not at all for more.
            QCOMPARE(out.count(u'\n'), 1);
        } else {
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(out, found + u'\n');
        }
    }

    void versesTheRealToolLacks_data() {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        // The text holds only the end of the expected line. The start and the path of the tool are
        // added in the test, because the path depends on the machine.
        QTest::newRow("delete on 0.9.2")
            << "hdl_dump-0.9.2-files" << QStringList{"delete", "hdd0:", "Game"}
            << ") cannot delete a game.\n";
        QTest::newRow("initialize on 0.9.2")
            << "hdl_dump-0.9.2" << QStringList{"initialize", "hdd0:"}
            << ") cannot format a disk.\n";
    }
    void versesTheRealToolLacks() {
        QFETCH(QString, build);
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        if (RealToolDir().isEmpty())
            QSKIP("KESTOVA_REAL_HDL_DUMP_DIR is not set: no real hdl_dump to run");
        FakeSystem sys;
        sys.device(QStringLiteral("sda"), 2048, true);
        const QString tool = RealToolDir() + u'/' + build;
        QCOMPARE(sys.run({QStringLiteral("query")}).exitCode, 0);
        const Run r = sys.run(arguments, {{"KESTOVA_REAL_HDL_DUMP", tool}});
        // The bridge answers with its own exit code and sentence in place of whatever this build
        // would say to a verb it does not have.
        QCOMPARE(r.exitCode, 100);
        QCOMPARE(r.output, QStringLiteral("hdl_dump: this hdl_dump (") + tool + line);
        // The disk is untouched.
        QFile dev(sys.root() + QStringLiteral("/dev/sda"));
        // The fake device is an ordinary file holding just the sector it was made with, so one
        // comparison covers all of its content.
        QVERIFY(dev.open(QIODevice::ReadOnly));
        QCOMPARE(dev.readAll(), FakeSystem::Sector(true));
    }

    void permissionDeniedNamesTheDevice_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("advice");
        QTest::newRow("disk") << "sda"
                              << ". To use this disk, add your user to the group";
        QTest::newRow("disk image file") << "image"
                                         << ". To use this disk image, give your user";
    }
    void permissionDeniedNamesTheDevice() {
        QFETCH(QString, device);
        QFETCH(QString, advice);
        // File modes do not hold root back, so a test run as root needs setpriv to start the
        // bridge as somebody else. Without it the refusal could not happen.
        if (::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("running as root without setpriv: every device file can be opened");
        FakeSystem sys;
        sys.openToAll();
        QString file = sys.root() + QStringLiteral("/dev/sda");
        if (device == u"image") {
            file = sys.path(QStringLiteral("ps2.img"));
            FakeSystem::write(file, FakeSystem::Sector(true));
            sys.images({file});
        } else {
            sys.device(device, 2048, true);
        }
        // Others may read the file but not write it.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther));
        // Only the beginning of the advice is compared, because what follows depends on the group
        // or user of the machine.
        const QString refused = "hdl_dump: permission denied on " + file + " (hdd0:)" + advice;
        QCOMPARE(sys.run({QStringLiteral("query")}, {}, true).exitCode, 0);
        // Renaming writes to the disk, and the file may only be read, so the bridge refuses with
        // 113 before the tool starts. echo would have ended with 0.
        const Run rename = sys.run({QStringLiteral("modify"), QStringLiteral("hdd0:"), "a", "b"},
                                   {{"KESTOVA_REAL_HDL_DUMP", "/bin/echo"}}, true);
        QCOMPARE(rename.exitCode, 113);
        QVERIFY2(rename.output.startsWith(refused), qPrintable(rename.output));
        QCOMPARE(rename.output.count(u'\n'), 1);
        // Reading the disk is allowed.
        const Run toc = sys.run({QStringLiteral("hdl_toc"), QStringLiteral("hdd0:")},
                                {{"KESTOVA_REAL_HDL_DUMP", "/bin/echo"}}, true);
        // The same file and the same rights, but a verb that only reads: the command reaches the
        // tool with the path filled in.
        QCOMPARE(toc.output, "hdl_toc " + file + u'\n');
        // Not even readable: the device list still shows the disk, and says why it is not known.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        const Run query = sys.run({QStringLiteral("query")}, {}, true);
        const QString line = DiskLines(query.output).value(0);
        // The additions "formatted ..." and "in use ..." both follow a comma, so a line without
        // one claims nothing about a disk that could not be looked at.
        QVERIFY2(line.startsWith(QStringLiteral("\thdd0: ")) && !line.contains(u','),
                 qPrintable(query.output));
        // The line break in front makes sure that the refusal stands on a line of its own and is
        // not part of the disk's line.
        QVERIFY2(query.output.contains(u'\n' + refused), qPrintable(query.output));
    }

    // Each step: the disks present ("kernel name|files of its folder|MB", files as
    // "device/serial=A" joined by ","), then "=>" and the disks the listing names.
    void diskKeepsItsName_data() {
        QTest::addColumn<QStringList>("steps");
        // Between the two steps the serial numbers change places under sdb and sdc. Numbering by
        // kernel name would swap hdd0 and hdd1.
        QTest::newRow("two USB disks replugged in the other order")
            << QStringList{"sdb|device/serial=A|100 sdc|device/serial=B|200 => hdd0:100 hdd1:200",
                           "sdb|device/serial=B|200 sdc|device/serial=A|100 => hdd0:100 hdd1:200"};
        // When B is gone, C moves up to sdb but stays hdd2, and hdd1 remains a gap. The new disk D
        // gets hdd3 and not the free hdd1, so that B finds its old name waiting when it returns.
        QTest::newRow("one disk of three removed, then another added, then all back")
            << QStringList{"sda|wwid=A|100 sdb|wwid=B|200 sdc|wwid=C|300 => hdd0:100 hdd1:200 "
                           "hdd2:300",
                           "sda|wwid=A|100 sdb|wwid=C|300 => hdd0:100 hdd2:300",
                           "sda|wwid=A|100 sdb|wwid=C|300 sdc|wwid=D|400 => hdd0:100 hdd2:300 "
                           "hdd3:400",
                           "sdd|wwid=D|400 sda|wwid=A|100 sdc|wwid=B|200 sdb|wwid=C|300 => "
                           "hdd0:100 hdd1:200 hdd2:300 hdd3:400"};
        // The NVMe disk comes after vda in the first listing. In the second step the WWN and the
        // serial number have changed places under sda and nvme0n1, and the names follow them; vda
        // reports neither and is known by its path.
        QTest::newRow("known by WWN, serial, or path when it reports neither")
            << QStringList{"sda|device/wwid=naa.5000c500a1b2c3d4|100 nvme0n1|device/serial=S4X|200 "
                           "vda||300 => hdd0:100 hdd1:300 hdd2:200",
                           "sda|device/serial=S4X|200 nvme0n1|device/wwid=naa.5000c500a1b2c3d4|100 "
                           "vda||300 => hdd0:100 hdd1:300 hdd2:200"};
        // Without a size the device is not listed and gets no name. Later the same backend turns
        // up as nbd3 and is still hdd1, so the backend is what it is known by and not the kernel
        // name.
        QTest::newRow("network block device while it is connected")
            << QStringList{"nbd0|backend=console|0 sda|device/serial=A|100 => hdd0:100",
                           "nbd0|backend=console|500 sda|device/serial=A|100 => hdd0:100 hdd1:500",
                           "nbd3|backend=console|500 => hdd1:500"};
        // b.img moves from loop1 to loop0 and stays hdd1, although it is then the only disk in the
        // list.
        QTest::newRow("loop devices by their backing files") << QStringList{
            "loop0|loop/backing_file=/i/a.img|100 loop1|loop/backing_file=/i/b.img|200 "
            "=> hdd0:100 hdd1:200",
            "loop0|loop/backing_file=/i/b.img|200 => hdd1:200"};
    }
    void diskKeepsItsName() {
        QFETCH(QStringList, steps);
        FakeSystem sys;
        QStringList present;
        for (const QString& step : steps) {
            const QStringList parts = step.split(QStringLiteral(" => "));
            // All disks of the step before are taken out first, so no file of an old disk is left
            // under a kernel name that now belongs to another. The stored names stay, as the
            // FakeSystem is the same throughout.
            for (const QString& name : present)
                sys.remove(name);
            present.clear();
            for (const QString& disk : parts[0].split(u' ', Qt::SkipEmptyParts)) {
                const QStringList f = disk.split(u'|');
                // The table gives MB, the fake device wants sectors: 100 MB are 204800. An empty
                // middle part, as in vda||300, gives no extra files because empty parts are
                // skipped.
                sys.device(f[0], f[2].toLongLong() * 2048, false,
                           f[1].split(u',', Qt::SkipEmptyParts));
                present << f[0];
            }
            const Run r = sys.run({QStringLiteral("query")});
            QCOMPARE(r.exitCode, 0);
            // The listing is compared in its own order, so the disks also have to be sorted by
            // their kept names and not by the order in which they were made.
            QCOMPARE(ListedDisks(r.output), parts.value(1).split(u' ', Qt::SkipEmptyParts));
        }
    }

    void absentDiskIsNotConnectedAndNothingRuns() {
        FakeSystem sys;
        MarkingTool tool;
        sys.device(QStringLiteral("sda"), 2048, true, {QStringLiteral("device/serial=A")});
        sys.device(QStringLiteral("sdb"), 2048, true, {QStringLiteral("device/serial=B")});
        // This query stores hdd1: as the disk with serial number B. The message below can name
        // that disk after it is gone only because of this.
        QCOMPARE(sys.run({QStringLiteral("query")}).exitCode, 0);
        sys.remove(QStringLiteral("sdb"));
        const QMap<QString, QString> env{{"KESTOVA_REAL_HDL_DUMP", tool.path()}};
        const QString away = QStringLiteral("hdl_dump: hdd1: (serial:B) is not connected.\n");
        // The absent disk is named in three ways: as a target, as the part after an @, and in the
        // bridge's own identify. All of them end in the same message and code.
        for (const QStringList& command : {QStringList{"inject_dvd", "hdd1:", "Game", "/x.iso"},
                                           QStringList{"compare_iin", "/x.iso", "Game@hdd1:"},
                                           QStringList{"identify", "hdd1:"}}) {
            const Run r = sys.run(command, env);
            QCOMPARE(r.exitCode, 119);
            QCOMPARE(r.output, away);
        }
        QVERIFY(!tool.ran());
        // The name is given in capitals and answered in small letters, followed by a tab and what
        // the disk is known by.
        const Run present = sys.run({QStringLiteral("identify"), QStringLiteral("HDD0:")}, env);
        QCOMPARE(present.exitCode, 0);
        QCOMPARE(present.output, QStringLiteral("hdd0:\tserial:A\n"));
        // An address is no disk, so it is its own identity.
        QCOMPARE(sys.run({QStringLiteral("identify"), QStringLiteral("127.0.0.2")}, env).output,
                 QStringLiteral("127.0.0.2\t127.0.0.2\n"));
        // A name never given, and a disk plugged in but not yet listed, have no name.
        sys.device(QStringLiteral("sdc"), 2048, true, {QStringLiteral("device/serial=C")});
        // sdc is plugged in but no query has listed it, so hdd2: means nothing yet. The code is
        // 102, unlike the 119 for a name that was given out and whose disk is away.
        const Run unnamed = sys.run({QStringLiteral("hdl_toc"), QStringLiteral("hdd2:")}, env);
        QCOMPARE(unnamed.exitCode, 102);
        QVERIFY(!tool.ran());
    }

    void imageFilesKeepTheirNames() {
        FakeSystem sys;
        // Writes a PS2 sector and then stretches the file to the wanted size. The sizes differ, so
        // the listings below show which image has which name.
        const auto image = [&](const QString& name, int mb) {
            const QString file = sys.path(name);
            FakeSystem::write(file, FakeSystem::Sector(true));
            QVERIFY(::truncate(QFile::encodeName(file).constData(), mb * 1048576) == 0);
        };
        image(QStringLiteral("a.img"), 1);
        image(QStringLiteral("b.img"), 2);
        image(QStringLiteral("c.img"), 3);
        sys.images({sys.path(QStringLiteral("a.img")), sys.path(QStringLiteral("b.img")),
                    sys.path(QStringLiteral("c.img"))});
        QCOMPARE(ListedDisks(sys.run({QStringLiteral("query")}).output),
                 (QStringList{"hdd0:1", "hdd1:2", "hdd2:3"}));
        // A missing image early in the list moves none of the others.
        QVERIFY(QFile::remove(sys.path(QStringLiteral("a.img"))));
        // The names do not close up: b.img stays hdd1 although it is now the first image to be
        // found.
        QCOMPARE(ListedDisks(sys.run({QStringLiteral("query")}).output),
                 (QStringList{"hdd1:2", "hdd2:3"}));
        // A moved image is another disk: its old name is not connected, it gets a new one.
        QVERIFY(
            QFile::rename(sys.path(QStringLiteral("b.img")), sys.path(QStringLiteral("d.img"))));
        sys.images({sys.path(QStringLiteral("d.img")), sys.path(QStringLiteral("c.img"))});
        // d.img stands first in the list but comes last here, because its path is new and got the
        // next number. It can be recognised by its 2 MB.
        QCOMPARE(ListedDisks(sys.run({QStringLiteral("query")}).output),
                 (QStringList{"hdd2:3", "hdd3:2"}));
        // An image is known by its path, so the message shows where b.img used to be.
        const Run old = sys.run({QStringLiteral("identify"), QStringLiteral("hdd1:")});
        QCOMPARE(old.output, "hdl_dump: hdd1: (file:" + sys.path(QStringLiteral("b.img")) +
                                 ") is not connected.\n");
    }

    void damagedNameMapIsSetAside_data() {
        QTest::addColumn<QByteArray>("damage");
        // The first line of a names file is missing, so the file is not taken for one, even though
        // a line further down has the right form.
        QTest::newRow("not a names file") << QByteArray("hdd0: serial:A\nhdd1:\tserial:B\n");
        // The heading is right, but hdd0: is followed by a blank where a tab belongs.
        QTest::newRow("a line without a tab") << QByteArray(
            "# Kestova disk names: hddN:, a tab, the disk's identity\nhdd0: serial:A\n"
            "hdd1:\tserial:B\n");
        // Two disks claim hdd0:, so the bridge could not tell which one is meant and must not pick
        // one.
        QTest::newRow("a name given twice") << QByteArray(
            "# Kestova disk names: hddN:, a tab, the disk's identity\nhdd0:\tserial:A\n"
            "hdd0:\tserial:B\nhdd1:\tserial:C\n");
        // The last line stops in the middle and has no line end, as after a write that was broken
        // off.
        QTest::newRow("cut short") << QByteArray(
            "# Kestova disk names: hddN:, a tab, the disk's identity\nhdd0:\tserial:A\nhdd1:\tse");
    }
    void damagedNameMapIsSetAside() {
        QFETCH(QByteArray, damage);
        FakeSystem sys;
        sys.device(QStringLiteral("sda"), 2048, true, {QStringLiteral("device/serial=A")});
        sys.device(QStringLiteral("sdb"), 2048, true, {QStringLiteral("device/serial=B")});
        // The first query creates the names file. Only after that is it overwritten with the
        // damaged content.
        QCOMPARE(ListedDisks(sys.run({QStringLiteral("query")}).output),
                 (QStringList{"hdd0:1", "hdd1:1"}));
        FakeSystem::write(sys.namesFile(), damage);
        const Run r = sys.run({QStringLiteral("query")});
        const QString aside = sys.namesFile() + QStringLiteral(".damaged");
        QVERIFY2(r.output.contains("hdl_dump: the disk names in " + sys.namesFile() +
                                   " could not be read (") &&
                     r.output.contains("). The file has been kept as " + aside),
                 qPrintable(r.output));
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file set aside must hold the same bytes, so that the old names can still be looked
        // up by hand.
        QCOMPARE(kept.readAll(), damage);
        // No name the damaged file mentions is given again, to these disks or to any other.
        const QStringList names = ListedDisks(r.output);
        QCOMPARE(names.size(), 2);
        // The first five characters of an entry are the name, such as hdd2: from hdd2:1. None of
        // the new names may occur anywhere in the damaged text, including lines that could not be
        // understood.
        for (const QString& disk : names)
            QVERIFY2(!damage.contains(disk.left(5).toUtf8()) && !disk.startsWith(u"hdd0:"),
                     qPrintable(names.join(u' ')));
        // The old name is answered as a disk that is away and not as one never given. A command
        // noted down earlier therefore cannot reach a different disk under the old name.
        QCOMPARE(sys.run({QStringLiteral("hdl_toc"), QStringLiteral("hdd0:")},
                         {{"KESTOVA_REAL_HDL_DUMP", "/bin/echo"}})
                     .exitCode,
                 119);
        // The new map is sound: the same names again, without a word.
        const Run again = sys.run({QStringLiteral("query")});
        QCOMPARE(ListedDisks(again.output), names);
        QVERIFY(!again.output.contains(QStringLiteral("hdl_dump:")));
    }

    void unreadableNameMapNamesNoDisk() {
        FakeSystem sys;
        sys.device(QStringLiteral("sda"), 2048, true, {QStringLiteral("device/serial=A")});
        QCOMPARE(ListedDisks(sys.run({QStringLiteral("query")}).output), QStringList{"hdd0:1"});
        // A folder takes the place of the names file. It cannot be read as a file even by root,
        // whom file modes would not stop.
        QVERIFY(QFile::remove(sys.namesFile()));
        QVERIFY(QDir().mkpath(sys.namesFile()));
        const Run r = sys.run({QStringLiteral("query")});
        // Without the stored names any numbering could give a disk the name of another, so no disk
        // gets one.
        QCOMPARE(ListedDisks(r.output), QStringList());
        QVERIFY2(r.output.contains("hdl_dump: the disk names in " + sys.namesFile() +
                                   " cannot be read (it is not an ordinary file). Disks get no "
                                   "names until it is mended or removed."),
                 qPrintable(r.output));
        // What lies at that path is left untouched, unlike a damaged file, which is moved aside.
        QVERIFY(QFileInfo(sys.namesFile()).isDir());
        // No name is known in this state, so hdd0: gets 102 even though sda is present.
        QCOMPARE(sys.run({QStringLiteral("hdl_toc"), QStringLiteral("hdd0:")},
                         {{"KESTOVA_REAL_HDL_DUMP", "/bin/echo"}})
                     .exitCode,
                 102);
    }

    // sda (partitions sda1 8:1, sda2 8:2) and sdb (8:16), with what the computer does with sda.
    void computersOwnDisksAreRefused_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("reason");
        // The third field of the line is the device number: 8:2 is the partition sda2, and from
        // there the whole disk sda counts as in use. The tmpfs line has a number that belongs to
        // no disk and must not disturb.
        QTest::newRow("the root file system's disk")
            << QStringList{"proc/self/mountinfo=22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 "
                           "rw\n30 22 0:30 / /tmp rw - tmpfs tmpfs rw"}
            << "mounted at /";
        // Btrfs reports a device number of its own, here 0:25, that matches no disk. The source
        // after the dash, /dev/sda2, is the only link to sda.
        QTest::newRow("a btrfs root, known by its source")
            << QStringList{"proc/self/mountinfo=22 1 0:25 / / rw shared:1 - btrfs /dev/sda2 rw"}
            << "mounted at /";
        QTest::newRow("a swap partition")
            << QStringList{"proc/swaps=Filename\tType\tSize\tUsed\tPriority\n/dev/sda1 "
                           "partition\t1048572\t0\t-2"}
            << "in use as swap";
        // An empty file in the holders folder of sda2 says that dm-0 is built on that partition.
        // The use of the partition makes the whole disk taken.
        QTest::newRow("an LVM member")
            << QStringList{"sys/block/sda/sda2/holders/dm-0="} << "a member of dm-0";
        QTest::newRow("a RAID member, the whole disk")
            << QStringList{"sys/block/sda/holders/md0="} << "a member of md0";
        // 8:33 belongs to sdc1, neither to sda nor to sdb, and the swap table has only its
        // heading. Nothing may be refused in this row.
        QTest::newRow("a disk with nothing mounted")
            << QStringList{"proc/self/mountinfo=22 1 8:33 / / rw - ext4 /dev/sdc1 rw",
                           "proc/swaps=Filename\tType\tSize\tUsed\tPriority\n"}
            << "";
    }
    void computersOwnDisksAreRefused() {
        QFETCH(QStringList, files);
        QFETCH(QString, reason);
        FakeSystem sys;
        MarkingTool tool;
        // 4096 sectors give the 2 MB expected below. The device numbers match those used in the
        // table of mounts.
        sys.device(QStringLiteral("sda"), 4096, false,
                   {"dev=8:0", "sda1/partition=1", "sda1/dev=8:1", "sda2/partition=2",
                    "sda2/dev=8:2", "device/serial=A"});
        sys.device(QStringLiteral("sdb"), 2048, true,
                   {"dev=8:16", "sdb1/partition=1", "sdb1/dev=8:17", "device/serial=B"});
        // Only the first = separates path from content, so the content may hold more of them. With
        // nothing after it, as in holders/dm-0=, the file stays empty and gets no line end.
        for (const QString& f : files) {
            const qsizetype eq = f.indexOf(u'=');
            sys.file(f.left(eq), f.mid(eq + 1).toUtf8() + (eq + 1 < f.size() ? "\n" : ""));
        }
        const Run query = sys.run({QStringLiteral("query")});
        QCOMPARE(DiskLines(query.output).value(0),
                 QStringLiteral("\thdd0: 2 MB") +
                     (reason.isEmpty() ? QString() : QStringLiteral(", in use by this computer")));
        // Kestova shows the mark in its disk lists.
        QVERIFY(ParseQueryListing(query.output)
                    .allDisks.value(0)
                    .endsWith(reason.isEmpty() ? QStringLiteral("- Unknown Format")
                                               : QStringLiteral("- in use by this computer")));
        const QMap<QString, QString> env{{"KESTOVA_REAL_HDL_DUMP", tool.path()}};
        const QString refusal = "hdl_dump: hdd0: (" + sys.root() +
                                "/dev/sda) is in use by this computer (" + reason +
                                "); it is not written to.\n";
        // hdd0: is the disk that would be written in each of these. For copy_hdd that is the
        // second argument, and for the second inject the source is a game on the other disk.
        const QList<QStringList> writers{{"inject_dvd", "hdd0:", "Game", "/x.iso", "SLUS_200.70"},
                                         {"inject_cd", "hdd0:", "Game", "Game@hdd1:"},
                                         {"install", "hdd0:", "/x.iso"},
                                         {"modify", "hdd0:", "Game", "New"},
                                         {"modify", "hdd0:", "Game", "+1"},
                                         {"modify_header", "hdd0:", "PP.Game"},
                                         {"delete", "hdd0:", "Game"},
                                         {"copy_hdd", "hdd1:", "hdd0:"},
                                         {"initialize", "hdd0:"},
                                         {"restore_toc", "hdd0:", "/x.bak"},
                                         {"zero", "hdd0:"},
                                         {"inject_mbr", "hdd0:", "/MBR.KELF"}};
        for (const QStringList& command : writers) {
            tool.reset();
            const Run r = sys.run(command, env);
            // In the row where nothing is in use, the same commands must all get through. That
            // shows the refusals come from the use of the disk and not from the verbs.
            if (reason.isEmpty()) {
                QVERIFY2(r.exitCode == 0 && tool.ran(), qPrintable(command.join(u' ')));
                continue;
            }
            QCOMPARE(r.exitCode, 116);
            QCOMPARE(r.output, refusal);
            // The exit code and message alone could also appear after the tool had run, so the
            // missing mark is checked as well.
            QVERIFY2(!tool.ran(), qPrintable(command.join(u' ')));
        }
        // Reading stays allowed on a disk in use. copy_hdd appears again with hdd0: as the source,
        // so the same verb is judged by which side the disk is on.
        const QList<QStringList> readers{{"hdl_toc", "hdd0:"},
                                         {"toc", "hdd0:"},
                                         {"backup_toc", "hdd0:", "/x.bak"},
                                         {"extract", "hdd0:", "Game", "/x.iso"},
                                         {"compare_iin", "/x.iso", "Game@hdd0:"},
                                         {"copy_hdd", "hdd0:", "hdd1:"},
                                         {"diag", "hdd0:"}};
        for (const QStringList& command : readers) {
            tool.reset();
            const Run r = sys.run(command, env);
            QVERIFY2(r.exitCode == 0 && tool.ran(), qPrintable(command.join(u' ') + r.output));
        }
    }

    void imageListIsReadOnlyWhenSafe_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("notice");
        // Opening a FIFO for reading normally waits until someone writes to it, so the kind of
        // file has to be known before it is opened or the bridge would hang.
        QTest::newRow("a FIFO") << "fifo"
                                << " is not an ordinary file; it is not read.";
        // The link leads to a device that never ends, so reading until the end would never finish.
        QTest::newRow("a link to an endless device") << "urandom"
                                                     << " is not an ordinary file; it is not read.";
        // The file made for this row is 2 << 20 bytes, that is 2 MiB, twice the limit named in the
        // message.
        QTest::newRow("far too large") << "large"
                                       << " is larger than 1 MiB; it is not read.";
    }
    void imageListIsReadOnlyWhenSafe() {
        QFETCH(QString, kind);
        QFETCH(QString, notice);
        FakeSystem sys;
        sys.device(QStringLiteral("sda"), 2048, true);
        const QString list = sys.path(QStringLiteral("config/kestova/disk-images"));
        QDir().mkpath(QFileInfo(list).path());
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
        else if (kind == u"urandom")
            QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), list));
        else
            FakeSystem::write(list, QByteArray(2 << 20, '#'));
        // The query comes first and gives sda the name that hdl_toc then uses. A list that cannot
        // be read must stop neither of them.
        for (const QStringList& command : {QStringList{"query"}, QStringList{"hdl_toc", "hdd0:"}}) {
            const Run r = sys.run(command, {{"KESTOVA_REAL_HDL_DUMP", "/bin/echo"}});
            QCOMPARE(r.exitCode, 0);
            // The command with one part is the query. Only there the disk list and the notice are
            // compared.
            if (command.size() == 1) {
                QCOMPARE(ListedDisks(r.output), QStringList{"hdd0:1"});
                QVERIFY2(
                    r.output.contains("\nhdl_dump: the disk image list " + list + notice + u'\n'),
                    qPrintable(r.output));
            }
        }
    }

    void aToolThatLeadsBackIsNotRun_data() {
        QTest::addColumn<QString>("how");
        // The three ways differ in how the loop can be noticed: a link leads to the same file, a
        // copy has the same content, and a script looks like any other tool until the bridge is
        // started a second time.
        QTest::newRow("KESTOVA_REAL_HDL_DUMP links to the bridge") << "link";
        QTest::newRow("hdl_dump.real is a copy of the bridge") << "copy";
        QTest::newRow("a script that starts the bridge again") << "script";
    }
    void aToolThatLeadsBackIsNotRun() {
        QFETCH(QString, how);
        FakeSystem sys;
        QTemporaryDir dir;
        const QString bridge = dir.path() + QStringLiteral("/hdl_dump");
        QVERIFY(QFile::copy(Bridge(), bridge));
        QMap<QString, QString> env;
        if (how == u"link") {
            QVERIFY(QFile::link(bridge, dir.path() + QStringLiteral("/real")));
            env.insert(QStringLiteral("KESTOVA_REAL_HDL_DUMP"),
                       dir.path() + QStringLiteral("/real"));
        } else if (how == u"copy") {
            QVERIFY(QFile::copy(Bridge(), dir.path() + QStringLiteral("/hdl_dump.real")));
        } else {
            const QString script = dir.path() + QStringLiteral("/wrapper.sh");
            // exec replaces the shell by the bridge and passes all arguments on unchanged, as a
            // wrapper around the real tool would.
            FakeSystem::write(script, "#!/bin/sh\nexec " + QFile::encodeName(bridge) + " \"$@\"\n");
            QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner);
            env.insert(QStringLiteral("KESTOVA_REAL_HDL_DUMP"), script);
        }
        // Leaves nothing to find on PATH, so the only candidate is the one that leads back.
        env.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
        const Run r =
            sys.runAs(bridge, {QStringLiteral("hdl_toc"), QStringLiteral("127.0.0.2")}, env);
        QCOMPARE(r.exitCode, 127);
        QVERIFY2(r.output.startsWith(QStringLiteral("hdl_dump: the real hdl_dump (")) &&
                     r.output.contains(QStringLiteral(") leads back to this bridge")),
                 qPrintable(r.output));
        // One line only, also for the script, where the bridge may have been entered twice.
        QCOMPARE(r.output.count(u'\n'), 1);
    }

    // A path or name the bridge prints in its own lines can never be read as a disk.
    void bridgeLinesCannotBeReadAsDisks() {
        if (::geteuid() == 0 && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("running as root without setpriv: every image file can be opened");
        FakeSystem sys;
        sys.openToAll();
        // The file name holds a real tab followed by text that looks like a disk line, and a
        // carriage return. Printed raw, it could be taken for a formatted hdd7:.
        const QString file =
            sys.path(QStringLiteral("x\thdd7: 99999 MB, formatted Playstation 2 HDD\r.img"));
        FakeSystem::write(file, FakeSystem::Sector(true));
        // Only the owner may read the file. The bridge, run as another user, cannot open it and
        // has to print a line about it, which puts the path into the output.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        sys.images({file});
        const Run r = sys.run({QStringLiteral("query")}, {}, true);
        QCOMPARE(r.exitCode, 0);
        // The doubled backslash is one in the text: the tab is printed as the four characters
        // \x09, and the line can no longer be split at it.
        QVERIFY2(r.output.contains(QStringLiteral("x\\x09hdd7: 99999 MB")), qPrintable(r.output));
        const QueryListing listing = ParseQueryListing(r.output);
        // Just the one real entry is left, with no size and an unknown format, since the image
        // could not be read.
        QCOMPARE(listing.allDisks, QStringList{"hdd0:  [.0 GB] - Unknown Format"});
        QCOMPARE(listing.ps2Disks, QStringList());
    }

    // Measured with the real tool: zero on an image file writes until the file system is full,
    // and restore_toc of a table from a larger disk writes past the image's end. A disk's own
    // table, or one from a disk of the same size, does not make it grow.
    void imageFilesAreNotGrown() {
        if (RealToolDir().isEmpty())
            QSKIP("KESTOVA_REAL_HDL_DUMP_DIR is not set: no real hdl_dump to run");
        // Two builds are used: one formats the images directly, the other is the tool that the
        // bridge runs.
        const QString tool = RealToolDir() + QStringLiteral("/hdl_dump-0.9.2-files");
        const QString format = RealToolDir() + QStringLiteral("/hdl_dump-0.9.0-files");
        FakeSystem sys;
        // Makes a file of the given number of MB by resizing, so the space is not written out, and
        // formats it without going through the bridge. The file is closed before the tool opens
        // it. Any failure gives an empty path.
        const auto disk = [&](const QString& name, qint64 mb) {
            const QString file = sys.path(name);
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly) || !f.resize(mb << 20))
                return QString();
            f.close();
            QProcess p;
            p.start(format, {QStringLiteral("initialize"), file});
            return p.waitForFinished(30000) && p.exitCode() == 0 ? file : QString();
        };
        const QString image = disk(QStringLiteral("ps2.img"), 1025);
        const QString larger = disk(QStringLiteral("larger.img"), 1100);
        QVERIFY(!image.isEmpty() && !larger.isEmpty());
        sys.images({image, larger});
        QCOMPARE(ListedDisks(sys.run({QStringLiteral("query")}).output),
                 (QStringList{"hdd0:1025", "hdd1:1100"}));
        const QMap<QString, QString> env{{"KESTOVA_REAL_HDL_DUMP", tool}};
        // One table from each image: own describes 1025 MB and big 1100 MB. Which of them may go
        // back onto which image is what the rest of the test is about.
        const QString own = sys.path(QStringLiteral("own.bak")),
                      big = sys.path(QStringLiteral("larger.bak"));
        QCOMPARE(
            sys.run({QStringLiteral("backup_toc"), QStringLiteral("hdd0:"), own}, env).exitCode, 0);
        QCOMPARE(
            sys.run({QStringLiteral("backup_toc"), QStringLiteral("hdd1:"), big}, env).exitCode, 0);
        // Taken before any command that could write to the image; the checks below compare with
        // it.
        const qint64 size = QFileInfo(image).size();

        const Run refused =
            sys.run({QStringLiteral("restore_toc"), QStringLiteral("hdd0:"), big}, env);
        // The table describes 1100 MB and the image has 1025, so entries could lie beyond its end.
        // The refusal names both files.
        QCOMPARE(refused.exitCode, 128);
        QCOMPARE(refused.output, "hdl_dump: the table of contents in " + big +
                                     " is from a disk larger than hdd0: (" + image +
                                     "), and restoring it would make the image file grow past "
                                     "its size. It is not restored.\n");
        const Run zero = sys.run({QStringLiteral("zero"), QStringLiteral("hdd0:")}, env);
        QCOMPARE(zero.exitCode, 128);
        QVERIFY2(zero.output.startsWith("hdl_dump: hdd0: (" + image + ") is a disk image file;"),
                 qPrintable(zero.output));
        // Neither refused command may have changed the length of the image.
        QCOMPARE(QFileInfo(image).size(), size);

        // The same command with the image's own table goes through, so the refusal depends on the
        // sizes and not on the verb.
        const Run restored =
            sys.run({QStringLiteral("restore_toc"), QStringLiteral("hdd0:"), own}, env);
        QCOMPARE(restored.exitCode, 0);
        QCOMPARE(QFileInfo(image).size(), size);
        // A smaller table is no danger to the larger image.
        QCOMPARE(
            sys.run({QStringLiteral("restore_toc"), QStringLiteral("hdd1:"), own}, env).exitCode,
            0);
        QCOMPARE(QFileInfo(larger).size(), qint64(1100) << 20);
    }

    // Real loop devices, where the machine lets the test attach them: attached in one order,
    // detached, attached in the other; each backing file keeps its name.
    void loopDevicesKeepTheirNames() {
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("losetup")).isEmpty())
            QSKIP("attaching loop devices needs root and losetup");
        QProcess probe;
        // Asks for the first unused loop device without attaching anything. In a container this
        // can fail even for root, and then the test is skipped.
        probe.start(QStringLiteral("losetup"), {QStringLiteral("-f")});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            QSKIP("this machine lets no loop device be attached");
        // Holds the stored names as well as the images, and all of it is removed at the end.
        QTemporaryDir config;
        QDir().mkpath(config.path() + QStringLiteral("/kestova"));
        QStringList images;
        for (const char* name : {"first.img", "second.img"}) {
            images << config.path() + u'/' + QLatin1String(name);
            QFile f(images.last());
            // The path has already been added to the list, so the first file is 1 << 20 bytes and
            // the second 2 << 20.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(images.size() << 20));
        }
        // Whatever happens, every device attached here is detached again.
        QStringList attached;
        // Runs on every way out, including the return of a failed check, so no loop device stays
        // behind on the machine. It works on whatever attached holds at that moment.
        const auto detach = qScopeGuard([&] {
            for (const QString& device : attached)
                QProcess::execute(QStringLiteral("losetup"), {QStringLiteral("-d"), device});
        });
        const auto attach = [&](const QString& file) {
            QProcess p;
            p.start(QStringLiteral("losetup"), {"--find", "--show", file});
            if (!p.waitForFinished(10000) || p.exitCode() != 0)
                return false;
            // --show prints the device that was chosen, and the line end is trimmed off so the
            // name can be given to losetup again.
            attached << QString::fromLocal8Bit(p.readAll()).trimmed();
            return true;
        };
        const auto names = [&] {
            QProcess p;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            // Points the bridge at a names file of the test's own, so the disk names of the user
            // who runs the tests are neither used nor changed.
            e.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
            // Without this variable the bridge looks at the real machine, where the loop devices
            // are.
            e.remove(QStringLiteral("KESTOVA_SYSTEM_ROOT"));
            p.setProcessEnvironment(e);
            QMap<QString, QString> byFile;
            p.start(Bridge(), {QStringLiteral("query")});
            if (!p.waitForFinished(30000))
                return byFile;
            // The machine's own disks are listed too. For each entry the name is cut at the colon,
            // so hdd3:100 becomes hdd3:, and identify tells what it stands for.
            for (const QString& disk : ListedDisks(QString::fromLocal8Bit(p.readAll()))) {
                QProcess id;
                id.setProcessEnvironment(e);
                id.start(Bridge(), {QStringLiteral("identify"), disk.section(u':', 0, 0) + u':'});
                id.waitForFinished(30000);
                const QString line = QString::fromLocal8Bit(id.readAll()).trimmed();
                // Keeps only the disks backed by this test's images and stores them by file. The
                // kernel's device numbers drop out, so two calls can be compared directly.
                for (const QString& image : images)
                    if (line.endsWith(QStringLiteral("\tloop:") + image))
                        byFile.insert(image, line.section(u'\t', 0, 0));
            }
            return byFile;
        };
        for (const QString& image : images)
            QVERIFY(attach(image));
        const QMap<QString, QString> before = names();
        QCOMPARE(before.size(), 2);
        for (const QString& device : std::as_const(attached))
            QCOMPARE(QProcess::execute(QStringLiteral("losetup"), {QStringLiteral("-d"), device}),
                     0);
        // These devices are detached already. Emptying the list keeps the guard from detaching
        // them a second time.
        attached.clear();
        // The second image goes first this time, so it normally lands on the device that the first
        // one had.
        QVERIFY(attach(images[1]));
        QVERIFY(attach(images[0]));
        QCOMPARE(names(), before);
    }

    // A command line edited by hand may name a device or a file by its path where it writes:
    // the same rules hold as for the names.
    void pathsNamedByHandAreJudgedAlike_data() {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        // @ROOT@ and @DIR@ are filled in by the test. A path has no hddN: name, so the message
        // shows the path alone where it would otherwise show name and path.
        QTest::newRow("the node of a disk the computer uses")
            << QStringList{"zero", "@ROOT@/dev/sda"} << 116
            << "hdl_dump: @ROOT@/dev/sda is in use by this computer (mounted at /); it is not "
               "written to.";
        // Only the partition is named, not the disk, and it is refused just the same.
        QTest::newRow("the node of one of its partitions")
            << QStringList{"initialize", "@ROOT@/dev/sda1"} << 116
            << "hdl_dump: @ROOT@/dev/sda1 is in use by this computer (mounted at /); it is not "
               "written to.";
        QTest::newRow("copy onto it") << QStringList{"copy_hdd", "hdd1:", "@ROOT@/dev/sda"} << 116
                                      << "hdl_dump: @ROOT@/dev/sda is in use by this computer "
                                         "(mounted at /); it is not written to.";
        QTest::newRow("zero on an image file")
            << QStringList{"zero", "@DIR@/ps2.img"} << 128
            << "hdl_dump: @DIR@/ps2.img is a disk image file; zero would write past its end "
               "until the file system is full. It is not run on an image file.";
        QTest::newRow("a larger disk's table onto an image file")
            << QStringList{"restore_toc", "@DIR@/ps2.img", "@DIR@/large.bak"} << 128
            << "hdl_dump: the table of contents in @DIR@/large.bak is from a disk larger than "
               "@DIR@/ps2.img, and restoring it would make the image file grow past its size. It "
               "is not restored.";
        // Neither refusal applies here: sdb is not in use and is a block device, not an image
        // file. zero may therefore run.
        QTest::newRow("a disk nothing of which is used")
            << QStringList{"zero", "@ROOT@/dev/sdb"} << 0 << "ran zero @ROOT@/dev/sdb";
        QTest::newRow("reading the disk the computer uses")
            << QStringList{"backup_toc", "@ROOT@/dev/sda", "@DIR@/x.bak"} << 0
            << "ran backup_toc @ROOT@/dev/sda @DIR@/x.bak";
    }
    void pathsNamedByHandAreJudgedAlike() {
        QFETCH(QStringList, command);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        // Making device nodes is reserved for root, and the bridge has to find real nodes here,
        // not the ordinary files that other tests use as disks.
        if (::geteuid() != 0)
            QSKIP("device nodes for the fake system need root");
        FakeSystem sys;
        MarkingTool tool;
        sys.device(QStringLiteral("sda"), 4096, false,
                   {"dev=8:0", "sda1/partition=1", "sda1/dev=8:1"});
        sys.device(QStringLiteral("sdb"), 2048, true, {"dev=8:16"});
        sys.file(QStringLiteral("proc/self/mountinfo"),
                 "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n");
        const QString dev = sys.root() + QStringLiteral("/dev/");
        // On Linux this folder leads from a device number to the disk's folder, for example 8:1 to
        // block/sda/sda1. The bridge needs a way from the node that was named to the disk behind
        // it.
        const QString links = sys.root() + QStringLiteral("/sys/dev/block/");
        QDir().mkpath(links);
        for (const auto& [name, minor, target] : {std::tuple{"sda", 0, "../../block/sda"},
                                                  std::tuple{"sda1", 1, "../../block/sda/sda1"},
                                                  std::tuple{"sdb", 16, "../../block/sdb"}}) {
            // An ordinary file made by device() has to go before a node can take its name. For
            // sda1 there may be none, so the result is not checked.
            QFile::remove(dev + QLatin1String(name));
            // These nodes carry device numbers that may belong to real disks of the machine. The
            // tool in this test must therefore stay the marking script, which prints its arguments
            // and never opens them.
            QCOMPARE(::mknod(QFile::encodeName(dev + QLatin1String(name)).constData(),
                             S_IFBLK | 0600, makedev(8, minor)),
                     0);
            QVERIFY(QFile::link(QLatin1String(target), links + QStringLiteral("8:%1").arg(minor)));
        }
        FakeSystem::write(sys.path(QStringLiteral("ps2.img")), QByteArray(1 << 20, '\0'));
        FakeSystem::write(sys.path(QStringLiteral("large.bak")), QByteArray(2048, '\0'));
        QCOMPARE(sys.run({QStringLiteral("query")}).exitCode, 0);
        // Takes its text by value, because replace changes the string it is called on. The path of
        // an empty name ends in a slash, which chopped(1) takes off.
        const auto place = [&](QString text) {
            return text.replace(QStringLiteral("@ROOT@"), sys.root())
                .replace(QStringLiteral("@DIR@"), sys.path(QString()).chopped(1));
        };
        QStringList arguments;
        for (const QString& argument : std::as_const(command))
            arguments << place(argument);
        const Run r = sys.run(arguments, {{"KESTOVA_REAL_HDL_DUMP", tool.path()}});
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.output, place(line) + u'\n');
        // The tool has run exactly when 0 is expected, so every refusal is also checked for having
        // come before it.
        QCOMPARE(tool.ran(), exitCode == 0);
    }

    // The fault seen with 0.9.0: initialize wrote a PS2 table onto the disk the computer ran
    // from. The real tool never gets to it.
    void realFormatNeverReachesTheComputersDisk() {
        if (RealToolDir().isEmpty())
            QSKIP("KESTOVA_REAL_HDL_DUMP_DIR is not set: no real hdl_dump to run");
        FakeSystem sys;
        // 262144 sectors are the 128 MB expected below, and the partition has number 259:2.
        sys.device(QStringLiteral("nvme0n1"), 262144, false,
                   {"dev=259:0", "nvme0n1p2/partition=2", "nvme0n1p2/dev=259:2"});
        // The source /dev/root names no device that exists here, so only the number 259:2 can lead
        // to the disk.
        sys.file(QStringLiteral("proc/self/mountinfo"), "22 1 259:2 / / rw - ext4 /dev/root rw\n");
        QCOMPARE(DiskLines(sys.run({QStringLiteral("query")}).output).value(0),
                 QStringLiteral("\thdd0: 128 MB, in use by this computer"));
        const Run r = sys.run({QStringLiteral("initialize"), QStringLiteral("hdd0:")},
                              {{"KESTOVA_REAL_HDL_DUMP", RealToolDir() + "/hdl_dump-0.9.0-files"}});
        QCOMPARE(r.exitCode, 116);
        QFile disk(sys.root() + QStringLiteral("/dev/nvme0n1"));
        QVERIFY(disk.open(QIODevice::ReadOnly));
        // The content must still be the unformatted sector it was made with. A formatting run
        // would have changed it.
        QCOMPARE(disk.readAll(), FakeSystem::Sector(false));
    }

    // An image file a mounted loop device runs on is in use as much as the loop device is.
    void imageUnderAMountedLoopIsInUse() {
        FakeSystem sys;
        const QString image = sys.path(QStringLiteral("ps2.img"));
        FakeSystem::write(image, FakeSystem::Sector(true));
        sys.images({image});
        // The loop device and the image in the list are the same data reached in two ways: the
        // loop is listed as hdd0, the file as hdd1.
        sys.device(QStringLiteral("loop0"), 1, true, {"dev=7:0", "loop/backing_file=" + image});
        sys.file(QStringLiteral("proc/self/mountinfo"),
                 "40 22 7:0 / /mnt rw - ext4 /dev/loop0 rw\n");
        const Run query = sys.run({QStringLiteral("query")});
        QCOMPARE(
            DiskLines(query.output),
            (QStringList{"\thdd0: 0 MB, formatted Playstation 2 HDD, in use by this computer",
                         "\thdd1: 0 MB, formatted Playstation 2 HDD, in use by this computer"}));
        // The command names the image and not the loop device. The reason spells out the chain:
        // the file is attached as /dev/loop0, and that is mounted at /mnt.
        const Run r = sys.run({QStringLiteral("modify"), QStringLiteral("hdd1:"), "a", "b"},
                              {{"KESTOVA_REAL_HDL_DUMP", "/bin/echo"}});
        QCOMPARE(r.exitCode, 116);
        QCOMPARE(r.output, "hdl_dump: hdd1: (" + image +
                               ") is in use by this computer (attached as /dev/loop0, mounted at "
                               "/mnt); it is not written to.\n");
    }
};

// Makes an application object without windows, so these tests need no display.
QTEST_GUILESS_MAIN(TestBridge)
#include "tst_bridge.moc"
