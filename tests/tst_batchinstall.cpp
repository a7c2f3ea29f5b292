// Installing many images in one step: which files and folders make a batch, how the batch
// window reads them with the stand-in, names them, refuses what the command line cannot carry,
// and queues them; the ways several images reach it (command line, Browse, folders, drop).
#include "devices/DeviceNames.h"
#include "jobs/JobQueue.h"
#include "operations/BatchImages.h"
#include "operations/BatchModel.h"
#include "operations/gui/BatchInstall.h"
#include "operations/gui/InstallJobCreator.h"
#include "operations/gui/frmBatch.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "tool/ArgumentCheck.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Creates the missing parent folders first, so a caller can name a nested path such as
// set/sub/deeper/c.bin straight away. An existing file is replaced, and a short or failed write
// gives false, because write() then returns something other than the full size.
bool WriteFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A PS2 disc image made by genisoimage: system identifier PLAYSTATION and a SYSTEM.CNF that
// names the startup file. Empty when genisoimage is missing or failed.
QString GenIsoImage(const QString& folder, const QString& file, const QString& volume,
                    const QString& startup) {
    // The program is looked up on PATH at run time. The empty result is left to the caller, which
    // turns it into a test failure with its own message.
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("genisoimage"));
    if (exe.isEmpty())
        return {};
    // The source tree is named after the volume, so two images made in one folder with different
    // volumes do not mix their files: GENGAME is built from tree-GENGAME.
    const QString tree = folder + QStringLiteral("/tree-") + volume;
    // For the startup file SLUS_300.03 the first line reads BOOT2 = cdrom0:\SLUS_300.03;1. The
    // file it names is written next to SYSTEM.CNF, so the boot line points at something that
    // exists on the disc.
    if (!WriteFile(tree + QStringLiteral("/SYSTEM.CNF"),
                   "BOOT2 = cdrom0:\\" + startup.toLatin1() + ";1\r\nVER = 1.00\r\n") ||
        !WriteFile(tree + u'/' + startup, "game"))
        return {};
    // The image goes beside the tree and not into it, so it cannot become part of its own
    // contents. The file argument may hold sub-folders, which are made here.
    const QString out = folder + u'/' + file;
    QDir().mkpath(QFileInfo(out).path());
    QProcess p;
    p.start(exe, {"-quiet", "-sysid", "PLAYSTATION", "-V", volume, "-o", out, tree});
    // waitForFinished() is also false when the process never started. The exit status is tested
    // before the exit code because the code means nothing after a crash.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return out;
}

// A cue sheet beside its track, which is a copy of image.
QString CueSheetFor(const QString& image, const QString& cuePath) {
    // Exactly four characters are cut off, so cuePath must end in an extension of that length:
    // "cue folder/Disc Sheet.cue" gives "cue folder/Disc Sheet.bin".
    const QString bin = cuePath.left(cuePath.size() - 4) + QStringLiteral(".bin");
    QDir().mkpath(QFileInfo(cuePath).path());
    // QFile::copy() does not overwrite, so a second call with the same cue path returns an empty
    // text instead of reusing the old track.
    if (!QFile::copy(image, bin))
        return {};
    // The sheet names the track by file name alone, which ties it to the folder the sheet lies in.
    // MODE1/2048 fits because the track is a plain ISO image, whose sectors hold 2048 bytes of
    // data and nothing else.
    const QByteArray sheet = "FILE \"" + QFileInfo(bin).fileName().toUtf8() +
                             "\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n";
    return WriteFile(cuePath, sheet) ? cuePath : QString();
}

