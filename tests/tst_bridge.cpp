// The bridge program run as the program runs its tool: the device listing it builds from a
// kernel block device tree (fake trees in a temporary folder), the device names it turns into
// paths, how it finds the real tool, and the lines it prints for what the real tool cannot do.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

QString Bridge() {
    return QStringLiteral(KESTOVA_BUILD_DIR "/bridge/hdl_dump");
}

struct Run {
    int exitCode = -1;
    QString output;
};

// A temporary system: root/sys/block and root/dev, a config folder with the disk image list.
class FakeSystem {
public:
    FakeSystem() { QDir(m_dir.path()).mkpath(QStringLiteral("root/sys/block")); }

    QString root() const { return m_dir.path() + QStringLiteral("/root"); }
    // Lets every user into the folders (for runs as another user).
    void openToAll() const {
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther |
                                                QFile::ReadGroup | QFile::ExeGroup);
    }
    QString path(const QString& name) const { return m_dir.path() + u'/' + name; }

    // A block device: its size in 512-byte sectors, and its device file (a regular file here)
    // holding a PS2 partition table or not. extra: further files inside its folder.
    void device(const QString& name, qint64 sectors, bool apa,
                const QStringList& extra = {}) const {
        const QString sys = root() + QStringLiteral("/sys/block/") + name;
        QDir().mkpath(sys);
        write(sys + QStringLiteral("/size"), QByteArray::number(sectors) + '\n');
        for (const QString& file : extra) {
            const qsizetype eq = file.indexOf(u'=');
            const QString rel = eq < 0 ? file : file.left(eq);
            QDir().mkpath(QFileInfo(sys + u'/' + rel).path());
            write(sys + u'/' + rel, eq < 0 ? QByteArray() : file.mid(eq + 1).toUtf8() + '\n');
        }
        QDir().mkpath(root() + QStringLiteral("/dev"));
        write(root() + QStringLiteral("/dev/") + name, Sector(apa));
    }

    void images(const QStringList& lines) const {
        QDir().mkpath(path(QStringLiteral("config/kestova")));
        write(path(QStringLiteral("config/kestova/disk-images")), lines.join(u'\n').toUtf8());
    }

    static QByteArray Sector(bool apa) {
        QByteArray sector(512, '\0');
        if (apa)
            sector.replace(4, 4, QByteArray("APA\0", 4));
        return sector;
    }

    static void write(const QString& file, const QByteArray& data) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // unprivileged: as a user without special rights (root runs it as "nobody").
    Run run(const QStringList& arguments, const QMap<QString, QString>& env = {},
            bool unprivileged = false) const {
        QProcess process;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("KESTOVA_SYSTEM_ROOT"), root());
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        e.remove(QStringLiteral("KESTOVA_REAL_HDL_DUMP"));
        for (auto it = env.begin(); it != env.end(); ++it)
            e.insert(it.key(), it.value());
        process.setProcessEnvironment(e);
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (unprivileged && ::geteuid() == 0)
            process.start(QStringLiteral("setpriv"), QStringList{"--reuid=65534", "--regid=65534",
                                                                 "--clear-groups", Bridge()} +
                                                         arguments);
        else
            process.start(Bridge(), arguments);
        Run r;
        if (!process.waitForFinished(30000))
            return r;
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.output = QString::fromLocal8Bit(process.readAll());
        return r;
    }

private:
    QTemporaryDir m_dir;
};

// The disk lines of a query output (between "Hard drives:" and the first empty line).
QStringList DiskLines(const QString& output) {
    QStringList lines;
    for (const QString& line : output.split(u'\n').mid(1)) {
        if (line.isEmpty())
            break;
        lines << line;
    }
    return lines;
}

QString RealToolDir() {
    return qEnvironmentVariable("KESTOVA_REAL_HDL_DUMP_DIR");
}

} // namespace

