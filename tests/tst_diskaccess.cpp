// "Allow access to this disk": where the bridge says the user has no rights on a disk, the
// program offers to ask for them, through a double of the authorisation step; and the
// privileged step itself, run on a fake system tree with a setfacl that records its arguments.
#include "devices/DeviceNames.h"
#include "devices/DiskAccessTexts.h"
#include "interpret/gui/OutputInterpreter.h"
#include "platform/DiskAccess.h"
#include "support/DeviceBench.h"
#include "support/FakeSystem.h"
#include "support/FakeTool.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

#include <unistd.h>

namespace {

// The bridge's line for a whole disk, from which other rows are derived. It names /dev/sdb twice,
// so replacing "/dev/sdb" changes both places, while replacing "/dev/sdb (" changes only the
// first. A new wording here must keep that difference.
const QString Denied = QStringLiteral(
    "hdl_dump: permission denied on /dev/sdb (hdd1:). To use this disk, add your user to the "
    "group that owns it (usually \"disk\": sudo usermod -aG disk $USER, then log out and in "
    "again), or give your user read and write rights on /dev/sdb.");

// The step as it was built, found through a path fixed at compile time, so the last two tests run
// the real program and not a double.
QString Step() {
    return QStringLiteral(KESTOVA_BUILD_DIR "/bridge/kestova-disk-access");
}

} // namespace

// The tests go from the inside out: pure functions on the bridge's texts, then the window with a
// double for the authorisation, then the real step as a process of its own. The window tests take
// their expected messages from the same text functions the program offers, so rewording those
// needs no change here.
class TestDiskAccess : public QObject {
    Q_OBJECT
private slots:
    // An empty disk means the notice gives no name, and the window then makes no offer for it.
    void deniedDiskName_data() {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("disk");
        QTest::newRow("whole disk") << Denied << "sdb";
        QTest::newRow("NVMe disk")
            << QString(Denied).replace(QStringLiteral("/dev/sdb"), QStringLiteral("/dev/nvme0n1"))
            << "nvme0n1";
        QTest::newRow("image file")
            << "hdl_dump: permission denied on /home/u/ps2.img (hdd2:). To use this disk image, "
               "give your user read and write rights on it."
            << "";
        // This line names /dev/sdb in the same place as Denied does, so the path alone must not
        // decide. Root was already refused here, and rights for a user would change nothing.
        QTest::newRow("as root, a security policy")
            << "hdl_dump: permission denied on /dev/sdb (hdd1:) although this runs as root: a "
               "security policy (such as SELinux or AppArmor) refuses it."
            << "";
        // Only the first path climbs; the end of the notice still says /dev/sdb. The expected name
        // stays empty, so a reader that fell back on the second mention would fail this row.
        QTest::newRow("a path that climbs")
            << QString(Denied).replace(QStringLiteral("/dev/sdb ("),
                                       QStringLiteral("/dev/../sdb ("))
            << "";
        QTest::newRow("another tool's line") << "0000000d (13): Permission denied"
                                             << "";
    }
    void deniedDiskName() {
        QFETCH(QString, notice);
        QFETCH(QString, disk);
        QCOMPARE(DeniedDiskName(notice), disk);
    }

    // The offer comes with the bridge's line; Yes asks the authorisation step for that disk and
    // reads the game list again once the rights are given; a refusal is shown; No asks nothing.
    void offerWhereTheDiskCannotBeOpened_data() {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("given") << Denied << true << "" << QStringList{"sdb"};
        QTest::newRow("refused") << Denied << true << "the authorisation was refused"
                                 << QStringList{"sdb"};
        QTest::newRow("declined") << Denied << false << "" << QStringList{};
        QTest::newRow("image file, no offer")
            << "hdl_dump: permission denied on /home/u/ps2.img (hdd2:). To use this disk image, "
               "give your user read and write rights on it."
            << true << "" << QStringList{};
    }
    void offerWhereTheDiskCannotBeOpened() {
        QFETCH(QString, notice);
        QFETCH(bool, yes);
        QFETCH(QString, refusal);
        QFETCH(QStringList, asked);
        DeviceBench b;
        QVERIFY(b.sim.demo());
        FakeDiskAccess& access = b.diskAccess;
        access.answer = refusal;
        b.window.optLocal->click();
        // Whatever the click showed or ran is forgotten, so the counts below cover only what the
        // notice sets off.
        b.dialogs.clear();
        b.commands.clear();
        b.dialogs.answerMessage(yes ? MessageAnswer::Yes : MessageAnswer::No);
        // Puts the program in the middle of reading a game list by hand, because the notice goes
        // straight to ParseOutput and no tool prints it.
        b.state.blnReadingTOC = true;
        b.interpreter.ParseOutput(notice);
        QTest::qWait(1); // the rights are asked for once the listing has been read
        // For the rows that expect an empty list this comparison holds at once, so it is the wait
        // above that gives a wrong request time to show itself.
        QTRY_COMPARE(access.asked, asked);
        const QStringList texts = b.dialogs.messageTexts();
        QVERIFY(!texts.isEmpty());
        // The same function that finds the name decides which dialog is expected: a Yes/No
        // question for /dev/sdb, the bare notice with OK for the image file. The image row answers
        // Yes too, and still nothing may be asked.
        const bool offered = !DeniedDiskName(notice).isEmpty();
        QCOMPARE(texts.first(), offered ? AllowAccessQuestion(notice) : notice);
        QCOMPARE(b.dialogs.shown().first().buttons,
                 offered ? MessageButtons::YesNo : MessageButtons::Ok);
        // An empty refusal is the double's way of granting the rights. Only then is the list read
        // again: "given" expects one hdl_toc, "refused" and "declined" expect none.
        const bool given = !asked.isEmpty() && refusal.isEmpty();
        QCOMPARE(b.commandsWith(QStringLiteral("hdl_toc")).size(), given ? 1 : 0);
        if (!refusal.isEmpty())
            QCOMPARE(texts.last(), AccessNotGivenMessage(QStringLiteral("sdb"), refusal));
        else
            QCOMPARE(texts.size(), 1);
    }