// The demo set with hdd1: refreshed in local mode: the target of the queued installs.
struct BatchBench : DeviceBench {
    // The demo devices must exist before the clicks, since attaching reads the disk they describe.
    // A filled FreeSpaceMB is the sign that this read worked, so a test that gets true starts with
    // a known target.
    bool prepare() {
        if (!sim.demo())
            return false;
        window.optLocal->click();
        window.cmdAttach->click();
        // The runs made while attaching are forgotten here, so a test can compare the whole
        // command list with what its batch alone should run.
        commands.clear();
        return !state.FreeSpaceMB.isEmpty();
    }
    QString image(const QString& file, const QString& kind, const QString& volume,
                  const QString& startup) {
        // makeImage writes into the fixture's folder; sub-folders are made here.
        QDir().mkpath(QFileInfo(sim.filePath(file)).path());
        // Every image is made with a size of 1 MB, so the tests differ only in kind, label and
        // startup file.
        return sim.makeImage(file, kind, volume, startup, 1);
    }
    BatchInstall& batch() { return program->batchInstall(); }
    BatchModel& model() { return batch().model(); }
    JobQueue& queue() { return program->jobQueue(); }
    // Names come in row order, which is the order the images were handed over in. The tests
    // compare whole lists and so check order and number as well.
    QStringList names() {
        QStringList list;
        for (int row = 0; row < model().size(); ++row)
            list << model().entry(row).name;
        return list;
    }
    QList<BatchEntry::State> states() {
        QList<BatchEntry::State> list;
        for (int row = 0; row < model().size(); ++row)
            list << model().entry(row).state;
        return list;
    }
    // Queue rows count from 1 up to and including jobCount(), while the batch model's rows count
    // from 0. A test that mixes the two has to shift by one.
    QStringList jobCommands() {
        QStringList list;
        for (int row = 1; row <= queue().jobCount(); ++row)
            list << queue().job(row).JobCommand;
        return list;
    }
    // The tick goes through setData() with the check state role, the way a table view sets it, so
    // the model's own rules may turn it down. The result is not returned: tests look at
    // checkedRows() afterwards.
    void check(int row, bool on) {
        model().setData(model().index(row, BatchModel::FileColumn),
                        on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
};

using State = BatchEntry::State;

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Tests that need devices build a local BatchBench, so no queue, setting or disk carries
// over from one test to the next.
class TestBatchInstall : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the scale is in force before any bench is
    // created.
    void initTestCase() { SetWaitScale(0.01); }

    // Files and folders as they are handed over (names relative to a folder of the test's):
    // set/ holds a.iso, d.gi, e.iml, readme.txt, sub/b.nrg and sub/deeper/c.CUE with c.bin
    // beside it; pair.cue and pair.bin lie side by side, lone.bin has no cue sheet.
    void imagesIn_data() {
        // Both columns hold relative names, because the temporary folder is only known once the
        // test itself runs; imagesIn() puts the folder in front of them.
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("images");
        // Expected here: a folder's own files come before those of its sub-folders, the extension
        // matches in any case (c.CUE), readme.txt is passed over, and c.bin is left out because
        // its cue sheet already stands for it.
        QTest::newRow("a folder gives its images, sub-folders included")
            << QStringList{"set"}
            << QStringList{"set/a.iso", "set/d.gi", "set/e.iml", "set/sub/b.nrg",
                           "set/sub/deeper/c.CUE"};
        QTest::newRow("a bin beside its cue sheet is taken through it")
            << QStringList{"pair.bin"} << QStringList{"pair.cue"};
        // pair.bin is replaced by pair.cue, which is already in the list, so the repeat has to be
        // recognised after the replacement and not before it.
        QTest::newRow("cue sheet and its bin are offered once")
            << QStringList{"pair.cue", "pair.bin"} << QStringList{"pair.cue"};
        QTest::newRow("a bin without a cue sheet is kept")
            << QStringList{"lone.bin"} << QStringList{"lone.bin"};
        // The first mention decides the place: the second lone.bin vanishes and set/a.iso stays
        // second.
        QTest::newRow("order kept, repeats dropped")
            << QStringList{"lone.bin", "set/a.iso", "lone.bin"}
            << QStringList{"lone.bin", "set/a.iso"};
        // set/e.iml keeps the first place it was given, and the folder then adds its other four
        // images without naming that one again.
        QTest::newRow("a file and the folder it is in")
            << QStringList{"set/e.iml", "set"}
            << QStringList{"set/e.iml", "set/a.iso", "set/d.gi", "set/sub/b.nrg",
                           "set/sub/deeper/c.CUE"};
    }
    void imagesIn() {
        QFETCH(QStringList, given);
        QFETCH(QStringList, images);
        QTemporaryDir dir;
        // The full set of files is made for every row, so a row also shows that neighbours nobody
        // asked for stay out. One byte of content is enough, as the expected lists depend on names
        // and places only.
        for (const char* name :
             {"set/a.iso", "set/d.gi", "set/e.iml", "set/readme.txt", "set/sub/b.nrg",
              "set/sub/deeper/c.CUE", "set/sub/deeper/c.bin", "pair.cue", "pair.bin", "lone.bin"})
            QVERIFY(WriteFile(dir.filePath(QLatin1String(name)), "x"));
        // The same conversion is applied to the input and the expected list, so the comparison
        // covers full paths and their order.
        const auto inDir = [&](const QStringList& names) {
            QStringList paths;
            for (const QString& name : names)
                paths << dir.filePath(name);
            return paths;
        };
        QCOMPARE(ImagesIn(inDir(given)), inDir(images));
    }

    void gameNames_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("byLabel");
        QTest::addColumn<QString>("name");
        // A label is present here but the rule is the file name, so "FQ" must be ignored. The dot,
        // bracket and blank handling of the later rows is likewise about the path alone.
        QTest::newRow("file name without its extension") << "/g/Final Quest (USA).iso"
                                                         << "FQ" << false << "Final Quest (USA)";
        QTest::newRow("two-letter extension") << "/g/Game.gi"
                                              << "" << false << "Game";
        // Only the last dot starts the extension: "Vol. 2.Disc.iml" loses ".iml" and nothing more.
        QTest::newRow("dots inside the name kept") << "/g/Vol. 2.Disc.iml"
                                                   << "" << false << "Vol. 2.Disc";
        // A backslash counts as a folder separator too; otherwise the name would come out as
        // "C:\g\x".
        QTest::newRow("folder written with backslashes") << "C:\\g\\x.nrg"
                                                         << "" << false << "x";
        // Cutting the extension would leave no name at all, so the text is kept whole.
        QTest::newRow("a name that is only an extension") << "/g/.iso"
                                                          << "" << false << ".iso";
        QTest::newRow("the disc's label") << "/g/fq.iso"
                                          << "FINAL QUEST" << true << "FINAL QUEST";
        // The label rule falls back to the file name when the disc has no label, so a game does
        // not end up nameless.
        QTest::newRow("no label: the file name") << "/g/fq.cue"
                                                 << "" << true << "fq";
    }
    void gameNames() {
        QFETCH(QString, path);
        QFETCH(QString, label);
        QFETCH(bool, byLabel);
        QFETCH(QString, name);
        QCOMPARE(BatchGameName(path, label,
                               byLabel ? BatchNameSource::DiscLabel : BatchNameSource::FileName),
                 name);
    }

