// The whole interpreter on offscreen widgets: the first byte chooses the mode flags and the
// selected options, the rest is the tool's output. It is read as the program reads a command's
// output (line by line as it arrives, then a listing's whole output from its caller), once in
// one read and once in two reads cut in the middle; both must leave the same controls.
#include "FuzzInput.h"
#include "app/AppState.h"
#include "app/gui/PercentBar.h"
#include "interpret/OutputFeed.h"
#include "interpret/gui/OutputInterpreter.h"
#include "jobs/JobResults.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/StatusWindowView.h"
#include "jobs/gui/frmStatus.h"
#include "support/NullPlatform.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <cstdlib>

namespace {

// A job list with a settable length and no storage: results read as empty and written ones are
// dropped.
class Rows final : public JobResults {
public:
    int jobCount() const override { return count; }
    QString jobResult(int) const override { return {}; }
    void setJobResult(int, const QString&) override {}
    int count = 0;
};

// One set of widgets, built once and reused for each input: reset() gives the start, read() feeds
// the text and facts() takes down the outcome. statusView refers to status and progress, so it
// must stay declared after them.
struct Harness {
    QWidget main;
    QMenu menu;
    QButtonGroup device, source;
    InterpreterTargets t;
    frmStatus status;
    RunProgress progress;
    StatusWindowView statusView{status, progress};
    QComboBox settingsList;
    AppState state;
    NullDialogs dialogs;

    Rows rows;
    OutputInterpreter* interpreter = nullptr;

    Harness() {
        t.cmbHD = new QComboBox(&main);
        for (auto& entry : t.mnuHDD)
            entry = menu.addAction(QString());
        t.optLocal = new QRadioButton(&main);
        t.optLAN = new QRadioButton(&main);
        t.optOptical = new QRadioButton(&main);
        t.optISO = new QRadioButton(&main);
        // Radio buttons under one parent exclude each other unless they are grouped. The two
        // groups let a device and a source be checked at the same time.
        device.addButton(t.optLocal);
        device.addButton(t.optLAN);
        source.addButton(t.optOptical);
        source.addButton(t.optISO);
        t.cmbOptical = new QComboBox(&main);
        t.txtISO = new QLineEdit(&main);
        t.cmbType = new QComboBox(&main);
        t.cmbType->addItems({QStringLiteral("CD-ROM"), QStringLiteral("DVD-ROM")});
        t.txtGameSize = new QLineEdit(&main);
        t.txtGameName = new QLineEdit(&main);
        t.txtGameStartup = new QLineEdit(&main);
        t.lblDVD9 = new QLabel(&main);
        t.lstHD = new QTreeWidget(&main);
        t.picDiskSpace = new PercentBarWidget(3000, &main);
        t.lblDiskSpace = new QLabel(&main);
        t.fmBrowse = new QGroupBox(&main);
        for (QPushButton** button :
             {&t.cmdCompat, &t.cmdMakeISO, &t.cmdAddGame, &t.cmdInstall, &t.cmdBackupPC,
              &t.cmdBackupPS2, &t.cmdBackupHDD, &t.cmdDelete, &t.cmdSaveList})
            *button = new QPushButton(&main);
        // This list is a member of the harness and not a child of main, so t only borrows it.
        t.settingsCmbHD = &settingsList;
        t.progress = &progress;
        // Made last, when the pointers in t are filled in.
        interpreter = new OutputInterpreter(state, dialogs, &rows, t);
    }

    // Gives the controls a start that depends on the two bytes alone. A control that facts() reads
    // but this leaves as it was would carry the first run's outcome into the second and look like
    // a difference.
    void reset(std::uint8_t modes, std::uint8_t run) {
        t.cmbHD->clear();
        t.cmbOptical->clear();
        settingsList.clear();
        t.lstHD->clear();
        for (QAction* entry : t.mnuHDD) {
            entry->setText(QString());
            entry->setVisible(true);
            entry->setEnabled(true);
        }
        for (QLineEdit* edit : {t.txtGameSize, t.txtGameStartup})
            edit->clear();
        t.cmbType->setCurrentIndex(0);
        t.lblDVD9->setVisible(false);
        t.lblDiskSpace->clear();
        progress.clear(); // the status window's texts as it opens
        status.setWindowTitle(QStringLiteral(" Status"));
        t.fmBrowse->setTitle(QString());
        // The tag is cleared along with the value because facts() compares both.
        for (PercentBarWidget* bar : {t.picDiskSpace, status.picCurrent, status.picOverall}) {
            std::int32_t maximum = 100, value = 0;
            PercentBar(*bar, maximum, value);
            bar->setTag(QString());
        }
        for (QPushButton* button :
             {t.cmdCompat, t.cmdMakeISO, t.cmdAddGame, t.cmdInstall, t.cmdBackupPC, t.cmdBackupPS2,
              t.cmdBackupHDD, t.cmdDelete, t.cmdSaveList})
            button->setEnabled(false);
        // A fresh state drops what the last run stored before the mode bits are set; modes 9, for
        // example, sets blnQueryingHDD and blnReadingTOC.
        state = AppState{};
        state.blnQueryingHDD = modes & 1;
        state.blnQueryingOptical = modes & 2;
        state.blnQueryingAllDrives = modes & 4;
        state.blnReadingTOC = modes & 8;
        state.blnReadingDiscInfo = modes & 16;
        state.blnRunningQueueJob = modes & 32;
        state.blnRunningInstallNow = modes & 64;
        (modes & 128 ? t.optLAN : t.optLocal)->setChecked(true);
        (run & 1 ? t.optOptical : t.optISO)->setChecked(true);
        // Gives 0 to 4 rows, while the job number below goes from 0 to 5 and so may lie past the
        // last row. A run byte of 0x53 gives 41 % 5 = 1 row and job 5.
        rows.count = (run >> 1) % 5;
        state.CurrentJobNumber = static_cast<std::uint16_t>((run >> 4) % 6);
        if (run & 2) {
            t.cmbOptical->addItem(QStringLiteral("cd0:  [4.27GB]"));
            t.cmbOptical->setCurrentIndex(0);
        }
        t.txtISO->setText(QStringLiteral("/home/user/game.iso"));
        t.txtGameName->clear();
    }