class TestBridge : public QObject {
    Q_OBJECT

private slots:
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
        QTest::newRow("USB disk, not PS2-formatted") << QStringList{"sdb:1000215216:0:removable=1"}
                                                     << QStringList{"\thdd0: 488386 MB"} << "";
        QTest::newRow("loop with and without a backing file")
            << QStringList{"loop0:4194304:1:loop/backing_file=/images/ps2.img", "loop1:0:0",
                           "loop2:2097152:0:loop/backing_file=/images/other.img"}
            << QStringList{"\thdd0: 2048 MB, formatted Playstation 2 HDD", "\thdd1: 1024 MB"} << "";
        QTest::newRow("CD drive with and without a disc")
            << QStringList{"sr0:49152:0", "sr1:0:0"} << QStringList{}
            << "\n\tcd0: 24 MB\n\tcd1:\n\nOptical drives via SPTI:\n\tcd0:\n\tcd1:\n";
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
        for (const QString& entry : setup) {
            const QStringList f = entry.split(u':');
            sys.device(f[0], f[1].toLongLong(), f[2] == u"1", f.mid(3));
        }
        const Run r = sys.run({QStringLiteral("query")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(DiskLines(r.output), disks);
        if (!optical.isEmpty())
            QVERIFY2(r.output.contains(QStringLiteral("Optical drives:") + optical),
                     qPrintable(r.output));
    }

    void queryAddsListedImagesAfterTheDisks() {
        FakeSystem sys;
        sys.device(QStringLiteral("sda"), 2048, false);
        FakeSystem::write(sys.path(QStringLiteral("ps2.img")), FakeSystem::Sector(true));
        QVERIFY(::truncate(QFile::encodeName(sys.path(QStringLiteral("ps2.img"))).constData(),
                           3 * 1048576) == 0);
        QDir().mkpath(sys.path(QStringLiteral("config/kestova")));
        FakeSystem::write(sys.path(QStringLiteral("config/kestova/plain.img")),
                          FakeSystem::Sector(false));
        sys.images({QStringLiteral("# my images"), QString(), sys.path(QStringLiteral("ps2.img")),
                    QStringLiteral("  plain.img  "), sys.path(QStringLiteral("missing.img"))});
        const Run r = sys.run({QStringLiteral("query")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(DiskLines(r.output),
                 (QStringList{"\thdd0: 1 MB", "\thdd1: 3 MB, formatted Playstation 2 HDD",
                              "\thdd2: 0 MB"}));
    }

    void deviceNamesBecomePaths_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("passed");
        QTest::newRow("disk") << QStringList{"hdl_toc", "hdd1:"} << "hdl_toc @DEV@/sdb";
        QTest::newRow("upper case") << QStringList{"hdl_toc", "HDD0:"} << "hdl_toc @DEV@/sda";
        QTest::newRow("game on another disk")
            << QStringList{"inject_dvd", "hdd0:", "My Game", "My Game@hdd1:", "", "+1"}
            << "inject_dvd @DEV@/sda My Game My Game@@DEV@/sdb  +1";
        QTest::newRow("optical drive")
            << QStringList{"cdvd_info2", "cd0:"} << "cdvd_info2 @DEV@/sr0";
        QTest::newRow("console address and names unchanged")
            << QStringList{"inject_cd", "127.0.0.2", "hdd1:x", "a@b", "/tmp/x.iso"}
            << "inject_cd 127.0.0.2 hdd1:x a@b /tmp/x.iso";
        QTest::newRow("the verb is never mapped") << QStringList{"hdd0:"} << "hdd0:";
    }
    void deviceNamesBecomePaths() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, passed);
        FakeSystem sys;
        sys.device(QStringLiteral("sda"), 2048, true);
        sys.device(QStringLiteral("sdb"), 2048, true);
        sys.device(QStringLiteral("sr0"), 2048, false);
        const Run r = sys.run(arguments, {{"KESTOVA_REAL_HDL_DUMP", "/bin/echo"}});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.output, passed.replace(QStringLiteral("@DEV@"), sys.root() + "/dev") + u'\n');
    }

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
        FakeSystem::write(tool, "#!/bin/sh\necho out; echo err >&2; echo more; exit 7\n");
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner);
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
        QTest::newRow("on PATH, skipping the bridge itself") << "path-self-first"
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
        const auto tool = [](const QString& path, const QByteArray& says) {
            FakeSystem::write(path, "#!/bin/sh\necho " + says + "\n");
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        };
        QString bridge = prog + QStringLiteral("/hdl_dump");
        QVERIFY(QFile::copy(Bridge(), bridge));
        if (layout == u"bridge+real") {
            tool(prog + QStringLiteral("/hdl_dump.real"), "beside");
            tool(second + QStringLiteral("/hdl_dump"), "second");
        } else if (layout == u"path-self-first") {
            QVERIFY(QFile::link(bridge, first + QStringLiteral("/hdl_dump")));
            tool(second + QStringLiteral("/hdl_dump"), "second");
        }
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("KESTOVA_REAL_HDL_DUMP"));
        e.insert(QStringLiteral("PATH"), first + u':' + second);
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(bridge, {QStringLiteral("hdl_toc"), QStringLiteral("127.0.0.2")});
        QVERIFY(p.waitForFinished(30000));
        const QString out = QString::fromLocal8Bit(p.readAll());
        if (found.isEmpty()) {
            QVERIFY(p.exitCode() != 0);
            QVERIFY2(out.startsWith(QStringLiteral("hdl_dump: the real hdl_dump was not found.")),
                     qPrintable(out));
            QCOMPARE(out.count(u'\n'), 1);
        } else {
            QCOMPARE(p.exitCode(), 0);
            QCOMPARE(out, found + u'\n');
        }
    }

    void versesTheRealToolLacks_data() {
        QTest::addColumn<QString>("build");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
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
        const Run r = sys.run(arguments, {{"KESTOVA_REAL_HDL_DUMP", tool}});
        QCOMPARE(r.exitCode, 100);
        QCOMPARE(r.output, QStringLiteral("hdl_dump: this hdl_dump (") + tool + line);
        // The disk is untouched.
        QFile dev(sys.root() + QStringLiteral("/dev/sda"));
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
        const QString refused = "hdl_dump: permission denied on " + file + " (hdd0:)" + advice;
        const Run rename = sys.run({QStringLiteral("modify"), QStringLiteral("hdd0:"), "a", "b"},
                                   {{"KESTOVA_REAL_HDL_DUMP", "/bin/echo"}}, true);
        QCOMPARE(rename.exitCode, 113);
        QVERIFY2(rename.output.startsWith(refused), qPrintable(rename.output));
        QCOMPARE(rename.output.count(u'\n'), 1);
        // Reading the disk is allowed.
        const Run toc = sys.run({QStringLiteral("hdl_toc"), QStringLiteral("hdd0:")},
                                {{"KESTOVA_REAL_HDL_DUMP", "/bin/echo"}}, true);
        QCOMPARE(toc.output, "hdl_toc " + file + u'\n');
        // Not even readable: the device list still shows the disk, and says why it is not known.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        const Run query = sys.run({QStringLiteral("query")}, {}, true);
        const QString line = DiskLines(query.output).value(0);
        QVERIFY2(line.startsWith(QStringLiteral("\thdd0: ")) && !line.contains(u','),
                 qPrintable(query.output));
        QVERIFY2(query.output.contains(u'\n' + refused), qPrintable(query.output));
    }
};

QTEST_GUILESS_MAIN(TestBridge)
#include "tst_bridge.moc"