    // No PS2 disk found because the user has no rights on one: the same offer; once the rights
    // are given the disks are read again, and a disk that still cannot be opened is only named.
    void offerWhereNoDiskIsFound_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("given") << true << "";
        QTest::newRow("refused") << true << "the authorisation was cancelled";
        QTest::newRow("declined") << false << "";
    }
    void offerWhereNoDiskIsFound() {
        QFETCH(bool, yes);
        QFETCH(QString, refusal);
        DeviceBench b;
        FakeDiskAccess& access = b.diskAccess;
        access.answer = refusal;
        // The tool is a fake one whose listing names a disk it could not open.
        const QString tool = b.sim.toolPath();
        const QString folder = QFileInfo(tool).path() + u'/';
        // The simulated tool gives way to a link to the fake one under the same path. The link has
        // to replace the file, as QFile::link does not overwrite an existing one.
        QVERIFY(QFile::remove(tool) && QFile::link(FakeToolFolder::Program(), tool));
        // The doubled backslashes reach the script as escapes for the fake tool to print; only the
        // last \n is a real line end, closing the script line. The listing has one disk, hdd1, and
        // the notice about the disk that was refused.
        WriteFileBytes(folder + "fake_tool.script", ("print:Hard drives:\\n\\thdd1: 100 MB\\n" +
                                                     Denied + "\\n\\nOptical drives:\\n\n")
                                                        .toUtf8());
        b.dialogs.answerMessage(yes ? MessageAnswer::Yes : MessageAnswer::No);
        b.window.optLocal->click();
        const bool given = yes && refusal.isEmpty();
        // The click makes the first query and granted rights the second. The script does not
        // change, so the second listing holds the same notice again.
        QTRY_COMPARE(b.commandsWith(QStringLiteral("query")).size(), given ? 2 : 1);
        // Leaves time for a third query or a second question to turn up before the lists are
        // compared; without it a loop of offers could go unseen.
        QTest::qWait(50);
        QCOMPARE(access.asked, yes ? QStringList{"sdb"} : QStringList{});
        // With the rights given the expected texts are the question and then the plain message,
        // both built on the same notice: the second time the disk is named without another offer.
        QStringList texts{AllowAccessQuestion(NoPs2HddFoundMessage(Denied))};
        if (!refusal.isEmpty())
            texts << AccessNotGivenMessage(QStringLiteral("sdb"), refusal);
        if (given)
            texts << NoPs2HddFoundMessage(Denied);
        QCOMPARE(b.dialogs.messageTexts(), texts);
        // Each outcome, even the granted one, ends without a PS2 disk, so the choice has to be
        // back on the network option.
        QVERIFY(b.window.optLAN->isChecked());
    }

    // 126 and 127 are pkexec's own statuses, for a dismissed dialog and for a missing
    // authorisation, and have fixed texts. With 3 the step has spoken itself, and its line becomes
    // the failure without the closing line break. An empty failure means success.
    void authorisationOutcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("failure");
        QTest::newRow("given") << 0 << ""
                               << "";
        QTest::newRow("dismissed") << 126 << ""
                                   << "the authorisation was cancelled";
        QTest::newRow("not authorised") << 127 << ""
                                        << "the authorisation was refused";
        QTest::newRow("the step refused")
            << 3 << "hdl_dump: /dev/sda is in use by this computer (mounted at /).\n"
            << "hdl_dump: /dev/sda is in use by this computer (mounted at /).";
    }
    void authorisationOutcomes() {
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, failure);
        QCOMPARE(DiskAccessFailure(status, false, output), failure);
    }

    // The privileged step gives the rights only on a whole disk the bridge lists and the
    // computer does not use, named by its kernel name alone; setfacl is run without a shell.
    void privilegedStepChecksAgain_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        QTest::newRow("listed disk") << "sdb" << 0 << "";
        QTest::newRow("partition")
            << "sdb1" << 3 << "hdl_dump: /dev/sdb1 is not a whole disk that Kestova lists.";
        QTest::newRow("path") << "../sdb" << 3 << "hdl_dump: \"../sdb\" is not the name of a disk.";
        // A name that starts with a dash could be taken for an option by setfacl, so it is refused
        // for its form, before any disk is looked up.
        QTest::newRow("options for setfacl")
            << "-R" << 3 << "hdl_dump: \"-R\" is not the name of a disk.";
        QTest::newRow("unknown disk") << "sdz" << 3
                                      << "hdl_dump: /dev/sdz is not a whole disk that Kestova "
                                         "lists.";
        QTest::newRow("the computer's own disk")
            << "sda" << 3
            << "hdl_dump: /dev/sda is in use by this computer (mounted at /); Kestova never "
               "gives rights on it.";
        // An empty line leaves the wording open; the row still demands exit code 3, a single line
        // of output and no call of setfacl.
        QTest::newRow("node is a link") << "sdc" << 3 << "";
    }
    void privilegedStepChecksAgain() {
        QFETCH(QString, name);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        FakeSystem sys;
        sys.device(QStringLiteral("sda"), 2048, false,
                   {"dev=8:0", "sda2/partition=2", "sda2/dev=8:2", "device/serial=A"});
        // Ties the root folder to device 8:2, which is sda2 above. The step has to go from the
        // mounted partition to its whole disk to see that sda is in use.
        sys.file(QStringLiteral("proc/self/mountinfo"),
                 "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n");
        sys.device(QStringLiteral("sdb"), 2048, true,
                   {"dev=8:16", "sdb1/partition=1", "sdb1/dev=8:17", "device/serial=B"});
        sys.device(QStringLiteral("sdc"), 2048, true, {"dev=8:32", "device/serial=C"});
        // sdc is described like a proper disk, but its node becomes a link to sdb's. Rights given
        // through it would land on a disk other than the one named.
        QFile::remove(sys.root() + QStringLiteral("/dev/sdc"));
        QVERIFY(QFile::link(sys.root() + QStringLiteral("/dev/sdb"),
                            sys.root() + QStringLiteral("/dev/sdc")));
        // A setfacl that writes down what it was given.
        const QString log = sys.path(QStringLiteral("setfacl.log"));
        const QString setfacl = sys.path(QStringLiteral("setfacl"));
        // Each argument is followed by a bar, so the log shows where one ends and the next begins,
        // which a plain joined line would not.
        FakeSystem::write(setfacl, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + log.toUtf8() + "'\n");
        // Qt's permission flags use one hexadecimal digit each for owner, user, group and others,
        // so this is hexadecimal and not the octal 0755. Others need the execute right because the
        // step may run under another account.
        QFile::setPermissions(setfacl, QFile::Permissions(0x7755));
        sys.openToAll();
        QFile::setPermissions(sys.path(QString()), QFile::Permissions(0x7777));

        const Run r = sys.runAs(Step(), {name}, {{"KESTOVA_SETFACL", setfacl}}, true);
        QCOMPARE(r.exitCode, exitCode);
        if (exitCode == 0) {
            QCOMPARE(r.output, QString());
            // Under root the rights are expected for user 65534, since the step refuses to serve
            // the administrator; otherwise they go to the user running the test.
            const uid_t uid = ::geteuid() == 0 ? 65534 : ::getuid();
            QFile written(log);
            QVERIFY(written.open(QIODevice::ReadOnly));
            // For user 1000 the log reads "-m|u:1000:rw|--|", then the path of sdb and a bar. The
            // "--" ends the options, so the path cannot be read as one.
            QCOMPARE(QString::fromUtf8(written.readAll()),
                     "-m|u:" + QString::number(uid) + ":rw|--|" + sys.root() + "/dev/sdb|");
        } else {
            // The log is created by the fake setfacl alone, so its absence shows that the refusal
            // came before setfacl was started.
            QVERIFY(!QFile::exists(log));
            if (!line.isEmpty())
                QCOMPARE(r.output, line + u'\n');
            QCOMPARE(r.output.count(u'\n'), 1);
        }
    }

    // Without pkexec's word on who asked, the step does nothing for the administrator.
    void theAdministratorIsNotGivenRights() {
        if (::geteuid() != 0)
            QSKIP("needs to run as root");
        FakeSystem sys;
        // The same name is accepted in the "listed disk" row, so the refusal here comes from who
        // asks and not from the disk.
        sys.device(QStringLiteral("sdb"), 2048, true);
        const Run r = sys.runAs(Step(), {QStringLiteral("sdb")});
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.output,
                 QStringLiteral("hdl_dump: the administrator needs no rights on a disk.\n"));
    }
};

QTEST_MAIN(TestDiskAccess)
#include "tst_diskaccess.moc"
