// Describing a game on the Install page and queuing it: the checks of a request in their order,
// the space a game needs, the inject command line, "Add to Job Queue" (button and Enter in the
// name box), the reset of the page and the balloon, against the stand-in tool.
#include "devices/DeviceNames.h"
#include "jobs/JobQueue.h"
#include "operations/InstallRequest.h"
#include "operations/gui/InstallJobCreator.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "tool/ArgumentCheck.h"
#include "tool/ToolLocation.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

// Checks the Install page at two levels. Table-driven tests pass strings and hand-built
// InstallRequest values straight to the free functions: rounding, size parsing, validation and
// command building. The other tests click through a real window on an InstallBench, where Browse
// fills the page, "Add to Job Queue" validates it, stores a job with its command line and clears
// the page. Those tests must call prepare(), or at least load the demo set, before they touch the
// page. The metatype declaration lets a request be a test data column.
Q_DECLARE_METATYPE(InstallRequest)

namespace {

// The text for a missing name is an argument of the check and not fixed inside it, because queuing
// and Install Now word it differently. Rows that expect a missing name compare with this same
// constant.
const QString MissingForQueue = QLatin1String(InstallJobCreator::MissingNameForQueue);

// A request that passes every check: an image onto a local disk with room to spare.
InstallRequest GoodRequest(const std::function<void(InstallRequest&)>& change = {}) {
    InstallRequest r;
    r.isoSource = true;
    r.isoPath = QStringLiteral("/games/demo.iso");
    r.gameName = QStringLiteral("Demo");
    r.startup = QStringLiteral("SLUS_000.01");
    r.mediaType = QStringLiteral("DVD-ROM");
    // With 4300.4 MB the game needs 4352 MB: the size becomes 4300, and the next multiple of 128
    // is 34 * 128 = 4352. The free space below leaves ample room, so rows about space only lower
    // freeSpaceMB.
    r.gameSizeMB = QStringLiteral("4300.4");
    r.freeSpaceMB = QStringLiteral("10000");
    r.lanMode = false;
    r.diskEntry = QStringLiteral("hdd1:  [40.0 GB]");
    // Filled in although lanMode is false, so a row can switch to the console by setting lanMode
    // alone.
    r.consoleAddress = QStringLiteral("127.0.0.2");
    if (change)
        change(r);
    return r;
}

// Returns the checked flags by the numbers used on the command line, which start at 1 while the
// actions start at 0: flagAction(2) comes back as "3".
QStringList FlagsChecked(CompatMenu& compat) {
    QStringList checked;
    for (int index = 0; index < CompatFlagCount; ++index)
        if (compat.flagAction(index)->isChecked())
            checked << QString::number(index + 1);
    return checked;
}

// The bench with the demo set, hdd1: refreshed in local mode and an image chosen with Browse.
struct InstallBench : DeviceBench {
    // Path of the image made by prepare(), empty until then. Tests compare it with the job source
    // and the ISO box, and offer it again to the file dialog.
    QString image;

    // Must succeed before a test uses the page. It stops at the first step that fails, and callers
    // print the simulator's last error together with any message texts to show which one it was.
    bool prepare() {
        if (!sim.demo())
            return false;
        image = sim.makeImage(QStringLiteral("alpha quest.iso"), QStringLiteral("dvd"),
                              QStringLiteral("ALPHA QUEST"), QStringLiteral("SLUS_201.11"), 3);
        if (image.isEmpty())
            return false;
        window.optLocal->click();
        window.cmdAttach->click();
        // The answer has to be waiting before the click, because the click opens the file dialog
        // and goes on with whatever answer is there.
        dialogs.answerText(image);
        window.cmdISO->click();
        // A filled size shows that the image was really read, not just that its path was taken.
        // Exactly one dialog means that no message box came up on the way.
        return window.cmdAddGame->isEnabled() && !state.GameSizeMB.isEmpty() &&
               dialogs.shown().size() == 1; // only the file dialog
    }
    InstallJobCreator& creator() { return program->installJobCreator(); }
    JobQueue& queue() { return program->jobQueue(); }
};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". Every window test builds its own bench, so queue, settings and dialogs start fresh
// and the order of the tests does not matter.
class TestInstallJob : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all other slots, so the wait scale of 0.01 holds for the whole run.
    void initTestCase() { SetWaitScale(0.01); }