    // One command's output in reads cut at `cut`: each line as the output handler passes it on,
    // the unfinished rest at the end, then the whole output from a listing's caller.
    void read(const QString& text, qsizetype cut, bool listing) {
        // A new feed for each read, so an unfinished line of the last one cannot join this text.
        OutputFeed feed;
        // With cut at the text's full length the second chunk is empty, which makes this the uncut
        // read.
        for (const QString& chunk : {text.left(cut), text.mid(cut)}) {
            for (const QString& piece : feed.take(chunk)) {
                // The mode is asked again for each piece, so a flag that changed while an earlier
                // piece was parsed counts from the next one on.
                if (ReadsLinesAsTheyArrive(state))
                    interpreter->ParseOutput(piece);
            }
        }
        if (const QString rest = feed.flush(); !rest.isEmpty() && ReadsLinesAsTheyArrive(state))
            interpreter->ParseOutput(rest);
        if (listing)
            interpreter->ParseOutput(text);
    }

    // Flattens the controls and the state into one list of strings, so that two runs compare with
    // a single test. A new control the interpreter writes has to be added here and in reset().
    QStringList facts() const {
        QStringList f;
        for (const QComboBox* list :
             std::initializer_list<const QComboBox*>{t.cmbHD, t.cmbOptical, &settingsList}) {
            for (int i = 0; i < list->count(); ++i)
                f << list->itemText(i);
            f << QString::number(list->currentIndex());
        }
        // Packs two flags into one digit: a visible but disabled entry gives 1, a hidden but
        // enabled one 2.
        for (const QAction* entry : t.mnuHDD)
            f << entry->text() << QString::number(entry->isVisible() + 2 * entry->isEnabled());
        for (int i = 0; i < t.lstHD->topLevelItemCount(); ++i)
            for (int c = 0; c < 5; ++c)
                f << t.lstHD->topLevelItem(i)->text(c);
        // lblDVD9 is asked with isHidden() because isVisible() is false for a child of a window
        // that is not shown, and nothing here shows main.
        f << t.txtGameSize->text() << t.txtGameName->text() << t.txtGameStartup->text()
          << QString::number(t.cmbType->currentIndex()) << QString::number(t.lblDVD9->isHidden())
          << t.lblDiskSpace->text() << t.fmBrowse->title() << status.lblRemaining->text()
          << status.lblSpeed->text() << status.windowTitle() << state.OpticalDriveNames
          << state.FreeSpaceMB << state.GameSizeMB << QString::number(t.optISO->isChecked());
        for (const PercentBarWidget* bar : {t.picDiskSpace, status.picCurrent, status.picOverall})
            f << bar->tag() << QString::number(bar->value());
        for (const QPushButton* button :
             {t.cmdCompat, t.cmdMakeISO, t.cmdAddGame, t.cmdInstall, t.cmdBackupPC, t.cmdBackupPS2,
              t.cmdBackupHDD, t.cmdDelete, t.cmdSaveList})
            f << QString::number(button->isEnabled());
        // Packs the flags in the bit order of the modes byte, so a mode that was left during
        // parsing shows up as a changed number.
        f << QString::number(state.blnQueryingHDD + 2 * state.blnQueryingOptical +
                             4 * state.blnQueryingAllDrives + 8 * state.blnReadingTOC +
                             16 * state.blnReadingDiscInfo + 32 * state.blnRunningQueueJob +
                             64 * state.blnRunningInstallNow);
        return f;
    }
};

// A pointer, because widgets may be created only after the QApplication exists, which is later
// than the set-up of global objects.
Harness* harness = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Must come before the QApplication, which picks its platform plugin while it is being
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so the application outlives this function and serves the inputs that follow.
    static QApplication app(*argc, *argv);
    harness = new Harness;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Both mode bytes are needed; shorter input is skipped.
    if (size < 2)
        return 0;
    const std::uint8_t modes = data[0];
    const std::uint8_t run = data[1];
    const QString text = FuzzText(data + 2, size - 2);
    // A listing's caller hands the whole output over; a job's runner does not.
    const bool listing = modes & (1 | 2 | 4 | 8 | 16);

    harness->reset(modes, run);
    harness->read(text, text.size(), listing);
    const QStringList whole = harness->facts();

    harness->reset(modes, run);
    // The cut counts UTF-16 units and can fall inside a line break: "a", CR, LF, "b" is cut at 2,
    // between CR and LF.
    harness->read(text, text.size() / 2, listing);
    if (harness->facts() != whole)
        std::abort(); // the result depends on where the reads ended
    return 0;
}
