// The whole interpreter on offscreen widgets: the first byte chooses the mode flags and the
// selected options, the rest is the tool's output, fed whole and then again in two chunks.
#include "FuzzInput.h"
#include "app/AppState.h"
#include "app/gui/PercentBar.h"
#include "interpret/gui/OutputInterpreter.h"
#include "jobs/JobResults.h"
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

namespace {

class Rows final : public JobResults {
public:
    int jobCount() const override { return count; }
    QString jobResult(int) const override { return {}; }
    void setJobResult(int, const QString&) override {}
    int count = 0;
};

struct Harness {
    QWidget main;
    QMenu menu;
    QButtonGroup device, source;
    InterpreterTargets t;
    frmStatus status;
    QComboBox settingsList;
    AppState state;
    NullDialogs dialogs;
    NullTray tray;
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
        t.settingsCmbHD = &settingsList;
        t.setStatusWindow(&status);
        interpreter = new OutputInterpreter(state, dialogs, tray, &rows, t);
    }

    void reset(std::uint8_t modes, std::uint8_t run) {
        t.cmbHD->clear();
        t.cmbOptical->clear();
        settingsList.clear();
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
        rows.count = (run >> 1) % 5;
        state.CurrentJobNumber = static_cast<std::uint16_t>((run >> 4) % 6);
        if (run & 2) {
            t.cmbOptical->addItem(QStringLiteral("cd0:  [4.27GB]"));
            t.cmbOptical->setCurrentIndex(0);
        }
        t.txtISO->setText(QStringLiteral("/home/user/game.iso"));
        t.txtGameName->clear();
    }
};

Harness* harness = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    harness = new Harness;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t modes = data[0];
    const std::uint8_t run = data[1];
    const QString text = FuzzText(data + 2, size - 2);

    harness->reset(modes, run);
    harness->interpreter->ParseOutput(text);

    harness->reset(modes, run);
    const qsizetype cut = text.size() / 2;
    // Chunks as the output handler passes them on (not while a table of contents is read).
    if (!harness->state.blnReadingTOC) {
        harness->interpreter->ParseOutput(text.left(cut));
        harness->interpreter->ParseOutput(text.mid(cut));
    }
    harness->interpreter->ParseOutput(text);
    return 0;
}