    // Images made by the stand-in and by genisoimage, one that is not a PS2 disc and a cue
    // sheet, with blanks and non-ASCII letters in their paths: each is read in turn, the table
    // shows what the tool said, and the checked ones are queued in order with the Install
    // page's command line.
    void batchIsReadAndQueuedInOrder() {
        BatchBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError()));
        // The labels differ from the file names on purpose of the later checks: "SKY RACER"
        // against "Sky Garden Racer" shows which of the two the default rule used.
        const QString sky = b.image(QStringLiteral("Sky Garden Racer.iso"), QStringLiteral("dvd"),
                                    QStringLiteral("SKY RACER"), QStringLiteral("SLUS_210.01"));
        const QString cafe = b.image(QStringLiteral("Café Ölen.iso"), QStringLiteral("cd"),
                                     QStringLiteral("OLEN"), QStringLiteral("SLES_500.02"));
        const QString gen =
            GenIsoImage(b.sim.filePath(QStringLiteral("gen")), QStringLiteral("Made By Gen.iso"),
                        QStringLiteral("GENGAME"), QStringLiteral("SLUS_300.03"));
        const QString foreign = b.image(QStringLiteral("Not A Game.iso"), QStringLiteral("foreign"),
                                        QStringLiteral("DATA"), QStringLiteral("SLUS_000.00"));
        // This image is not handed over itself. It only supplies the track that the cue sheet
        // points at, so its startup file can reach the table through the sheet alone.
        const QString track = b.image(QStringLiteral("track.iso"), QStringLiteral("cd"),
                                      QStringLiteral("SHEET GAME"), QStringLiteral("SCES_400.04"));
        QVERIFY2(!sky.isEmpty() && !cafe.isEmpty() && !foreign.isEmpty() && !track.isEmpty(),
                 qPrintable(b.sim.lastError()));
        // A missing genisoimage fails the test instead of skipping it, so this test needs that
        // program installed.
        QVERIFY2(!gen.isEmpty(), "genisoimage did not make an image");
        const QString cue =
            CueSheetFor(track, b.sim.filePath(QStringLiteral("cue folder/Disc Sheet.cue")));
        QVERIFY(!cue.isEmpty());
        const QStringList images{sky, cafe, gen, foreign, cue};

        // The checks that follow do not wait, so they rely on OpenImages() coming back only when
        // the last image has been read.
        b.source.OpenImages(images);

        // One run is expected for each image, the foreign one included, since only the tool's
        // answer tells that it is no game. For the cue sheet the command carries the sheet's path,
        // not the track's.
        QStringList expectedCommands;
        for (const QString& image : images)
            expectedCommands << ImageInfoArguments(image);
        QCOMPARE(b.commands, expectedCommands);
        QCOMPARE(b.names(), (QStringList{"Sky Garden Racer", "Café Ölen", "Made By Gen",
                                         "Not A Game", "Disc Sheet"}));
        // NotGame is kept apart from Failed: the tool ran and gave an answer, it just was not a
        // game. The entry after it is still read.
        QCOMPARE(b.states(), (QList<State>{State::Ready, State::Ready, State::Ready, State::NotGame,
                                           State::Ready}));
        QCOMPARE(b.model().entry(0).mediaType, QStringLiteral("DVD-ROM"));
        QCOMPARE(b.model().entry(1).mediaType, QStringLiteral("CD-ROM"));
        QCOMPARE(b.model().entry(2).startup, QStringLiteral("SLUS_300.03"));
        QCOMPARE(b.model().entry(4).startup, QStringLiteral("SCES_400.04"));
        QVERIFY2(BatchModel::StatusText(b.model().entry(3))
                     .contains(QStringLiteral("not a Playstation CD-ROM/DVD-ROM.")),
                 qPrintable(BatchModel::StatusText(b.model().entry(3))));
        // The foreign disc cannot be checked; the games are checked at first.
        QCOMPARE(b.model().checkedRows(), (QList<int>{0, 1, 2, 4}));
        // Without this flag a view offers no tick box that the user could set, which goes further
        // than turning the tick down afterwards.
        QVERIFY(!(b.model().flags(b.model().index(3, 0)) & Qt::ItemIsUserCheckable));
        frmBatch& w = *b.batch().window();
        QVERIFY(w.isVisible());
        // The foreign disc counts as read, so the number says how many images were dealt with and
        // not how many can be installed.
        QCOMPARE(w.lblProgress->text(), QStringLiteral("5 of 5 read"));
        QVERIFY(!w.cmdCancel->isEnabled() && w.cmdAddGames->isEnabled());
        QVERIFY(b.window.optISO->isEnabled());      // the main window is unlocked again
        QVERIFY(b.window.txtISO->text().isEmpty()); // the Install page is left as it was

        // The user renames one game, makes another a CD, leaves one out and gives the cue
        // sheet's game flags 1 and 3 with the menu.
        QVERIFY(b.model().setData(b.model().index(0, BatchModel::NameColumn),
                                  QStringLiteral("Sky Racer")));
        QVERIFY(b.model().setData(b.model().index(2, BatchModel::TypeColumn),
                                  QStringLiteral("CD-ROM")));
        b.check(1, false);
        // The flags menu works on the selected row, so row 4 is selected before the actions are
        // used. The two flag checks below show that row 4 changed and row 0 did not.
        w.lstBatch->setCurrentIndex(b.model().index(4, 0));
        w.lstBatch->selectRow(4);
        QVERIFY(w.cmdCompat->isEnabled());
        // The action names count from 0 and the flags from 1: mnuFlags0 is flag 1 and mnuFlags2 is
        // flag 3.
        QAction* flag1 = w.findChild<QAction*>(QStringLiteral("mnuFlags0"));
        QAction* flag3 = w.findChild<QAction*>(QStringLiteral("mnuFlags2"));
        QVERIFY(flag1 && flag3);
        flag1->setChecked(true);
        flag3->setChecked(true);
        QCOMPARE(CompatFlagsText(b.model().entry(4).flags), QStringLiteral("+1+3"));
        QCOMPARE(CompatFlagsText(b.model().entry(0).flags), QString());

        // The count is taken before the click, so mid(before) below holds only the jobs this press
        // added.
        const int before = b.queue().jobCount();
        w.cmdAddGames->click();

        const QString target = b.program->installJobCreator().InjectTarget();
        QCOMPARE(target, QStringLiteral("hdd1:"));
        // Rows 0, 2 and 4 arrive in row order; row 1 was unticked and row 3 cannot be ticked. The
        // edits show up as the new name in the first line and inject_cd in the second, and flags
        // follow the startup file only where some are set.
        QCOMPARE(b.jobCommands().mid(before),
                 (QStringList{"inject_dvd hdd1: \"Sky Racer\" \"" + sky + "\" SLUS_210.01",
                              "inject_cd hdd1: \"Made By Gen\" \"" + gen + "\" SLUS_300.03",
                              "inject_cd hdd1: \"Disc Sheet\" \"" + cue + "\" SCES_400.04 +1+3"}));
        // Queue rows start at 1, so before + 3 is the third new job, the cue sheet's.
        const JobRecord job = b.queue().job(before + 3);
        QCOMPARE(job.Task, QStringLiteral("Install"));
        QCOMPARE(job.Source, cue);
        QCOMPARE(job.Name, QStringLiteral("Disc Sheet"));
        QCOMPARE(job.Flags, QStringLiteral("+1+3"));
        // Added entries stay in the table but lose their tick, so another press does not queue
        // them twice. Row 1 was left out and remains Ready for a later press.
        QCOMPARE(b.states(), (QList<State>{State::Added, State::Ready, State::Added, State::NotGame,
                                           State::Added}));
        QVERIFY(b.model().checkedRows().isEmpty());
    }

    // Names follow the chosen rule, which config.cfg keeps; a name the user typed stays.
    void namesFollowTheChosenRule() {
        BatchBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError()));
        const QString one = b.image(QStringLiteral("first file.iso"), QStringLiteral("dvd"),
                                    QStringLiteral("FIRST LABEL"), QStringLiteral("SLUS_100.01"));
        const QString two = b.image(QStringLiteral("second file.iso"), QStringLiteral("dvd"),
                                    QStringLiteral("SECOND LABEL"), QStringLiteral("SLUS_100.02"));
        QVERIFY2(!one.isEmpty() && !two.isEmpty(), qPrintable(b.sim.lastError()));
        b.source.OpenImages({one, two});
        QCOMPARE(b.names(), (QStringList{"first file", "second file"}));
        // The second name is typed before the rule is switched, so both switches below have the
        // chance to overwrite it and must not.
        QVERIFY(b.model().setData(b.model().index(1, BatchModel::NameColumn),
                                  QStringLiteral("My Own")));

        // The click renames row 0 in place, without the images being opened again. The setting
        // holds "1" for the disc's label and "0" for the file name.
        b.batch().window()->optNameLabel->click();
        QCOMPARE(b.names(), (QStringList{"FIRST LABEL", "My Own"}));
        QCOMPARE(b.settings.read(BatchNamesSettingKey()), QStringLiteral("1"));
        b.batch().window()->optNameFile->click();
        QCOMPARE(b.names(), (QStringList{"first file", "My Own"}));
        QCOMPARE(b.settings.read(BatchNamesSettingKey()), QStringLiteral("0"));
    }

    void rememberedRuleNamesFromTheStart() {
        BatchBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError()));
        // The rule is stored after prepare() and before the first batch is opened, and the names
        // must follow it with no click on the option.
        b.settings.write(BatchNamesSettingKey(), QStringLiteral("1"));
        const QString one = b.image(QStringLiteral("a.iso"), QStringLiteral("dvd"),
                                    QStringLiteral("ALPHA"), QStringLiteral("SLUS_100.01"));
        const QString two = b.image(QStringLiteral("b.iso"), QStringLiteral("cd"),
                                    QStringLiteral("BETA"), QStringLiteral("SLUS_100.02"));
        b.source.OpenImages({one, two});
        QVERIFY(b.batch().window()->optNameLabel->isChecked());
        QCOMPARE(b.names(), (QStringList{"ALPHA", "BETA"}));
    }

    // A path or a name that the command line cannot carry is refused, naming it; nothing is
    // run for such a path, and an entry whose name is refused cannot be checked until the name
    // is mended.
    void whatTheCommandLineCannotCarryIsRefused() {
        BatchBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError()));
        const QString good = b.image(QStringLiteral("good game.iso"), QStringLiteral("dvd"),
                                     QStringLiteral("GOOD"), QStringLiteral("SLUS_100.01"));
        const QString quoted = b.image(QStringLiteral("say \"hi\".iso"), QStringLiteral("dvd"),
                                       QStringLiteral("HI"), QStringLiteral("SLUS_100.02"));
        const QString tabbed = b.image(QStringLiteral("tab\there.iso"), QStringLiteral("dvd"),
                                       QStringLiteral("TAB"), QStringLiteral("SLUS_100.03"));
        QVERIFY2(!good.isEmpty() && !quoted.isEmpty() && !tabbed.isEmpty(),
                 qPrintable(b.sim.lastError()));
        // The acceptable image stands between the two refused ones, so the test also shows that a
        // refusal does not stop the rest of the batch.
        b.source.OpenImages({quoted, good, tabbed});

        QCOMPARE(b.commands, QStringList{ImageInfoArguments(good)});
        QCOMPARE(b.states(), (QList<State>{State::Failed, State::Ready, State::Failed}));
        // The status has to name the path, since several entries may be refused at once, and the
        // reason must be the very text ArgumentProblem() gives for a file path.
        for (int row : {0, 2}) {
            const QString status = BatchModel::StatusText(b.model().entry(row));
            QVERIFY2(status.contains(b.model().entry(row).path), qPrintable(status));
            QCOMPARE(b.model().entry(row).reason,
                     ArgumentProblem(ArgumentKind::FilePath, b.model().entry(row).path));
        }

        // The queued command puts the name between double quotes, so this one would read "Good
        // "Game"" and the name would end too early. setData() still returns true: the text is kept
        // for the user to mend, and the refusal is noted beside it.
        const QString badName = QStringLiteral("Good \"Game\"");
        QVERIFY(b.model().setData(b.model().index(1, BatchModel::NameColumn), badName));
        QCOMPARE(b.model().entry(1).refusal, ArgumentProblem(ArgumentKind::GameName, badName));
        QVERIFY(b.model().checkedRows().isEmpty());
        // Ticking by hand must not get round the refusal: the row stays out of checkedRows(), and
        // with no row ticked the add button is disabled.
        b.check(1, true);
        QVERIFY(b.model().checkedRows().isEmpty());
        QVERIFY(!b.batch().window()->cmdAddGames->isEnabled());

        // Nothing ticks the row again here, so mending the name has to be enough to bring it back
        // among the checked ones.
        QVERIFY(b.model().setData(b.model().index(1, BatchModel::NameColumn),
                                  QStringLiteral("Good Game")));
        QCOMPARE(b.model().checkedRows(), QList<int>{1});
    }

    // The entries are weighed against each other as the queue check weighs pending installs:
    // two whose partition names would be the same cannot both be checked; leaving one out lets
    // the other through.
    void repeatedPartitionNamesAreRefused() {
        BatchBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError()));
        // The first two names differ only in a blank against a hyphen and share the startup file,
        // which is what makes their partition names collide. The third differs in both and must
        // stay unaffected.
        const QString one = b.image(QStringLiteral("Bars Game.iso"), QStringLiteral("dvd"),
                                    QStringLiteral("BARS"), QStringLiteral("SLUS_555.55"));
        const QString two = b.image(QStringLiteral("Bars-Game.iso"), QStringLiteral("dvd"),
                                    QStringLiteral("BARS"), QStringLiteral("SLUS_555.55"));
        const QString other = b.image(QStringLiteral("Other.iso"), QStringLiteral("dvd"),
                                      QStringLiteral("OTHER"), QStringLiteral("SLUS_555.56"));
        QVERIFY2(!one.isEmpty() && !two.isEmpty() && !other.isEmpty(),
                 qPrintable(b.sim.lastError()));
        b.source.OpenImages({one, two, other});

        // The earlier row wins. The refusal stands on the later one, which it names, and the first
        // entry carries none.
        QCOMPARE(b.model().checkedRows(), (QList<int>{0, 2}));
        const QString refusal = b.model().entry(1).refusal;
        QVERIFY2(refusal.contains(QStringLiteral("Bars-Game")), qPrintable(refusal));
        QVERIFY(b.model().entry(0).refusal.isEmpty());

        // Unticking row 0 lets row 1 in without a click on it. Ticking row 0 again pushes row 1
        // out, although row 1 was ticked at that moment: the order of rows decides, not the order
        // of clicks.
        b.check(0, false);
        QCOMPARE(b.model().checkedRows(), (QList<int>{1, 2}));
        QVERIFY(b.model().entry(1).refusal.isEmpty());
        b.check(0, true);
        QCOMPARE(b.model().checkedRows(), (QList<int>{0, 2}));
    }

    // A game name already on the disk with another startup file is a warning, not a refusal:
    // the entry stays checked, its status says why, and "Add to Job Queue" asks first.
    void warningsAreShownAndAsked() {
        BatchBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError()));
        // The demo disk already holds a "Pixel Racer" with the startup file SLUS_200.45, so
        // SLUS_999.01 gives the same name with another startup file. The second image matches
        // nothing there and shows what an entry without a warning looks like.
        const QString twin = b.image(QStringLiteral("Pixel Racer.iso"), QStringLiteral("dvd"),
                                     QStringLiteral("PIXEL"), QStringLiteral("SLUS_999.01"));
        const QString fresh = b.image(QStringLiteral("Fresh Game.iso"), QStringLiteral("dvd"),
                                      QStringLiteral("FRESH"), QStringLiteral("SLUS_999.02"));
        QVERIFY2(!twin.isEmpty() && !fresh.isEmpty(), qPrintable(b.sim.lastError()));
        b.source.OpenImages({twin, fresh});

        QCOMPARE(b.model().checkedRows(), (QList<int>{0, 1}));
        const QString status = BatchModel::StatusText(b.model().entry(0));
        QVERIFY2(status.startsWith(QStringLiteral("Warning: \"Pixel Racer\" is already on "
                                                  "[hdd1:] with the startup file SLUS_200.45")),
                 qPrintable(status));
        QCOMPARE(BatchModel::StatusText(b.model().entry(1)), QStringLiteral("Ready"));

        frmBatch& w = *b.batch().window();
        // The answer is laid ready before the click, because the question is asked and answered
        // while click() is still running.
        b.dialogs.answerMessage(MessageAnswer::No);
        w.cmdAddGames->click();
        QCOMPARE(b.queue().jobCount(), 0);
        QCOMPARE(b.dialogs.messageTexts().size(), 1);
        // The number counts the entries with a warning, not the two that are ticked.
        QVERIFY2(b.dialogs.messageTexts().first().startsWith(
                     QStringLiteral("1 of the checked games may be worth a second look:")),
                 qPrintable(b.dialogs.messageTexts().first()));

        // The first round's text is cleared before the new answer is set. Both entries are then
        // queued without being ticked again, so answering No had left their ticks alone.
        b.dialogs.clear();
        b.dialogs.answerMessage(MessageAnswer::Yes);
        w.cmdAddGames->click();
        QCOMPARE(b.queue().jobCount(), 2);
    }

    // With the target chosen but its table not read in the main window, the batch takes the
    // target's free space from the table its check reads: the entries can be queued.
    void spaceComesFromTheTargetsTable() {
        BatchBench b;
        // prepare() is not used here because its attach click would fill FreeSpaceMB. Only the
        // local mode is chosen, and the empty value is checked as the starting point this test
        // depends on.
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        b.window.optLocal->click();
        QVERIFY(b.state.FreeSpaceMB.isEmpty());
        const QString one = b.image(QStringLiteral("One Game.iso"), QStringLiteral("dvd"),
                                    QStringLiteral("ONE"), QStringLiteral("SLUS_888.01"));
        const QString two = b.image(QStringLiteral("Two Game.iso"), QStringLiteral("dvd"),
                                    QStringLiteral("TWO"), QStringLiteral("SLUS_888.02"));
        QVERIFY2(!one.isEmpty() && !two.isEmpty(), qPrintable(b.sim.lastError()));
        b.source.OpenImages({one, two});
        QCOMPARE(b.model().size(), 2);
        // Ready, with no warning or refusal, shows that the free space was known by the time the
        // entries were weighed.
        for (int row = 0; row < 2; ++row)
            QCOMPARE(BatchModel::StatusText(b.model().entry(row)), QStringLiteral("Ready"));
        QCOMPARE(b.model().checkedRows(), (QList<int>{0, 1}));
        b.batch().window()->cmdAddGames->click();
        QCOMPARE(b.jobCommands().size(), 2);
        QVERIFY2(b.jobCommands().first().startsWith(QStringLiteral("inject_dvd hdd1: ")),
                 qPrintable(b.jobCommands().first()));
    }

    // "Add to Job Queue" checks the entries again against the disk as it is now: one whose
    // partition another program has taken since it was read is unchecked and nothing is queued
    // until the user has seen why; the next press queues the others.
    void addingChecksTheDiskAsItIsNow() {
        BatchBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError()));
        const QString taken = b.image(QStringLiteral("Taken Later.iso"), QStringLiteral("dvd"),
                                      QStringLiteral("TAKEN"), QStringLiteral("SLUS_777.01"));
        const QString free = b.image(QStringLiteral("Still Free.iso"), QStringLiteral("dvd"),
                                     QStringLiteral("FREE"), QStringLiteral("SLUS_777.02"));
        QVERIFY2(!taken.isEmpty() && !free.isEmpty(), qPrintable(b.sim.lastError()));
        b.source.OpenImages({taken, free});
        QCOMPARE(b.model().checkedRows(), (QList<int>{0, 1}));
        // The game is put on the disk behind the program's back, after the batch was weighed.
        // "Taken-Later" with the same startup file takes the partition name that "Taken Later"
        // would need.
        QVERIFY(b.sim.addGame(QStringLiteral("hdd1:"), QStringLiteral("Taken-Later"), true, 1024,
                              QStringLiteral("SLUS_777.01")));

        frmBatch& w = *b.batch().window();
        // The first press queues nothing, not even the entry that is still fine. Row 1 keeps its
        // tick, so the user need not choose it again.
        w.cmdAddGames->click();
        QCOMPARE(b.queue().jobCount(), 0);
        QCOMPARE(b.model().checkedRows(), QList<int>{1});
        const QStringList said = b.dialogs.messageTexts();
        QCOMPARE(said.size(), 1);
        QVERIFY2(
            said.first().startsWith(QStringLiteral(
                "1 of the checked games can no longer be installed, and nothing was added:")) &&
                said.first().contains(QStringLiteral("is that of \"Taken-Later\"")),
            qPrintable(said.first()));

        // The ticks are now what the user was told, so the same button goes through and only
        // "Still Free" is queued.
        w.cmdAddGames->click();
        QCOMPARE(b.jobCommands().size(), 1);
        QVERIFY(b.jobCommands().first().contains(QStringLiteral("\"Still Free\"")));
    }

    // Cancel interrupts the tool that is reading and keeps what was read.
    void cancelKeepsWhatWasRead() {
        BatchBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError()));
        QStringList images;
        for (const char* name : {"one.iso", "two.iso", "three.iso"})
            images << b.image(QLatin1String(name), QStringLiteral("dvd"),
                              QString::fromLatin1(name).toUpper(), QStringLiteral("SLUS_100.01"));
        // The connection is made after prepare(), so the count starts with the batch's own runs.
        // Cancel is pressed from inside the signal because OpenImages() does not return while it
        // is reading; at 2 the second image's run has just started.
        int started = 0;
        QObject::connect(&b.runner, &cStdIO::Started, &b.runner, [&] {
            if (++started == 2)
                b.batch().cmdCancel_Click();
        });
        b.source.OpenImages(images);

        // Two runs for three images: the second was broken off and the third never started. Both
        // end up as NotRead, so a partial answer is not shown as a result.
        QCOMPARE(b.commands.size(), 2);
        QVERIFY(b.runner.LastRunInterrupted());
        QCOMPARE(b.states(), (QList<State>{State::Ready, State::NotRead, State::NotRead}));
        frmBatch& w = *b.batch().window();
        QCOMPARE(w.lblProgress->text(), QStringLiteral("Cancelled: 1 of 3 read"));
        QVERIFY(!b.batch().reading() && !w.cmdCancel->isEnabled());
        QVERIFY(b.window.optISO->isEnabled());
        const int before = b.queue().jobCount();
        // The one entry that was read is still ticked and can be queued after the cancel.
        w.cmdAddGames->click();
        QCOMPARE(b.queue().jobCount(), before + 1);
    }

    // Every way several images are handed over opens the batch window, and leaves the Install
    // page as it was.
    void severalImagesReachTheBatchWindow_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("opened from outside") << "open";
        QTest::newRow("chosen together with Browse") << "browse";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("dropped on the main window") << "drop";
    }
    void severalImagesReachTheBatchWindow() {
        QFETCH(QString, way);
        BatchBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError()));
        const QString one = b.image(QStringLiteral("lib/one game.iso"), QStringLiteral("dvd"),
                                    QStringLiteral("ONE"), QStringLiteral("SLUS_100.01"));
        const QString two = b.image(QStringLiteral("lib/two game.iso"), QStringLiteral("cd"),
                                    QStringLiteral("TWO"), QStringLiteral("SLUS_100.02"));
        QVERIFY2(!one.isEmpty() && !two.isEmpty(), qPrintable(b.sim.lastError()));
        if (way == QLatin1String("open")) {
            b.program->OpenFiles({one, two});
        } else if (way == QLatin1String("browse")) {
            // One answer stands for a choice of several files, with a line feed between the paths.
            // It must be set before the click that opens the dialog.
            b.dialogs.answerText(one + u'\n' + two);
            b.window.cmdISO->click();
        } else if (way == QLatin1String("folder")) {
            // The folder lib holds just these two images, and "one game" sorts before "two game",
            // so the shared checks below can expect the same order as for the other ways.
            b.source.OpenImages({QFileInfo(one).path()});
        } else {
            // The events only point at the mime data, so it has to outlive both. They are sent
            // straight to the window, the enter before the drop as in a real drag, and each must
            // be accepted.
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(&b.window, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&b.window, &drop);
            QVERIFY(drop.isAccepted());
        }
        // Some ways may begin reading only from the event loop, so the test waits. The window is
        // tested first because it may not exist yet, and two rows must be present before the end
        // of reading is awaited, or the wait could pass before the start.
        QTRY_VERIFY(b.batch().window() && b.model().size() == 2);
        QTRY_VERIFY(!b.batch().reading());
        QCOMPARE(b.commands, (QStringList{ImageInfoArguments(one), ImageInfoArguments(two)}));
        QCOMPARE(b.names(), (QStringList{"one game", "two game"}));
        QVERIFY(b.window.txtISO->text().isEmpty());
        QVERIFY2(b.dialogs.messageTexts().isEmpty(),
                 qPrintable(b.dialogs.messageTexts().join(u'|')));
    }

    // A drop that names no local file is not taken.
    void dropWithoutFilesIsRefused() {
        BatchBench b;
        QMimeData data;
        data.setText(QStringLiteral("some text"));
        // The address ends in .iso but is not a local file, so the ending alone must not be enough
        // for the drop to be taken.
        data.setUrls({QUrl(QStringLiteral("https://example.invalid/x.iso"))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&b.window, &enter);
        QVERIFY(!enter.isAccepted());
    }

    // A folder without images says so; nothing is run.
    void folderWithoutImagesIsNamed() {
        BatchBench b;
        QVERIFY2(b.prepare(), qPrintable(b.sim.lastError()));
        const QString folder = b.sim.filePath(QStringLiteral("empty folder"));
        // The folder does hold a file, just no image, so the message is about what was found and
        // not about an empty folder. Writing the file also creates the folder.
        QVERIFY(WriteFile(folder + QStringLiteral("/notes.txt"), "x"));
        b.source.OpenImages({folder});
        QCOMPARE(b.dialogs.messageTexts(), QStringList{NoImagesText({folder})});
        QVERIFY(b.commands.isEmpty());
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included below
// for its slots to be found. The macro supplies main() and the application object that the windows
// need.
QTEST_MAIN(TestBatchInstall)
#include "tst_batchinstall.moc"
