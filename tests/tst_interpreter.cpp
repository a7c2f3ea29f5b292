/*
 * Feeds text as the tool prints it to an OutputInterpreter and checks what reaches the controls,
 * the shared AppState, the job results, the status window and the tray tip. Flags in AppState
 * decide how a text is read: a test sets one, calls ParseOutput, then looks at the controls and at
 * whether the flag was cleared. TestInterpreter mostly calls the interpreter directly, while
 * Reading puts ToolDispatch's output handler in front of it, so that an output can be cut at
 * chosen places. Windows and FakeJobs stand in for the program's windows and job list.
 */
#include "app/AppState.h"
#include "app/gui/PercentBar.h"
#include "app/gui/TrayProgressTip.h"
#include "config/SettingsStore.h"
#include "interpret/gui/OutputInterpreter.h"
#include "jobs/JobResults.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/StatusWindowView.h"
#include "jobs/gui/frmStatus.h"
#include "support/DemoListings.h"
#include "support/FakeDialogs.h"
#include "support/FakePlatform.h"
#include "support/FakeTool.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"
#include "tool/gui/ActivityView.h"
#include "tool/gui/ToolDispatch.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// Job list in memory. Rows count from 1, as AppState::CurrentJobNumber does, while the list behind
// them counts from 0, so row 2 is results[1].
class FakeJobs final : public JobResults {
public:
    explicit FakeJobs(int count) : results(count, QStringLiteral("Pending")) {}
    int jobCount() const override { return static_cast<int>(results.size()); }
    // A row outside the list gives an empty string, since QList::value returns a default instead
    // of asserting.
    QString jobResult(int row) const override { return results.value(row - 1); }
    void setJobResult(int row, const QString& result) override {
        if (row >= 1 && row <= jobCount())
            results[row - 1] = result;
        // Counted outside the range check, so a write to a row that does not exist is noticed too.
        // Tests that expect no write compare this with 0, which says more than unchanged results
        // would.
        ++writes;
    }
    QStringList results;
    int writes = 0;
};

// A listing with round numbers to check by hand: 10240 of 40960 MB used is 25%, and 30720 MB are
// free. One game has flags (1+3) and the other none, so an empty flags column has to be told from
// a filled one.
const QString Toc =
    QStringLiteral("type     size flags          startup        name\r\n"
                   "DVD 4480000KB                SLUS_123.45    Crystal Harbor Legends\r\n"
                   "CD   600000KB 1+3            SLUS_200.01    Pixel Racer\r\n"
                   "total 40960MB, used 10240MB, available 30720MB\r\n");

// A disk query's answer with count formatted disks, hdd1 upwards. 40960 MB is 40 GB, which is why
// the tests look for "hdd1:  [40.0 GB]". With count 0 just the heading is left.
QString disks(int count) {
    QString text = QStringLiteral("Hard drives:\r\n");
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("\thdd%1: 40960 MB, formatted Playstation 2 HDD\r\n").arg(i);
    return text;
}

// The windows' controls the interpreter writes to, built offscreen.
struct Windows {
    // Declared first because the controls below name it as their parent in their initialisers. It
    // is also destroyed after the other members and deletes those children itself.
    QWidget main;
    QComboBox* cmbHD = new QComboBox(&main);
    QMenu menu;
    QRadioButton* optLocal = new QRadioButton(&main);
    QRadioButton* optLAN = new QRadioButton(&main);
    QRadioButton* optOptical = new QRadioButton(&main);
    QRadioButton* optISO = new QRadioButton(&main);
    QComboBox* cmbOptical = new QComboBox(&main);
    QLineEdit* txtISO = new QLineEdit(&main);
    QComboBox* cmbType = new QComboBox(&main);
    QLineEdit* txtGameSize = new QLineEdit(&main);
    QLineEdit* txtGameName = new QLineEdit(&main);
    QLineEdit* txtGameStartup = new QLineEdit(&main);
    QLabel* lblDVD9 = new QLabel(QStringLiteral("*Dual-Layer DVD*"), &main);
    QTreeWidget* lstHD = new QTreeWidget(&main);
    PercentBarWidget* picDiskSpace = new PercentBarWidget(3000, &main);
    QLabel* lblDiskSpace = new QLabel(&main);
    QGroupBox* fmBrowse = new QGroupBox(QStringLiteral("Browse, Backup, and Delete"), &main);
    // Keyed by name and sorted by it, so facts() lists the buttons in a fixed order. Looking up a
    // name the constructor did not create adds a null button instead of failing.
    std::map<QString, QPushButton*> buttons;
    // Has no parent, as the list belongs to another window than main; the destructor deletes it.
    QComboBox* settingsCmbHD = new QComboBox;
    frmStatus status;
    RunProgress progress;
    // Shows progress in status, so both have to be declared above it. The interpreter is given
    // just the RunProgress; what tests read from the status window's bars and labels has come
    // through this view.
    StatusWindowView statusView{status, progress};
    // All four radio buttons share one parent, and Qt would treat them as a single exclusive set.
    // Two groups keep device and source apart; otherwise checking optISO would uncheck optLocal.
    QButtonGroup device, source;

    // Holds plain pointers to the controls above, so an interpreter made from it must not be used
    // after this struct is gone.
    InterpreterTargets targets;

    Windows() {
        device.addButton(optLocal);
        device.addButton(optLAN);
        source.addButton(optOptical);
        source.addButton(optISO);
        // The starting point tests rely on when they choose nothing themselves: a local disk as
        // device and an image file as source.
        optLocal->setChecked(true);
        optISO->setChecked(true);
        // The order matters to the tests: index 0 is CD-ROM and index 1 is DVD-ROM.
        cmbType->addItems({QStringLiteral("CD-ROM"), QStringLiteral("DVD-ROM")});
        lblDVD9->hide();
        for (const char* name :
             {"cmdBackupPC", "cmdBackupPS2", "cmdBackupHDD", "cmdDelete", "cmdSaveList",
              "cmdAddGame", "cmdInstall", "cmdCompat", "cmdMakeISO"}) {
            auto* button = new QPushButton(&main);
            // Starts disabled, so a button found enabled later was enabled by the interpreter.
            button->setEnabled(false);
            buttons[QString::fromLatin1(name)] = button;
        }
        InterpreterTargets& t = targets;
        t.cmbHD = cmbHD;
        // The menu entries start hidden and without text. Their number comes from the targets' own
        // array, so the menu here cannot get out of step with it.
        for (size_t i = 0; i < t.mnuHDD.size(); ++i) {
            t.mnuHDD[i] = menu.addAction(QString());
            t.mnuHDD[i]->setVisible(false);
        }
        t.optLocal = optLocal;
        t.optLAN = optLAN;
        t.optOptical = optOptical;
        t.optISO = optISO;
        t.cmbOptical = cmbOptical;
        t.txtISO = txtISO;
        t.cmbType = cmbType;
        t.txtGameSize = txtGameSize;
        t.txtGameName = txtGameName;
        t.txtGameStartup = txtGameStartup;
        t.lblDVD9 = lblDVD9;
        t.cmdCompat = buttons["cmdCompat"];
        t.cmdMakeISO = buttons["cmdMakeISO"];
        t.cmdAddGame = buttons["cmdAddGame"];
        t.cmdInstall = buttons["cmdInstall"];
        t.lstHD = lstHD;
        t.picDiskSpace = picDiskSpace;
        t.lblDiskSpace = lblDiskSpace;
        t.fmBrowse = fmBrowse;
        t.cmdBackupPC = buttons["cmdBackupPC"];
        t.cmdBackupPS2 = buttons["cmdBackupPS2"];
        t.cmdBackupHDD = buttons["cmdBackupHDD"];
        t.cmdDelete = buttons["cmdDelete"];
        t.cmdSaveList = buttons["cmdSaveList"];
        t.settingsCmbHD = settingsCmbHD;
        t.progress = &progress;
    }
    ~Windows() { delete settingsCmbHD; }
};