    void roundUpTo128_data() {
        // The column type and the type streamed into it must match exactly, so the numbers in the
        // rows are cast to qint64. A plain int would make Qt Test abort.
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("zero") << qint64(0) << qint64(0);
        QTest::newRow("one") << qint64(1) << qint64(128);
        QTest::newRow("just below a block") << qint64(127) << qint64(128);
        QTest::newRow("a block") << qint64(128) << qint64(128);
        QTest::newRow("just above a block") << qint64(129) << qint64(256);
        // 4300 / 128 is about 33.6, so 34 blocks are needed: 34 * 128 = 4352. The next row shows
        // that an exact multiple is not pushed up by another block.
        QTest::newRow("4300") << qint64(4300) << qint64(4352);
        QTest::newRow("4352") << qint64(4352) << qint64(4352);
        QTest::newRow("a dual-layer disc") << qint64(8152) << qint64(8192);
    }
    void roundUpTo128() {
        QFETCH(qint64, count);
        QFETCH(qint64, rounded);
        QCOMPARE(RoundUpTo128(count), rounded);
    }

    void wholeGameSize_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("megabytes"); // -1: no size
        QTest::newRow("fraction rounds down") << "4300.4" << qint64(4300);
        // A half goes to the even neighbour: 4300.5 gives 4300 and 4301.5 gives 4302. Rounding
        // halves up would give 4301 in the first case.
        QTest::newRow("half rounds to even, down") << "4300.5" << qint64(4300);
        QTest::newRow("half rounds to even, up") << "4301.5" << qint64(4302);
        QTest::newRow("whole") << "700" << qint64(700);
        // A size below one megabyte is still a size and yields 0, which differs from the rows
        // below where no size can be read at all.
        QTest::newRow("below one") << "0.09765625" << qint64(0);
        QTest::newRow("exponent") << "1.5E+3" << qint64(1500);
        QTest::newRow("empty: not read") << "" << qint64(-1);
        QTest::newRow("not a number") << "n/a" << qint64(-1);
        QTest::newRow("number and text") << "700MB" << qint64(-1);
        QTest::newRow("negative") << "-5" << qint64(-1);
        QTest::newRow("infinite") << "inf" << qint64(-1);
    }
    void wholeGameSize() {
        QFETCH(QString, text);
        QFETCH(qint64, megabytes);
        const std::optional<qint64> size = WholeGameSizeMB(text);
        // -1 can stand for "no size" because negative input is refused, so it never appears as a
        // real result.
        QCOMPARE(size.value_or(-1), megabytes);
    }

    void injectCommand_data() {
        QTest::addColumn<InstallRequest>("request");
        QTest::addColumn<QString>("line");
        // The words of the line are command, target, name, source, startup and flags. Backslashes
        // in a path are passed on as they are, without quoting or doubling.
        QTest::newRow("local disk, DVD, no flags") << GoodRequest([](InstallRequest& r) {
            r.isoPath = QStringLiteral("D:\\Games\\demo.iso");
        }) << "inject_dvd hdd1: Demo D:\\Games\\demo.iso SLUS_000.01";
        // The empty startup is written as a pair of quotes because flags follow it. Without that
        // placeholder "+1+3" would move into the startup's position. With no flags, as in the next
        // row, the line simply ends after the source.
        QTest::newRow("console, CD, flags 1 and 3, no startup")
            << GoodRequest([](InstallRequest& r) {
                   r.isoPath = QStringLiteral("D:\\Games\\demo.iso");
                   r.gameName = QStringLiteral("Demo Disc");
                   r.startup.clear();
                   r.mediaType = QStringLiteral("CD-ROM");
                   r.flags = QStringLiteral("+1+3");
                   r.lanMode = true;
                   r.consoleAddress = QStringLiteral("192.168.0.10");
               })
            << "inject_cd 192.168.0.10 \"Demo Disc\" D:\\Games\\demo.iso \"\" +1+3";
        QTest::newRow("no flags, no startup: ends with the source")
            << GoodRequest([](auto& r) { r.startup.clear(); })
            << "inject_dvd hdd1: Demo /games/demo.iso";
        QTest::newRow("flags after a startup")
            << GoodRequest([](auto& r) { r.flags = QStringLiteral("+8"); })
            << "inject_dvd hdd1: Demo /games/demo.iso SLUS_000.01 +8";
        QTest::newRow("path with blanks quoted")
            << GoodRequest([](auto& r) { r.isoPath = QStringLiteral("/my games/the demo.iso"); })
            << "inject_dvd hdd1: Demo \"/my games/the demo.iso\" SLUS_000.01";
        // The names form a comma-separated list indexed by the drive number: cd1: takes item 1,
        // counted from 0, which is "e:". In the row after this one item 1 is "0", meaning no other
        // name, so cd1: itself is used.
        QTest::newRow("optical drive with its other name") << GoodRequest([](auto& r) {
            r.isoSource = false;
            r.opticalEntry = QStringLiteral("cd1:  [4.19GB]");
            r.opticalDriveNames = QStringLiteral("d:,e:,");
        }) << "inject_dvd hdd1: Demo e: SLUS_000.01";
        QTest::newRow("optical drive without another name") << GoodRequest([](auto& r) {
            r.isoSource = false;
            r.opticalEntry = QStringLiteral("cd1:  [4.19GB]");
            r.opticalDriveNames = QStringLiteral("d:,0,");
        }) << "inject_dvd hdd1: Demo cd1: SLUS_000.01";
        // The comparison is exact and case-sensitive: only "DVD-ROM" gives inject_dvd, and any
        // other text falls to inject_cd.
        QTest::newRow("media type other than DVD-ROM")
            << GoodRequest([](auto& r) { r.mediaType = QStringLiteral("dvd-rom"); })
            << "inject_cd hdd1: Demo /games/demo.iso SLUS_000.01";
        // The target is everything up to and including the colon. Cutting a fixed five characters
        // would turn "hdd12:" into "hdd12", and the note after the size must not leak into the
        // line.
        QTest::newRow("a disk named past hdd9:") << GoodRequest([](auto& r) {
            r.diskEntry = QStringLiteral("hdd12:  [40.0 GB] - in use by this computer");
        }) << "inject_dvd hdd12: Demo /games/demo.iso SLUS_000.01";
    }
    void injectCommand() {
        QFETCH(InstallRequest, request);
        QFETCH(QString, line);
        QCOMPARE(BuildInjectCommand(request), line);
    }

    // The checks stop at the first that fails, in their order; a good request passes.
    void validation_data() {
        QTest::addColumn<InstallRequest>("request");
        QTest::addColumn<QString>("message");
        // Written out in full so that the wording itself is checked. Rows that call
        // NotEnoughSpaceMessage only check which message is chosen and with which numbers.
        const QString needs4352 =
            QStringLiteral("You do not have enough available space on your hard-drive to install "
                           "this game.\r\n\r\nTo install this game you need 4352MB and you only "
                           "have 4351MB available.");
        // An empty message means that the request passes. QString compares null and empty as
        // equal, so it does not matter which of the two is returned.
        QTest::newRow("good") << GoodRequest() << "";
        QTest::newRow("no image and no name: only the image") << GoodRequest([](auto& r) {
            r.isoPath.clear();
            r.gameName.clear();
        }) << "Please select an ISO to install.";
        QTest::newRow("no drive chosen before no name") << GoodRequest([](auto& r) {
            r.isoSource = false;
            r.isoPath.clear();
            r.gameName.clear();
        }) << "Please select an optical drive with a PS2 game disc in it.";
        // The image path holds a quote that would be refused for an image source. The row passes
        // because only the fields of the chosen source are checked.
        QTest::newRow("drive chosen, image path ignored") << GoodRequest([](auto& r) {
            r.isoSource = false;
            r.isoPath = QStringLiteral("/odd\"path.iso");
            r.opticalEntry = QStringLiteral("cd0:  [4.19GB]");
        }) << "";
        QTest::newRow("no name before no space") << GoodRequest([](auto& r) {
            r.gameName.clear();
            r.freeSpaceMB = QStringLiteral("0");
        }) << MissingForQueue;
        // The edge of the space check: exactly the rounded 4352 MB is enough, while the next row
        // is one megabyte short. The free 4351 MB would hold the raw 4300.4 MB, so it is the
        // rounded size that counts.
        QTest::newRow("4300.4 MB into 4352 MB free")
            << GoodRequest([](auto& r) { r.freeSpaceMB = QStringLiteral("4352"); }) << "";
        QTest::newRow("4300.4 MB into 4351 MB free")
            << GoodRequest([](auto& r) { r.freeSpaceMB = QStringLiteral("4351"); }) << needs4352;
        // 4351.99 is not rounded up to 4352, and the message repeats the free space as it was
        // given.
        QTest::newRow("free space with a fraction")
            << GoodRequest([](auto& r) { r.freeSpaceMB = QStringLiteral("4351.99"); })
            << NotEnoughSpaceMessage(4352, QStringLiteral("4351.99"));
        // The unknown value counts as 0 in the comparison but is shown as the empty text it is, so
        // no number stands before "MB available".
        QTest::newRow("free space not known counts as 0")
            << GoodRequest([](auto& r) { r.freeSpaceMB.clear(); })
            << "You do not have enough available space on your hard-drive to install this "
               "game.\r\n\r\nTo install this game you need 4352MB and you only have MB available.";
        QTest::newRow("size not known")
            << GoodRequest([](auto& r) { r.gameSizeMB.clear(); }) << GameSizeUnknownMessage();
        // Two faults at once show that space is checked before the characters of the name. The
        // next row has enough room, so the same name is now the one reported.
        QTest::newRow("space before a name with a quote") << GoodRequest([](auto& r) {
            r.gameName = QStringLiteral("Demo \"2\"");
            r.freeSpaceMB = QStringLiteral("10");
        }) << NotEnoughSpaceMessage(4352, QStringLiteral("10"));
        QTest::newRow("name with a quote")
            << GoodRequest([](auto& r) { r.gameName = QStringLiteral("Demo \"2\""); })
            << ArgumentProblem(ArgumentKind::GameName, QStringLiteral("Demo \"2\""));
        QTest::newRow("name with a tab")
            << GoodRequest([](auto& r) { r.gameName = QStringLiteral("Demo\t2"); })
            << ArgumentProblem(ArgumentKind::GameName, QStringLiteral("Demo\t2"));
        QTest::newRow("path with a quote")
            << GoodRequest([](auto& r) { r.isoPath = QStringLiteral("/games/odd\" name.iso"); })
            << ArgumentProblem(ArgumentKind::FilePath, QStringLiteral("/games/odd\" name.iso"));
        QTest::newRow("startup with a blank")
            << GoodRequest([](auto& r) { r.startup = QStringLiteral("SLUS 000.01"); })
            << ArgumentProblem(ArgumentKind::StartupFile, QStringLiteral("SLUS 000.01"));
        // The blank would split the address into two arguments. It matters only with lanMode set;
        // the row after this one has a bad address with a local disk as target and passes.
        QTest::newRow("console address with a blank") << GoodRequest([](auto& r) {
            r.lanMode = true;
            r.consoleAddress = QStringLiteral("127.0.0.2 127.0.0.3");
        }) << ArgumentProblem(ArgumentKind::ConsoleAddress, QStringLiteral("127.0.0.2 127.0.0.3"));
        QTest::newRow("address not used for a local disk")
            << GoodRequest([](auto& r) { r.consoleAddress = QStringLiteral("127.0.0.2\""); }) << "";
        QTest::newRow("no console address") << GoodRequest([](auto& r) {
            r.lanMode = true;
            r.consoleAddress.clear();
        }) << EnterAddressMessage();
        QTest::newRow("no local disk")
            << GoodRequest([](auto& r) { r.diskEntry.clear(); }) << NoHddSelectedMessage();
    }
    void validation() {
        QFETCH(InstallRequest, request);
        QFETCH(QString, message);
        // The expected text is compared in full, so a row fails both when the wrong check answers
        // first and when a good request is refused.
        QCOMPARE(InstallRequestProblem(request, MissingForQueue), message);
    }

    void argumentProblems_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        // The kinds travel as int, which Qt already knows as a column type, and are cast back in
        // the test.
        const int name = int(ArgumentKind::GameName);
        const int path = int(ArgumentKind::FilePath);
        const int startup = int(ArgumentKind::StartupFile);
        QTest::newRow("name with blanks") << name << "Alpha Quest" << false;
        QTest::newRow("name with a tab") << name << "Alpha\tQuest" << true;
        QTest::newRow("path with a tab") << path << "/games/a\tb.iso" << true;
        QTest::newRow("startup") << startup << "SLUS_201.11" << false;
        // Accepted because the startup is optional.
        QTest::newRow("empty startup") << startup << "" << false;
        QTest::newRow("startup with a quote") << startup << "SLUS\"" << true;
        QTest::newRow("startup with a tab") << startup << "SLUS\t1" << true;
    }
    // What the check lets through stays one argument of its own on the command line.
    void argumentProblems() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        QCOMPARE(!ArgumentProblem(ArgumentKind(kind), text).isEmpty(), refused);
        // An accepted empty startup has nothing to follow through the split: the line would hold
        // only two blanks between "a" and "b".
        if (refused || text.isEmpty())
            return;
        // A startup goes onto the command line without quotes, so the check alone must keep out
        // what would split it. Names and paths go through QuoteArg, which is why blanks are
        // allowed in them.
        const QString quoted =
            ArgumentKind(kind) == ArgumentKind::StartupFile ? text : QuoteArg(text);
        QCOMPARE(SplitCommandLine(QStringLiteral("a ") + quoted + QStringLiteral(" b")),
                 (QStringList{QStringLiteral("a"), text, QStringLiteral("b")}));
    }

    // The whole way of one game into the queue; the queued line installs it on the stand-in.
    void addToQueue() {
        InstallBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError() + b.dialogs.messageTexts().join('|')));
        frmMain& w = b.window;
        QCOMPARE(w.txtGameName->text(), QStringLiteral("ALPHA QUEST"));
        // Differs from the image's own title in case only, so the job's name proves that the box
        // was read.
        w.txtGameName->setText(QStringLiteral("Alpha Quest"));
        w.txtGameStartup->clear(); // the stand-in takes the image's own
        b.compat.flagAction(0)->setChecked(true);
        b.compat.flagAction(7)->setChecked(true);
        const int before = b.queue().jobCount();

        w.cmdAddGame->click();
        QCOMPARE(b.dialogs.messageTexts(), QStringList());
        QCOMPARE(b.queue().jobCount(), before + 1);
        // Jobs are numbered from 1, so the count is also the number of the last job. The record is
        // kept as a copy and is still there to run after the page has been cleared.
        const JobRecord job = b.queue().job(b.queue().jobCount());
        QCOMPARE(job.Result, JobPending);
        QCOMPARE(job.Task, QStringLiteral("Install"));
        QCOMPARE(job.Source, b.image);
        QCOMPARE(job.Destination, QStringLiteral("hdd1:"));
        QCOMPARE(job.Name, QStringLiteral("Alpha Quest"));
        // The quote pair belongs to the command line only. The job's own field stays empty, while
        // JobCommand below carries the pair to hold the place before the flags.
        QCOMPARE(job.Startup, QString()); // not the quote pair
        QCOMPARE(job.Type, QStringLiteral("DVD-ROM"));
        QCOMPARE(job.Flags, QStringLiteral("+1+8"));
        QCOMPARE(job.JobCommand, QStringLiteral("inject_dvd hdd1: \"Alpha Quest\" ") +
                                     QuoteArg(b.image) + QStringLiteral(" \"\" +1+8"));
        for (QPushButton* button : {w.cmdStart, w.cmdRemove, w.cmdClear})
            QVERIFY(button->isEnabled());
        QCOMPARE(b.tray.balloons,
                 (QList<QPair<QString, QString>>{
                     {QStringLiteral("Kestova"), QStringLiteral("Job added to job queue")}}));

        // The page is ready for the next game.
        QVERIFY(w.optISO->isChecked());
        QCOMPARE(FlagsChecked(b.compat), QStringList());
        QVERIFY(!w.cmdCompat->isEnabled());
        for (QLineEdit* box : {w.txtISO, w.txtGameName, w.txtGameStartup, w.txtGameSize})
            QCOMPARE(box->text(), QString());
        QCOMPARE(w.cmbType->currentText(), QStringLiteral("DVD-ROM"));
        QCOMPARE(w.cmbOptical->currentIndex(), -1);
        // isHidden() is true only for a widget hidden explicitly. isVisible() would also be false
        // just because the window was never shown.
        QVERIFY(w.lblDVD9->isHidden());
        QCOMPARE(b.state.GameSizeMB, QString());

        // What was queued is a command line the tool carries out as meant.
        const SimFixture::Result run = b.sim.run(SplitCommandLine(job.JobCommand));
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        const SimFixture::Result toc = b.sim.run({QStringLiteral("hdl_toc"), job.Destination});
        QVERIFY2(toc.output.contains(QLatin1String("Alpha Quest")), qPrintable(toc.output));
        QVERIFY2(toc.output.contains(QLatin1String("1+8")), qPrintable(toc.output));

        // A second game goes last.
        b.dialogs.answerText(b.image);
        w.cmdISO->click();
        // "1" turns the balloons off. The job is still added, and only the first job's balloon
        // remains in the list.
        b.settings.write(QStringLiteral("BalloonTips"), QStringLiteral("1"));
        w.cmdAddGame->click();
        QCOMPARE(b.queue().jobCount(), before + 2);
        QCOMPARE(b.queue().job(before + 2).Name, QStringLiteral("ALPHA QUEST"));
        QCOMPARE(b.queue().job(before + 2).Result, JobPending);
        QCOMPARE(b.tray.balloons.size(), 1); // balloons turned off
    }

    void enterInNameBoxAddsTheJob() {
        InstallBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError() + b.dialogs.messageTexts().join('|')));
        frmMain& w = b.window;
        // Counts the box's own returnPressed signal. Zero means that the key was taken before the
        // line edit could handle it.
        QSignalSpy returns(w.txtGameName, &QLineEdit::returnPressed);

        QTest::keyClick(w.txtGameName, Qt::Key_Return);
        QCOMPARE(b.queue().jobCount(), 1);
        QCOMPARE(b.queue().job(1).Name, QStringLiteral("ALPHA QUEST"));
        QCOMPARE(returns.count(), 0); // the box never saw the key

        // As a click: nothing while the button cannot be pressed.
        w.txtGameName->setText(QStringLiteral("Beta"));
        // The first job emptied the page, so a request made now would be refused for lack of an
        // image. No message and no new job together show that the key did not even start the
        // checks.
        w.cmdAddGame->setEnabled(false);
        QTest::keyClick(w.txtGameName, Qt::Key_Enter);
        QCOMPARE(b.queue().jobCount(), 1);
        QCOMPARE(b.dialogs.messageTexts(), QStringList());
        QCOMPARE(returns.count(), 0);
    }

    // A refused request shows its message and changes nothing.
    void refusedRequestQueuesNothing_data() {
        QTest::addColumn<QString>("freeSpace");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("not enough space")
            << "4351"
            << "Alpha" << NotEnoughSpaceMessage(4352, QStringLiteral("4351"));
        // 4352 MB is just enough for the game, so in this row and the next only the name can be
        // the cause.
        QTest::newRow("quote in the name")
            << "4352"
            << "Alpha \"Q\"" << ArgumentProblem(ArgumentKind::GameName, "Alpha \"Q\"");
        QTest::newRow("no name") << "4352"
                                 << "" << MissingForQueue;
    }
    void refusedRequestQueuesNothing() {
        QFETCH(QString, freeSpace);
        QFETCH(QString, name);
        QFETCH(QString, message);
        InstallBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError() + b.dialogs.messageTexts().join('|')));
        frmMain& w = b.window;
        // Overwrites the size read from the small test image, so the space check works with 4300.4
        // MB and the free space of the row. This must come after prepare(), which fills the size
        // itself.
        b.state.GameSizeMB = QStringLiteral("4300.4");
        b.state.FreeSpaceMB = freeSpace;
        w.txtGameName->setText(name);
        b.compat.flagAction(2)->setChecked(true);
        // Drops what prepare() recorded, so the messages below come from this click alone.
        b.dialogs.clear();

        w.cmdAddGame->click();
        QCOMPARE(b.dialogs.messageTexts(), QStringList{message});
        QCOMPARE(b.dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        QCOMPARE(b.dialogs.lastMessage()->buttons, MessageButtons::Ok);
        QCOMPARE(b.dialogs.lastMessage()->title, QString()); // the application title
        QCOMPARE(b.queue().jobCount(), 0);
        QVERIFY(b.tray.balloons.isEmpty());
        // Path, name and flag stay as entered, so the user can correct the one fault and try
        // again. The start button stays off because the queue is still empty.
        QCOMPARE(w.txtISO->text(), b.image);
        QCOMPARE(w.txtGameName->text(), name);
        QCOMPARE(FlagsChecked(b.compat), QStringList{QStringLiteral("3")});
        QVERIFY(!w.cmdStart->isEnabled());
    }

    // Install Now asks for the name in its own words and names the target the same way.
    void validateForInstallNow() {
        InstallBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError() + b.dialogs.messageTexts().join('|')));
        b.window.txtGameName->clear();
        b.dialogs.clear();
        // Returns false and shows the message itself, so a caller has only to stop.
        QVERIFY(!b.creator().ValidateInstallRequest(
            QLatin1String(InstallJobCreator::MissingNameForInstall)));
        QCOMPARE(b.dialogs.messageTexts(),
                 QStringList{QStringLiteral("Please enter a name for the game to install.")});
        // The target can be asked for while the request is still incomplete: the name is missing
        // at this point.
        QCOMPARE(b.creator().InjectTarget(), QStringLiteral("hdd1:"));
        b.window.txtGameName->setText(QStringLiteral("Alpha"));
        QVERIFY(b.creator().ValidateInstallRequest(
            QLatin1String(InstallJobCreator::MissingNameForInstall)));
        // The startup comes from the image, and with no flags set the line ends there.
        QCOMPARE(b.creator().BuildInjectCommand(), QStringLiteral("inject_dvd hdd1: Alpha ") +
                                                       QuoteArg(b.image) +
                                                       QStringLiteral(" SLUS_201.11"));
    }

    // An image the tool cannot read leaves no size behind from the game chosen before it.
    void unreadableImageIsNotQueued() {
        InstallBench b;
        // prepare() leaves a valid size from the first image. If choosing the next image did not
        // clear it, the unreadable one would pass the space check with a size that is not its own.
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError() + b.dialogs.messageTexts().join('|')));
        const QString foreign =
            b.sim.makeImage(QStringLiteral("linux.iso"), QStringLiteral("foreign"),
                            QStringLiteral("LINUX"), QString(), 2);
        QVERIFY2(!foreign.isEmpty(), qPrintable(b.sim.lastError()));
        b.dialogs.answerText(foreign);
        b.window.cmdISO->click();
        // The path is taken into the box even though the image cannot be read, so it is the
        // missing size that stops the request.
        QCOMPARE(b.window.txtISO->text(), foreign);
        b.dialogs.clear();

        b.window.cmdAddGame->click();
        QCOMPARE(b.dialogs.messageTexts(), QStringList{GameSizeUnknownMessage()});
        QCOMPARE(b.queue().jobCount(), 0);
    }

    void resetKeepsOrSelectsTheSource_data() {
        QTest::addColumn<bool>("selectIso");
        QTest::newRow("queued: image files") << true;
        QTest::newRow("installed at once: source kept") << false;
    }
    void resetKeepsOrSelectsTheSource() {
        QFETCH(bool, selectIso);
        InstallBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        w.optOptical->click(); // the demo's drive holds a disc
        QCOMPARE(w.txtGameName->text(), QStringLiteral("SKY GARDEN"));
        QCOMPARE(w.cmbOptical->currentIndex(), 0);
        w.cmbType->setCurrentIndex(0);
        // Shows the label and sets a flag by hand, so that the checks after the reset have
        // something to see change.
        w.lblDVD9->setVisible(true);
        b.compat.flagAction(1)->setChecked(true);

        // With true the page goes back to image files, with false the optical source stays chosen.
        // Everything else is cleared the same way in both cases.
        b.creator().ResetInstallPage(selectIso);
        QCOMPARE(w.optISO->isChecked(), selectIso);
        QCOMPARE(w.optOptical->isChecked(), !selectIso);
        // The drive is deselected even when the optical source is kept, so the next game needs a
        // new choice of drive.
        QCOMPARE(w.cmbOptical->currentIndex(), -1);
        QCOMPARE(FlagsChecked(b.compat), QStringList());
        QVERIFY(!w.cmdCompat->isEnabled());
        for (QLineEdit* box : {w.txtISO, w.txtGameName, w.txtGameStartup, w.txtGameSize})
            QCOMPARE(box->text(), QString());
        QCOMPARE(w.cmbType->currentText(), QStringLiteral("DVD-ROM"));
        QVERIFY(w.lblDVD9->isHidden());
        QCOMPARE(b.state.GameSizeMB, QString());
    }
};

// Supplies main() with an application object, which the widgets need, and runs the slots. The moc
// output is included here because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(TestInstallJob)
#include "tst_installjob.moc"