// Real outputs of the tool, as the stand-in prints them.
const QString TocOutput =
    QStringLiteral("type     size flags          startup       name\r\n"
                   "DVD 3145728KB                SLUS_209.99   Orbital Drift\r\n"
                   "CD   524288KB                SCUS_971.13   Tiny Tanks\r\n"
                   "total 122880MB, used 3584MB, available 119296MB\r\n");
// 24576 KB is 24 MB, or 24 / 1024 = 0.023 GB, shown as 0.02GB.
const QString DiscOutput = QStringLiteral("DVD 24576KB \"SKY GARDEN\" \"SLUS_213.57\"\r\n");
const QString DualLayerOutput =
    QStringLiteral("dual-layer DVD 32768KB \"GRAND ODYSSEY\" \"SLES_533.33\"\r\n");
// The closing 100% carries neither time nor speed, so the labels must keep what the 99% line gave
// them. The blanks before each carriage return are part of the tool's output and reach the speed
// label.
const QString InstallOutput = QStringLiteral(" 24%\r 26%, 3 sec remaining, 3.15 MB/sec         \r"
                                             " 98%, 1 sec remaining, 3.04 MB/sec         \r"
                                             " 99%, 0 sec remaining, 3.04 MB/sec         \r100%\r");
// The Linux tool: progress without an estimate at first, and an estimate on its last line.
const QString LinuxInstallOutput =
    QStringLiteral("  0%\r  0%\r  1%\r 11%, 12 sec remaining, 126.92 MB/sec         \r"
                   " 99%, 2 sec remaining, 99.14 MB/sec         \r"
                   "100%, 2 sec remaining, 75.10 MB/sec         \r");
// Ends without a 100%, and its last line is a result, not progress: the bar has to stay at 41
// while the job becomes Aborted.
const QString StoppedOutput = QStringLiteral(" 40%, 2 sec remaining, 3.10 MB/sec         \r"
                                             " 41%, 2 sec remaining, 3.10 MB/sec         \r"
                                             "Interrupted.\r\n");
// One progress line, then the loss of the console. The bar is expected to show 12 even when this
// arrives in a single read, unlike in lostConnectionWinsOverProgress, where both lines go straight
// to ParseOutput as one text.
const QString LostOutput =
    QStringLiteral(" 12%, 9 sec remaining, 3.01 MB/sec         \r"
                   "An existing connection was forcibly closed by the remote host.\r\n");

// What one command sets before it runs, and whether its caller then hands the whole output
// to the interpreter (listings) or only the runner's chunks count (jobs).
enum class Command { DiskQuery, OpticalQuery, DriveList, DiscInfo, TableOfContents, QueueJob };

// One command's output read as the program reads it: each chunk through the output handler,
// the end of the run, then a listing's whole output from its caller.
struct Reading {
    // Builds the chain runner, dispatcher, interpreter, then puts state and controls where the
    // command would have put them. The flags have to be set before the first read, as they decide
    // whether a chunk is passed on or held back.
    explicit Reading(Command command) : command(command) {
        auto* fmOutput = new QGroupBox(&viewWindow);
        auto* chkOutput = new QCheckBox(&viewWindow);
        auto* txtCommand = new QLineEdit(&viewWindow);
        auto* txtOutput = new QPlainTextEdit(&viewWindow);
        view = std::make_unique<ActivityView>(&viewWindow, fmOutput, chkOutput, txtCommand,
                                              txtOutput, settings);
        dispatch = std::make_unique<ToolDispatch>(runner, state, dialogs, *view);
        interpreter = std::make_unique<OutputInterpreter>(state, dialogs, &jobs, w.targets);
        // Looks the interpreter up when text arrives, not now. The lambda keeps this object's
        // address, so a Reading has to stay where it was built.
        dispatch->setParseOutput([this](const QString& text) { interpreter->ParseOutput(text); });
        switch (command) {
        case Command::DiskQuery:
            state.blnQueryingHDD = true;
            break;
        case Command::OpticalQuery:
            // The optical source has to be chosen for a query of the drives, and the expected fact
            // "optISO 0" then shows that a drive with a game disc keeps it chosen.
            w.optOptical->setChecked(true);
            state.blnQueryingOptical = true;
            break;
        case Command::DriveList:
            state.blnQueryingAllDrives = true;
            break;
        case Command::DiscInfo:
            w.optOptical->setChecked(true);
            // A selected drive matters twice: the disc failures depend on it, and making an image
            // is offered for a disc but not for an image file.
            w.cmbOptical->addItem(QStringLiteral("cd0:  [.02GB]"));
            w.cmbOptical->setCurrentIndex(0);
            state.blnReadingDiscInfo = true;
            break;
        case Command::TableOfContents:
            // Two disks, because in local mode the copy button needs a second one as its target.
            // Adding to an empty list also makes the first disk current.
            w.cmbHD->addItems(
                {QStringLiteral("hdd1:  [40.0 GB]"), QStringLiteral("hdd2:  [80.0 GB]")});
            state.blnReadingTOC = true;
            break;
        case Command::QueueJob:
            // The middle one of three rows, so a result written one row too high or too low would
            // show up in the facts.
            state.CurrentJobNumber = 2;
            state.blnRunningQueueJob = true;
            break;
        }
    }

    // Reads the output in pieces that end at the cut positions.
    void read(const QString& output, const QList<qsizetype>& cuts) {
        // Start of the part not yet handed over. For a ten-character output and the cut 4, the
        // pieces are characters 0 to 3 and 4 to 9.
        qsizetype at = 0;
        // The end of the output is added as the last cut, so the rest is read as well, and an
        // empty list of cuts means one read of the whole. Cuts are expected in rising order.
        for (const qsizetype cut : cuts + QList<qsizetype>{output.size()}) {
            // A cut at 0, or the same cut twice, would make an empty piece; it is left out.
            if (cut > at)
                dispatch->StdIO_GotData(output.mid(at, cut - at));
            at = qMax(at, cut);
        }
        // Comes after the last piece, as at the end of a real run, and before the caller's turn
        // with the whole output.
        dispatch->StdIO_Complete();
        // Only listings get the whole output. Handing it over for a job as well would let a result
        // that was lost at a cut be found after all, and the test would not notice.
        if (command != Command::QueueJob)
            interpreter->ParseOutput(output);
    }

    // Everything the interpreter may have written, one fact a line.
    QStringList facts() const {
        // Two readings are compared as lists, so the order of the facts has to be the same in each
        // call. Each fact starts with the name of what it describes, which makes a failed
        // comparison readable.
        QStringList f;
        // Entries joined by bars, then the current index, as in "hdd1:  [40.0 GB]|hdd2:  [80.0 GB]
        // @0". An index of -1 means that nothing is selected.
        const auto items = [](const QComboBox* list) {
            QStringList texts;
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
            return texts.join(u'|') + QStringLiteral(" @") + QString::number(list->currentIndex());
        };
        f << "cmbHD " + items(w.cmbHD) << "cmbOptical " + items(w.cmbOptical)
          << "settings cmbHD " + items(w.settingsCmbHD);
        // Text, then visible and enabled as 1 or 0: "mnuHDD hdd2:  [80.0 GB] 1 1" is an entry that
        // can be chosen.
        for (const QAction* entry : w.targets.mnuHDD)
            f << QStringLiteral("mnuHDD %1 %2 %3")
                     .arg(entry->text())
                     .arg(entry->isVisible())
                     .arg(entry->isEnabled());
        f << "OpticalDriveNames " + state.OpticalDriveNames
          << "optISO " + QString::number(w.optISO->isChecked());
        // Asks isHidden() instead of isVisible(), because main is not shown here and isVisible()
        // would be false for the label in either case.
        f << "cmbType " + QString::number(w.cmbType->currentIndex())
          << "txtGameSize " + w.txtGameSize->text() << "GameSizeMB " + state.GameSizeMB
          << "txtGameName " + w.txtGameName->text() << "txtGameStartup " + w.txtGameStartup->text()
          << "lblDVD9 " + QString::number(!w.lblDVD9->isHidden());
        for (int i = 0; i < w.lstHD->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = w.lstHD->topLevelItem(i);
            QStringList columns;
            // The five columns are name, startup file, size, type and flags. A game without flags
            // ends in a bare bar: "game Tiny Tanks|SCUS_971.13|0.50GB|CD|".
            for (int c = 0; c < 5; ++c)
                columns << row->text(c);
            f << "game " + columns.join(u'|');
        }
        f << "lblDiskSpace " + w.lblDiskSpace->text() << "FreeSpaceMB " + state.FreeSpaceMB
          << "fmBrowse " + w.fmBrowse->title()
          << "picDiskSpace " + QString::number(w.picDiskSpace->value());
        for (const auto& [name, button] : w.buttons)
            f << name + u' ' + QString::number(button->isEnabled());
        // For the two bars the tag comes first and the value second, so "picCurrent 41 41" shows
        // that both were updated.
        f << "jobs " + jobs.results.join(u'|') << "lblRemaining " + w.status.lblRemaining->text()
          << "lblSpeed " + w.status.lblSpeed->text()
          << "picCurrent " + w.status.picCurrent->tag() + u' ' +
                 QString::number(w.status.picCurrent->value())
          << "picOverall " + w.status.picOverall->tag() + u' ' +
                 QString::number(w.status.picOverall->value())
          << "tip " + tray.tip;
        // One digit a flag, in the order of the arguments below: "flags 000000" means that nothing
        // is pending, "flags 000001" that the queue job is still marked as running.
        f << QStringLiteral("flags %1%2%3%4%5%6")
                 .arg(state.blnQueryingHDD)
                 .arg(state.blnQueryingOptical)
                 .arg(state.blnQueryingAllDrives)
                 .arg(state.blnReadingDiscInfo)
                 .arg(state.blnReadingTOC)
                 .arg(state.blnRunningQueueJob);
        // Messages are facts too, so a cut that brings up an extra dialog makes the lists differ.
        for (const QString& message : dialogs.messageTexts())
            f << "message " + message;
        return f;
    }

    Command command;
    // The order of the members from here on is the order they are built in. tip needs w and tray,
    // settings needs folder, and the dispatcher needs the runner, the state and the view. They are
    // destroyed in reverse, the interpreter and the dispatcher before what they refer to.
    Windows w;
    AppState state;
    FakeDialogs dialogs;
    FakeTray tray;
    TrayProgressTip tip{w.progress, tray};
    FakeJobs jobs{3};
    QTemporaryDir folder;
    Settings settings{folder.filePath(QStringLiteral("config.cfg"))};
    QWidget viewWindow;
    std::unique_ptr<ActivityView> view;
    cStdIO runner;
    std::unique_ptr<ToolDispatch> dispatch;
    std::unique_ptr<OutputInterpreter> interpreter;
};

// Builds a new Reading for each call, so nothing that one way of cutting left behind can influence
// the next.
QStringList ReadInPieces(Command command, const QString& output, const QList<qsizetype>& cuts) {
    Reading reading(command);
    reading.read(output, cuts);
    return reading.facts();
}

} // namespace

// Each test works on the interpreter that init() makes for it. The pointers are declared with the
// windows first and the interpreter and tip last, so at the end the users are destroyed before the
// windows they write to.
class TestInterpreter : public QObject {
    Q_OBJECT

    std::unique_ptr<Windows> w;
    std::unique_ptr<FakeJobs> jobs;
    AppState state;
    FakeDialogs dialogs;
    FakeTray tray;
    std::unique_ptr<OutputInterpreter> interpreter;
    std::unique_ptr<TrayProgressTip> tip;

    // Gives the interpreter a list with this many rows. The two steps belong together: the first
    // frees the old list, and until the second the interpreter still points to it.
    void withJobs(int count) {
        jobs = std::make_unique<FakeJobs>(count);
        interpreter->setJobResults(jobs.get());
    }

private slots:
    // Qt Test runs this before each test function and each data row, so no row sees controls or
    // flags of another. state is assigned anew in place, because the interpreter keeps using that
    // same object. The windows and jobs come before the interpreter, which is built from them.
    void init() {
        w = std::make_unique<Windows>();
        state = AppState{};
        dialogs.clear();
        tray.tip.clear();
        jobs = std::make_unique<FakeJobs>(0);
        interpreter = std::make_unique<OutputInterpreter>(state, dialogs, jobs.get(), w->targets);
        tip = std::make_unique<TrayProgressTip>(w->progress, tray);
    }

    // ---- device query -----------------------------------------------------------------------

    void queryInTwoChunksIsReadOnce() {
        // Shows that a listing is read once for each time its flag is set. The first piece ends
        // before hdd2; reading it fills the list with hdd1 and clears the flag, and the two later
        // calls change nothing. That is why the output handler must hold back the chunks of a
        // listing: here the second disk is missing from the list.
        state.blnQueryingHDD = true;
        const QString output = disks(2);
        const qsizetype half = output.indexOf(QStringLiteral("\thdd2"));
        interpreter->ParseOutput(output.left(half)); // chunk by chunk, as the tool prints
        interpreter->ParseOutput(output.mid(half));
        interpreter->ParseOutput(output); // the caller's call with the whole output
        QCOMPARE(w->cmbHD->count(), 1);
        QCOMPARE(w->cmbHD->itemText(0), QStringLiteral("hdd1:  [40.0 GB]"));
        QVERIFY(!state.blnQueryingHDD);
    }

    // The drop-down takes all six disks, while the menu has room for five. hdd6 must be left out
    // without writing past the last entry.
    void copyMenuListsTheFirstFiveDisks() {
        state.blnQueryingHDD = true;
        interpreter->ParseOutput(disks(6));
        QCOMPARE(w->cmbHD->count(), 6);
        QCOMPARE(w->cmbHD->currentIndex(), 0);
        const auto& menu = w->targets.mnuHDD;
        QCOMPARE(menu[4]->text(), QStringLiteral("hdd5:  [40.0 GB]"));
        for (QAction* entry : menu)
            QVERIFY(entry->isVisible());
        // In local mode the current (first) disk cannot be its own copy target.
        QVERIFY(!menu[0]->isEnabled());
        // The other entries stay usable: hdd1 is the current disk, so hdd2 is a valid target.
        QVERIFY(menu[1]->isEnabled());
    }

    // With the console as device no local disk is the source, so even the first entry may be a
    // target. The entries are made visible beforehand; otherwise the third would be hidden without
    // the interpreter doing anything.
    void copyMenuHidesUnusedEntries() {
        w->optLAN->setChecked(true);
        for (QAction* entry : w->targets.mnuHDD)
            entry->setVisible(true);
        state.blnQueryingHDD = true;
        interpreter->ParseOutput(disks(2));
        const auto& menu = w->targets.mnuHDD;
        QVERIFY(menu[0]->isEnabled());
        QVERIFY(menu[1]->isVisible());
        QVERIFY(!menu[2]->isVisible());
        QCOMPARE(menu[2]->text(), QString());
    }

    // The disk query comes first to fill the menu, then the optical query must leave it alone. The
    // output names the same drive in two sections: the list gets one entry, and OpticalDriveNames
    // takes d: from the SPTI section.
    void opticalQueryLeavesTheCopyMenu() {
        state.blnQueryingHDD = true;
        interpreter->ParseOutput(disks(2));
        state.blnQueryingOptical = true;
        w->optOptical->setChecked(true);
        interpreter->ParseOutput(QStringLiteral("Optical drives:\r\n\tcd0: 24 MB\r\n"
                                                "Optical drives via SPTI:\r\n\td: 24 MB\r\n"));
        QCOMPARE(w->targets.mnuHDD[1]->text(), QStringLiteral("hdd2:  [40.0 GB]"));
        QCOMPARE(w->cmbOptical->count(), 1);
        QCOMPARE(state.OpticalDriveNames, QStringLiteral("d:,"));
        QVERIFY(!state.blnQueryingOptical);
        QVERIFY(dialogs.messageTexts().isEmpty());
    }

    void noGameDiscSwitchesToImageFile() {
        w->optOptical->setChecked(true);
        // An old value, to show that a query without a game disc does not replace the names.
        state.OpticalDriveNames = QStringLiteral("old,");
        state.blnQueryingOptical = true;
        state.blnReadingDiscInfo = true; // not reached: the call ends after the message
        // A drive without a size after its name holds no game disc. The call then shows the
        // message, chooses the image file as source, clears its own flag and returns, which leaves
        // the disc information flag set.
        interpreter->ParseOutput(QStringLiteral("Optical drives:\r\n\tcd0:\r\n"));
        QVERIFY(w->optISO->isChecked());
        QCOMPARE(dialogs.messageTexts(),
                 QStringList{"There were no game disks found in any of your optical drives."});
        QCOMPARE(dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        QVERIFY(!state.blnQueryingOptical);
        QVERIFY(state.blnReadingDiscInfo);
        QCOMPARE(state.OpticalDriveNames, QStringLiteral("old,"));
    }

    // The list in the settings also takes disks without the PS2 format and says so in the entry.
    // 750 MB is 750 / 1024 = 0.73 GB, written as ".7 GB" without a leading zero. The main window's
    // list must stay empty.
    void settingsDriveList() {
        state.blnQueryingAllDrives = true;
        interpreter->ParseOutput(disks(1) + QStringLiteral("\thdd2: 750 MB\r\n"));
        QCOMPARE(w->settingsCmbHD->count(), 2);
        QCOMPARE(w->settingsCmbHD->itemText(1), QStringLiteral("hdd2:  [.7 GB] - Unknown Format"));
        QCOMPARE(w->settingsCmbHD->currentIndex(), 0);
        QCOMPARE(w->cmbHD->count(), 0);
        QVERIFY(!state.blnQueryingAllDrives);
    }

    // ---- table of contents ------------------------------------------------------------------

    void chunksAreNotReadWhileTheTableOfContentsIsRead() {
        // The output handler hands chunks to the interpreter, except while a listing such as
        // a table of contents is read: then the caller hands over the whole output at the end.
        QTemporaryDir folder;
        // A dispatcher of its own, connected to this test's interpreter, since the other tests
        // call ParseOutput without one.
        QWidget window;
        auto* fmOutput = new QGroupBox(&window);
        auto* chkOutput = new QCheckBox(&window);
        auto* txtCommand = new QLineEdit(&window);
        auto* txtOutput = new QPlainTextEdit(&window);
        const Settings settings(folder.filePath(QStringLiteral("config.cfg")));
        ActivityView view(&window, fmOutput, chkOutput, txtCommand, txtOutput, settings);
        cStdIO runner;
        ToolDispatch dispatch(runner, state, dialogs, view);
        dispatch.setParseOutput([this](const QString& text) { interpreter->ParseOutput(text); });

        // The flag alone makes the handler keep the chunk back: the list is still empty and the
        // flag still set afterwards. Only the direct call with the whole listing fills the list.
        state.blnReadingTOC = true;
        dispatch.StdIO_GotData(Toc);
        QCOMPARE(w->lstHD->topLevelItemCount(), 0);
        QVERIFY(state.blnReadingTOC);
        interpreter->ParseOutput(Toc);
        QCOMPARE(w->lstHD->topLevelItemCount(), 2);

        // A device query is a listing too; a job's progress is read as it comes.
        state.blnQueryingHDD = true;
        dispatch.StdIO_GotData(disks(1));
        QCOMPARE(w->cmbHD->count(), 0);
        interpreter->ParseOutput(disks(1));
        QCOMPARE(w->cmbHD->count(), 1);
        // Both listing flags have been cleared by now through the calls with the whole output. If
        // one were still set, this chunk would be held back as well.
        state.blnRunningQueueJob = true;
        dispatch.StdIO_GotData(QStringLiteral(" 42%\r"));
        QCOMPARE(w->status.picCurrent->tag(), QStringLiteral("42"));
    }

    void tableOfContentsFillsTheBrowsePage() {
        // Two disks, so that the copy button is among those enabled below.
        w->cmbHD->addItems(
            {QStringLiteral("hdd1:  [40.0 GB]"), QStringLiteral("hdd2:  [80.0 GB]")});
        state.blnReadingTOC = true;
        interpreter->ParseOutput(Toc);
        QCOMPARE(w->lstHD->topLevelItemCount(), 2);
        const QTreeWidgetItem* row = w->lstHD->topLevelItem(1);
        QCOMPARE(row->text(0), QStringLiteral("Pixel Racer"));
        QCOMPARE(row->text(1), QStringLiteral("SLUS_200.01"));
        // 600000 KB / 1024 / 1024 = 0.572 GB, cut to two decimals.
        QCOMPARE(row->text(2), QStringLiteral("0.57GB"));
        QCOMPARE(row->text(3), QStringLiteral("CD"));
        QCOMPARE(row->text(4), QStringLiteral("1+3"));
        QCOMPARE(w->fmBrowse->title(), QStringLiteral("Browse, Backup, and Delete - 2 Games"));
        // 40960, 10240 and 30720 MB, each divided by 1024.
        QCOMPARE(w->lblDiskSpace->text(),
                 QStringLiteral("40.00GB Total - 10.00GB Used - 30.00GB Available"));
        QCOMPARE(w->picDiskSpace->text(), QStringLiteral("25%"));
        QCOMPARE(state.FreeSpaceMB, QStringLiteral("30720"));
        for (const char* name : {"cmdBackupPC", "cmdBackupPS2", "cmdBackupHDD", "cmdDelete",
                                 "cmdSaveList", "cmdAddGame", "cmdInstall"})
            QVERIFY2(w->buttons[QString::fromLatin1(name)]->isEnabled(), name);
        QVERIFY(!state.blnReadingTOC);
        QVERIFY(dialogs.messageTexts().isEmpty());
    }

    // Copying to another local disk needs a target. In local mode the source is one of the listed
    // disks, so two are needed; from the console one is enough.
    void emptyDiskAndCopyButton_data() {
        QTest::addColumn<bool>("lan");
        QTest::addColumn<int>("disks");
        QTest::addColumn<bool>("copyEnabled");
        QTest::newRow("local, one disk") << false << 1 << false;
        QTest::newRow("local, two disks") << false << 2 << true;
        QTest::newRow("console, one local disk") << true << 1 << true;
        QTest::newRow("console, no local disk") << true << 0 << false;
    }
    void emptyDiskAndCopyButton() {
        QFETCH(bool, lan);
        QFETCH(int, disks);
        QFETCH(bool, copyEnabled);
        (lan ? w->optLAN : w->optLocal)->setChecked(true);
        for (int i = 0; i < disks; ++i)
            w->cmbHD->addItem(QStringLiteral("disk"));
        state.blnReadingTOC = true;
        interpreter->ParseOutput(Toc);
        QCOMPARE(w->buttons["cmdBackupHDD"]->isEnabled(), copyEnabled);
    }

    // A disk without games: installing is possible, but there is nothing to delete. The total of 0
    // MB also checks that the used share comes out as 0% although it cannot be computed by
    // division.
    void headingAndSpaceLineOnly() {
        // The row belongs to the list it is created in, which deletes it. It is there to show that
        // an empty listing removes the games shown before.
        new QTreeWidgetItem(w->lstHD, QStringList{QStringLiteral("old game")});
        state.blnReadingTOC = true;
        interpreter->ParseOutput(
            QStringLiteral("type size\r\ntotal 0MB, used 0MB, available 0MB\r\n"));
        QCOMPARE(w->lstHD->topLevelItemCount(), 0);
        QCOMPARE(w->fmBrowse->title(), QStringLiteral("Browse, Backup, and Delete - 0 Games"));
        QVERIFY(w->buttons["cmdInstall"]->isEnabled());
        QVERIFY(!w->buttons["cmdDelete"]->isEnabled());
        QCOMPARE(w->picDiskSpace->text(), QStringLiteral("0%"));
    }

    void tableOfContentsFailures_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("console not found")
            << "A connection attempt failed because the connected party did not respond"
            << "The PS2 console could not be found at the IP address entered. Make sure that the "
               "console has hdld_svr.elf running and the IP address is configured properly in "
               "IPCONFIG.DAT."
            << int(MessageIcon::Critical);
        QTest::newRow("not a PS2 disk")
            << "hdd3: not a PlayStation 2 HDD.\r\n"
            << "This drive is not a PlayStation 2 HDD." << int(MessageIcon::Exclamation);
        QTest::newRow("lost connection")
            << "An existing connection was forcibly closed by the remote host."
            << "An error has occurred and you may need to restart hdld_svr.elf if this error "
               "message persists."
            << int(MessageIcon::Critical);
    }
    // A recognised failure gives one message and ends the reading, but the games and the space
    // line shown before stay, as the rows marked "kept" prove.
    void tableOfContentsFailures() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(int, icon);
        new QTreeWidgetItem(w->lstHD, QStringList{QStringLiteral("kept")});
        w->lblDiskSpace->setText(QStringLiteral("kept"));
        state.blnReadingTOC = true;
        interpreter->ParseOutput(text);
        QCOMPARE(dialogs.messageTexts(), QStringList{message});
        QCOMPARE(int(dialogs.lastMessage()->icon), icon);
        QCOMPARE(w->lstHD->topLevelItemCount(), 1);
        QCOMPARE(w->lblDiskSpace->text(), QStringLiteral("kept"));
        QVERIFY(!state.blnReadingTOC);
    }

    // Text that is neither a listing nor one of the known failures. Here, unlike after those, the
    // list is emptied and the space line says that no device is active, while the title keeps its
    // old text.
    void otherHeadingEmptiesTheList() {
        new QTreeWidgetItem(w->lstHD, QStringList{QStringLiteral("old")});
        w->fmBrowse->setTitle(QStringLiteral("kept"));
        state.blnReadingTOC = true;
        interpreter->ParseOutput(QStringLiteral("hdd1: something else\r\n"));
        QCOMPARE(w->lstHD->topLevelItemCount(), 0);
        QCOMPARE(w->lblDiskSpace->text(), QStringLiteral("(no active device)"));
        QCOMPARE(w->fmBrowse->title(), QStringLiteral("kept"));
        QVERIFY(!state.blnReadingTOC);
    }

    // ---- disc information -------------------------------------------------------------------

    void discInformationFillsTheInstallPage() {
        // With a disc as source, making an image of it has to become possible;
        // imageWithoutNameTakesTheFileName covers the opposite case.
        w->optOptical->setChecked(true);
        w->cmbOptical->addItem(QStringLiteral("cd0:  [4.09GB]"));
        state.blnReadingDiscInfo = true;
        interpreter->ParseOutput(
            QStringLiteral("dual-layer DVD 4292608KB \"SAMPLE GAME\" \"SLUS_000.00\"\r\n"));
        QCOMPARE(w->cmbType->currentIndex(), 1);
        QCOMPARE(w->txtGameSize->text(), QStringLiteral("4.09GB"));
        // 4292608 KB / 1024 = 4192 MB, and 4192 / 1024 = 4.094 gives the 4.09GB above.
        QCOMPARE(state.GameSizeMB, QStringLiteral("4192"));
        QCOMPARE(w->txtGameName->text(), QStringLiteral("SAMPLE GAME"));
        QCOMPARE(w->txtGameStartup->text(), QStringLiteral("SLUS_000.00"));
        QVERIFY(!w->lblDVD9->isHidden());
        QVERIFY(w->buttons["cmdCompat"]->isEnabled());
        QVERIFY(w->buttons["cmdMakeISO"]->isEnabled());
        QVERIFY(!state.blnReadingDiscInfo);
    }

    void imageWithoutNameTakesTheFileName() {
        // The empty first pair of quotes in the output means that the image has no name. The
        // file's name then takes its place, without folder and without extension.
        w->txtISO->setText(QStringLiteral("/home/me/games/my game.iso"));
        state.blnReadingDiscInfo = true;
        interpreter->ParseOutput(QStringLiteral("CD 12288KB \"\" \"SLUS_123.45\"\r\n"));
        QCOMPARE(w->txtGameName->text(), QStringLiteral("my game"));
        QCOMPARE(w->cmbType->currentIndex(), 0);
        QVERIFY(w->lblDVD9->isHidden());
        QVERIFY(!w->buttons["cmdMakeISO"]->isEnabled()); // no image of an image
    }

    // flagLeft tells whether blnReadingDiscInfo is still set afterwards. A recognised failure
    // clears it; a text that is not taken as a failure leaves it set and shows no message.
    void discFailures_data() {
        QTest::addColumn<bool>("optical");
        QTest::addColumn<bool>("driveSelected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("flagLeft");
        QTest::newRow("no disc in the selected drive")
            << true << true << "cd1: The device is not ready."
            << "There is either no disc in the drive or a PS2 game was not found on the disc."
            << "" << false;
        QTest::newRow("not ready without a selected drive is not that failure")
            << false << false << "x.iso: The device is not ready."
            << ""
            << "" << true;
        QTest::newRow("not a PS2 disc in a drive")
            << true << true << "cd0: not a Playstation CD-ROM/DVD-ROM."
            << "The disc in the selected drive is not a PS2 game disc."
            << "Not a PS2 Game" << false;
        QTest::newRow("image files are not checked for it") << false << false << "x.iso: bad ISOFS."
                                                            << ""
                                                            << "" << true;
    }
    void discFailures() {
        QFETCH(bool, optical);
        QFETCH(bool, driveSelected);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(bool, flagLeft);
        (optical ? w->optOptical : w->optISO)->setChecked(true);
        w->cmbOptical->addItem(QStringLiteral("cd0:  [4.09GB]"));
        // -1 selects no drive. It has to be set explicitly, since adding the first entry selected
        // it.
        w->cmbOptical->setCurrentIndex(driveSelected ? 0 : -1);
        w->txtGameName->setText(QStringLiteral("kept"));
        state.blnReadingDiscInfo = true;
        interpreter->ParseOutput(text);
        QCOMPARE(dialogs.messageTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(dialogs.lastMessage()->title, title);
        QCOMPARE(state.blnReadingDiscInfo, flagLeft);
        QCOMPARE(w->txtGameName->text(), QStringLiteral("kept"));
        // When the drive has no usable disc its selection is removed as well. The other rows do
        // not check the index.
        if (message.startsWith(QStringLiteral("There is either")))
            QCOMPARE(w->cmbOptical->currentIndex(), -1);
    }

    // ---- progress and results ---------------------------------------------------------------

    void progressWithThreeJobs() {
        withJobs(3);
        state.CurrentJobNumber = 2;
        state.blnRunningQueueJob = true;
        interpreter->ParseOutput(QStringLiteral("  50%, 3 min remaining, 5.20 MB/sec"));
        QCOMPARE(w->status.lblRemaining->text(), QStringLiteral("3 min remaining"));
        QCOMPARE(w->status.lblSpeed->text(), QStringLiteral("Speed: 5.20 MB/sec"));
        QCOMPARE(w->status.picCurrent->value(), 50.0);
        QCOMPARE(w->status.picCurrent->tag(), QStringLiteral("50"));
        // Two thirds of the way would be 66 and an exact (100 + 50) / 3 would be 50; the value
        // expected here is 49. A change in how the share of a job is computed shows up at this
        // point.
        QCOMPARE(w->status.picOverall->value(), 49.0);
        QCOMPARE(w->status.picOverall->tag(), QStringLiteral("49"));
        QCOMPARE(tray.tip, QStringLiteral(
                               "Current: 50%\r\nOverall: 49%\r\nJob 2 of 3\r\nSpeed: 5.20 MB/sec"));
        QCOMPARE(w->status.windowTitle(), QStringLiteral(" Status"));
        // Progress alone writes no result, and the job stays marked as running.
        QCOMPARE(jobs->results[1], QStringLiteral("Pending"));
        QVERIFY(state.blnRunningQueueJob);
    }

    void singleJobFollowsTheCurrentBar() {
        withJobs(1);
        state.CurrentJobNumber = 1;
        state.blnRunningQueueJob = true;
        // With one job the overall bar takes the value of the current one, but its tag is not
        // written. The old tag proves that.
        w->status.picOverall->setTag(QStringLiteral("kept"));
        interpreter->ParseOutput(QStringLiteral(" 42%"));
        QCOMPARE(w->status.picOverall->value(), 42.0);
        QCOMPARE(w->status.picOverall->tag(), QStringLiteral("kept"));
        // The line has no time and no speed, so the labels keep their initial text, and the tip
        // has neither an overall share nor a job count.
        QCOMPARE(w->status.lblRemaining->text(), QStringLiteral("Time Remaining: n/a"));
        QCOMPARE(tray.tip, QStringLiteral("42%\r\nSpeed: n/a"));
    }

    // One chunk can hold several progress lines. The last one decides what is shown, for the bar
    // as well as for the speed.
    void threeLinesInOneChunkEndAtTheLast() {
        withJobs(1);
        state.CurrentJobNumber = 1;
        state.blnRunningQueueJob = true;
        interpreter->ParseOutput(QStringLiteral(" 10%, 1 min remaining, 1.00 MB/sec\r"
                                                " 11%, 1 min remaining, 1.10 MB/sec\r"
                                                " 12%, 1 min remaining, 1.20 MB/sec"));
        QCOMPARE(w->status.picCurrent->tag(), QStringLiteral("12"));
        QCOMPARE(w->status.picCurrent->value(), 12.0);
        QCOMPARE(w->status.lblSpeed->text(), QStringLiteral("Speed: 1.20 MB/sec"));
    }

    // Just "100%" at the start of a line completes a job, wherever in the chunk that line is and
    // whichever line ending comes before it. "100.0%" does not count.
    void completion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("complete");
        QTest::newRow("100") << "100%" << true;
        QTest::newRow("100.0 is not completion") << "100.0%" << false;
        QTest::newRow("completion inside a chunk") << " 98%\r 99%\r100%\r" << true;
        QTest::newRow("completion after CR LF") << " 99%\r\n100%\r\n" << true;
    }
    void completion() {
        QFETCH(QString, text);
        QFETCH(bool, complete);
        withJobs(2);
        state.CurrentJobNumber = 2;
        state.blnRunningQueueJob = true;
        interpreter->ParseOutput(text);
        QCOMPARE(jobs->results[1],
                 complete ? QStringLiteral("Complete") : QStringLiteral("Pending"));
        // Completion is what clears the flag. After "100.0%" it is still set, so the
        // "Interrupted." that follows is taken as this job's result and the row turns from Pending
        // to Aborted.
        QCOMPARE(state.blnRunningQueueJob, !complete);
        // Once complete, further texts are no longer read as this job's result.
        interpreter->ParseOutput(QStringLiteral("Interrupted."));
        QCOMPARE(jobs->results[1],
                 complete ? QStringLiteral("Complete") : QStringLiteral("Aborted"));
    }

    void resultsGoToTheRunningRow() {
        withJobs(3);
        state.CurrentJobNumber = 3;
        state.blnRunningQueueJob = true;
        // Only the error code goes into the result; the words after it are dropped. The job number
        // is 3, so the two rows before it have to stay Pending.
        interpreter->ParseOutput(QStringLiteral("SPTI error: 0x1234 further words\r\n"));
        QCOMPARE(jobs->results, (QStringList{"Pending", "Pending", "SPTI Error (0x1234)"}));
        QVERIFY(state.blnRunningQueueJob); // the runner ends the job when the tool has ended
    }

    // Install Now has no row in the queue, even though the list has rows and the job number points
    // to one. Its completion clears its own flag instead, and the tip uses the short form for a
    // single job.
    void installNowWritesNoRow() {
        withJobs(2);
        state.CurrentJobNumber = 1;
        state.blnRunningInstallNow = true;
        interpreter->ParseOutput(QStringLiteral("  50%, 5.20 MB/sec"));
        QCOMPARE(tray.tip, QStringLiteral("50%\r\nSpeed: 5.20 MB/sec"));
        interpreter->ParseOutput(QStringLiteral("100%"));
        QVERIFY(!state.blnRunningInstallNow);
        QCOMPARE(jobs->writes, 0);
    }

    // Without a running job the same texts that would end one have no effect, neither on the rows
    // nor on the bar. The flags decide this, as the job number is valid here.
    void resultsWithoutAJobTouchNoRow() {
        withJobs(2);
        state.CurrentJobNumber = 1;
        interpreter->ParseOutput(QStringLiteral("Interrupted."));
        interpreter->ParseOutput(QStringLiteral("100%"));
        interpreter->ParseOutput(
            QStringLiteral("An existing connection was forcibly closed by the remote host."));
        QCOMPARE(jobs->writes, 0);
        QCOMPARE(w->status.picCurrent->text(), QString());
    }

    // The loss of the console counts for the whole text: the 50% before it is not shown, and the
    // row gets the error. During a job this is told in the row and not in a dialog, whereas a
    // table of contents shows a message for the same words.
    void lostConnectionWinsOverProgress() {
        withJobs(2);
        state.CurrentJobNumber = 2;
        state.blnRunningQueueJob = true;
        interpreter->ParseOutput(QStringLiteral(" 50%, 5.20 MB/sec\rAn existing connection was "
                                                "forcibly closed by the remote host.\r\n"));
        QCOMPARE(jobs->results[1],
                 QStringLiteral("Error (Could not connect to PS2, restart hdld_svr.elf)"));
        QCOMPARE(w->status.picCurrent->text(), QString());
        QVERIFY(dialogs.messageTexts().isEmpty());
    }

    void minimizedCaption() {
        withJobs(3);
        state.CurrentJobNumber = 2;
        state.blnRunningQueueJob = true;
        w->status.showMinimized();
        // The window system may report the new state later, so the test waits for it. The caption
        // carries progress only while the window is minimized; progressWithThreeJobs checks that
        // it otherwise stays " Status".
        QVERIFY(QTest::qWaitFor([&] { return w->status.isMinimized(); }));
        interpreter->ParseOutput(QStringLiteral("  50%, 3 min remaining, 5.20 MB/sec"));
        QCOMPARE(w->status.windowTitle(), QStringLiteral("50% - 49% - Job 2 / 3"));
        // Changes from a queue run to Install Now while three rows remain in the list, so the
        // other caption comes from the flag and not from the number of rows.
        state.blnRunningQueueJob = false;
        state.blnRunningInstallNow = true;
        interpreter->ParseOutput(QStringLiteral("  60%, 3 min remaining, 5.30 MB/sec"));
        QCOMPARE(w->status.windowTitle(), QStringLiteral("60% Complete [5.30 MB/sec"));
    }

    void statusWindowControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("cmdStop") << "cmdStop"
                                 << "Cancel";
        QTest::newRow("cmdMinimize") << "cmdMinimize"
                                     << "Minimize";
        QTest::newRow("chkStandby") << "chkStandby"
                                    << "Standby PC";
        QTest::newRow("fmOverall") << "fmOverall"
                                   << "Overall Completion";
        QTest::newRow("lblOverallElapsed") << "lblOverallElapsed"
                                           << "00:00:00";
        QTest::newRow("lblTask") << "lblTask"
                                 << "Currently on Job X of X";
        QTest::newRow("fmCurrent") << "fmCurrent"
                                   << "Current Job";
        QTest::newRow("lblCurrentElapsed") << "lblCurrentElapsed"
                                           << "00:00:00";
        QTest::newRow("lblRemaining") << "lblRemaining"
                                      << "Time Remaining: n/a";
        QTest::newRow("chkShutdown") << "chkShutdown"
                                     << "Shutdown PC";
        QTest::newRow("chkShutdownPS2") << "chkShutdownPS2"
                                        << "Shutdown PS2";
        QTest::newRow("lblJob") << "lblJob"
                                << "";
        QTest::newRow("lblFinish") << "lblFinish"
                                   << "  When all jobs are complete:";
        QTest::newRow("lblSpeed") << "lblSpeed"
                                  << "Speed: n/a";
        QTest::newRow("picOverall") << "picOverall"
                                    << "";
        QTest::newRow("picCurrent") << "picCurrent"
                                    << "";
    }
    void statusWindowControls() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // Finds the control by its object name, so renaming one in the window fails here with a
        // null pointer.
        QWidget* control = w->status.findChild<QWidget*>(name);
        QVERIFY(control);
        QString shown;
        // Covers push buttons and check boxes alike, as both derive from QAbstractButton.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            shown = button->text();
            // In a dialog, Enter presses a default or auto-default button, which could stop a run
            // by accident.
            if (auto* push = qobject_cast<QPushButton*>(control))
                QVERIFY(!push->autoDefault() && !push->isDefault());
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            shown = label->text();
        } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
            shown = frame->title();
        } else {
            // What is neither button, label nor frame must be a percent bar. It has no caption to
            // compare, so shown stays null, which equals the empty text in the table.
            QVERIFY(qobject_cast<PercentBarWidget*>(control));
        }
        QCOMPARE(shown, text);
        QCOMPARE(w->status.windowTitle(), QStringLiteral(" Status"));
    }

    // The interpreter has to work with no controls and no job list at all. Several flags are set
    // at once so that one call goes through many of the places where a target may be null.
    void missingTargetsAreSkipped() {
        InterpreterTargets none;
        OutputInterpreter bare(state, dialogs, nullptr, none);
        state.blnQueryingHDD = state.blnQueryingOptical = state.blnQueryingAllDrives = true;
        state.blnRunningQueueJob = true;
        state.CurrentJobNumber = 1;
        bare.ParseOutput(disks(2) + QStringLiteral(" 50%, 5.20 MB/sec\rInterrupted.\r"));
        QVERIFY(state.blnRunningQueueJob); // a result leaves the job to its runner
        // The job has to be over before the next text, which is meant as disc information.
        state.blnRunningQueueJob = false;
        state.blnReadingDiscInfo = true;
        bare.ParseOutput(QStringLiteral("DVD 1KB \"A\" \"B\""));
        state.blnReadingTOC = true;
        bare.ParseOutput(Toc);
        QVERIFY(!state.blnReadingTOC);
        QVERIFY(!state.blnReadingDiscInfo);
        // The free space is kept in the state and not in a control, so it is read even when there
        // is nowhere to show it.
        QCOMPARE(state.FreeSpaceMB, QStringLiteral("30720"));
    }

    // ---- output split anywhere --------------------------------------------------------------

    // The reads of a pipe end wherever the tool flushed; what the program makes of an output
    // is the same for every place a read may end. Each real output is read whole, then in two
    // reads for every cut position, then one character a read.
    void everyCutReadsLikeTheWholeOutput_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("expected"); // facts the whole output gives
        QTest::newRow("disk query") << int(Command::DiskQuery) << DemoQueryOutput
                                    << QStringList{"cmbHD hdd1:  [40.0 GB]|hdd2:  [80.0 GB] @0",
                                                   "mnuHDD hdd2:  [80.0 GB] 1 1", "flags 000000"};
        QTest::newRow("optical query")
            << int(Command::OpticalQuery) << DemoQueryOutput
            << QStringList{"cmbOptical cd0:  [.02GB] @0", "OpticalDriveNames d:,0,", "optISO 0"};
        // The same output as in the two rows before, read for another list: hdd3 has no PS2 format
        // and appears here, but not in the main window's list.
        QTest::newRow("settings drive list")
            << int(Command::DriveList) << DemoQueryOutput
            << QStringList{"settings cmbHD hdd1:  [40.0 GB] - Playstation2 Formatted|"
                           "hdd2:  [80.0 GB] - Playstation2 Formatted|"
                           "hdd3:  [74.5 GB] - Unknown Format @0"};
        QTest::newRow("disc information") << int(Command::DiscInfo) << DiscOutput
                                          << QStringList{"cmbType 1",
                                                         "txtGameSize 0.02GB",
                                                         "GameSizeMB 24",
                                                         "txtGameName SKY GARDEN",
                                                         "txtGameStartup SLUS_213.57",
                                                         "lblDVD9 0",
                                                         "cmdMakeISO 1",
                                                         "flags 000000"};
        QTest::newRow("dual-layer disc information")
            << int(Command::DiscInfo) << DualLayerOutput
            << QStringList{"txtGameName GRAND ODYSSEY", "txtGameStartup SLES_533.33", "lblDVD9 1"};
        QTest::newRow("table of contents")
            << int(Command::TableOfContents) << TocOutput
            << QStringList{"game Orbital Drift|SLUS_209.99|3.00GB|DVD|",
                           "game Tiny Tanks|SCUS_971.13|0.50GB|CD|",
                           "fmBrowse Browse, Backup, and Delete - 2 Games", "FreeSpaceMB 119296"};
        // The speed and time are those of the 99% line, since the final 100% has none. The
        // trailing blanks are expected as they come from the tool.
        QTest::newRow("install to the end")
            << int(Command::QueueJob) << InstallOutput
            << QStringList{"jobs Pending|Complete|Pending", "picCurrent 100 100",
                           "lblSpeed Speed: 3.04 MB/sec         ", "lblRemaining 0 sec remaining",
                           "flags 000000"};
        // Here the last line does have an estimate, so "100%" followed by a comma must count as
        // completion too, and the labels show that line's values.
        QTest::newRow("install by the Linux tool")
            << int(Command::QueueJob) << LinuxInstallOutput
            << QStringList{"jobs Pending|Complete|Pending", "picCurrent 100 100",
                           "lblSpeed Speed: 75.10 MB/sec         ", "lblRemaining 2 sec remaining",
                           "flags 000000"};
        // The job flag stays set after a result other than completion; ending the job is left to
        // its runner.
        QTest::newRow("install stopped")
            << int(Command::QueueJob) << StoppedOutput
            << QStringList{"jobs Pending|Aborted|Pending", "picCurrent 41 41", "flags 000001"};
        QTest::newRow("console lost during an install")
            << int(Command::QueueJob) << LostOutput
            << QStringList{"jobs Pending|Error (Could not connect to PS2, restart hdld_svr.elf)|"
                           "Pending",
                           "picCurrent 12 12"};
    }
    void everyCutReadsLikeTheWholeOutput() {
        QFETCH(int, command);
        QFETCH(QString, output);
        QFETCH(QStringList, expected);
        const auto kind = Command(command);
        // Checked against known facts first. Without this, an interpreter that read nothing would
        // give equal lists for each cut and pass.
        const QStringList whole = ReadInPieces(kind, output, {});
        for (const QString& fact : expected)
            QVERIFY2(whole.contains(fact), qPrintable(fact + "\n--\n" + whole.join(u'\n')));

        // Goes from 1 to one less than the length, because a cut at either end would leave a
        // single piece. A failure names the first cut that differs.
        for (qsizetype cut = 1; cut < output.size(); ++cut) {
            const QStringList split = ReadInPieces(kind, output, {cut});
            if (split != whole)
                QFAIL(qPrintable(QStringLiteral("cut after %1 characters:\n").arg(cut) +
                                 split.join(u'\n')));
        }
        // For "abc" the cuts are 1 and 2, and read() adds 3, which gives the pieces a, b and c.
        QList<qsizetype> everyCharacter;
        for (qsizetype cut = 1; cut < output.size(); ++cut)
            everyCharacter << cut;
        QCOMPARE(ReadInPieces(kind, output, everyCharacter), whole);
    }

    // The last line cut inside "100%" by a pause of the tool, through the real runner: the job
    // is complete, not in error.
    void completionCutByAPauseIsComplete() {
        FakeToolFolder folder;
        QVERIFY(folder.isValid());
        // Makes the runner start the fake tool in this folder. The setting holds for the whole
        // process and has to be undone below.
        SetAppDirForTesting(folder.path());
        // The second piece starts with "0%". Read by itself it would set the progress back to 0
        // and the job would not be complete, so the two halves have to be joined.
        folder.setScript(
            {"print: 99%, 0 sec remaining, 3.04 MB/sec         \\r10", "sleep:50", "print:0%\\r"});
        Reading reading(Command::QueueJob);
        QStringList chunks;
        connect(&reading.runner, &cStdIO::GotData, this, [&](const QString& c) { chunks << c; });
        const QString output = reading.dispatch->HDL_Command(QStringLiteral("inject_dvd")).output;
        // Undone before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the setting to the tests that follow.
        SetAppDirForTesting(QString());
        QCOMPARE(output, QStringLiteral(" 99%, 0 sec remaining, 3.04 MB/sec         \r100%\r"));
        // Makes sure that the test tested something: had both prints arrived in one read, the
        // checks below would pass without a cut.
        QCOMPARE(chunks.size(), 2); // the pause split the output inside "100%"
        QCOMPARE(reading.jobs.results, (QStringList{"Pending", "Complete", "Pending"}));
        QVERIFY(!reading.state.blnRunningQueueJob);
        QCOMPARE(reading.w.status.picCurrent->tag(), QStringLiteral("100"));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestInterpreter)
#include "tst_interpreter.moc"
