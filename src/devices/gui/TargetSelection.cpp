/*
 * Chooses the device that the main window works on, a networked console or a local disk, and has
 * the tool list its contents. Choosing a mode swaps the controls and empties the device view;
 * RefreshTarget then runs the table-of-contents command and gives the output to the parse hook.
 * Local mode queries the disks first and falls back to LAN mode when none turns up. The disk list
 * and the copy-destination menu share their index order, so changes of selection go through
 * selectDisk and cmbHD_Click to keep the two in step.
 */
#include "devices/gui/TargetSelection.h"

#include "tool/ArgumentCheck.h"

#include "app/AppState.h"
#include "app/gui/PercentBar.h"
#include "app/gui/Twips.h"
#include "app/gui/frmMain.h"
#include "config/SettingsStore.h"
#include "devices/DeviceNames.h"
#include "devices/DiskAccessTexts.h"
#include "devices/gui/BusyPointer.h"
#include "devices/gui/DeviceQuery.h"
#include "interpret/TocListing.h"
#include "interpret/ToolFailure.h"
#include "interpret/ToolWords.h"
#include "platform/Pinger.h"
#include "platform/gui/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

namespace {

// A twip is 1/1440 inch, so these widths are about 0.84 and 1.51 inches.
constexpr int AttachWidthLanTwips = 1216;
constexpr int AttachWidthLocalTwips = 2175;

// The button keeps the width its layout was drawn for, but never cuts its caption short.
void SetAttachCaption(QPushButton& button, const QString& caption, int widthTwips) {
    // The text is set first because sizeHint measures the caption the button has at that moment.
    button.setText(caption);
    button.setMinimumWidth(qMax(TwipsToPixels(widthTwips, button), button.sizeHint().width()));
}

} // namespace

TargetSelection::TargetSelection(frmMain& window, AppState& state, ToolDispatch& tool,
                                 ToolDispatch::ParseOutputHook parseOutput, Pinger& pinger,
                                 const Settings& settings, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_window(window), m_state(state), m_tool(tool),
      m_parseOutput(std::move(parseOutput)), m_pinger(pinger), m_settings(settings),
      m_dialogs(dialogs) {
    // Selecting an option button from code (as after a failed tool check) runs its handler
    // too, so the handlers follow the checked state rather than the mouse.
    connect(m_window.optLAN, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            optLAN_Click();
    });
    connect(m_window.optLocal, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            optLocal_Click();
    });
    connect(m_window.cmdAttach, &QPushButton::clicked, this, &TargetSelection::RefreshTarget);
    connect(m_window.cmdShutdownPS2, &QPushButton::clicked, this,
            &TargetSelection::cmdShutdownPS2_Click);
    connect(m_window.txtIP, &QLineEdit::textChanged, this, &TargetSelection::txtIP_Change);
    // This signal also fires when code changes the selection, so the menu follows clearing and
    // refilling of the list as well as the user's choice.
    connect(m_window.cmbHD, &QComboBox::currentIndexChanged, this, &TargetSelection::cmbHD_Click);
    m_window.txtIP->installEventFilter(this);
}

QString TargetSelection::DeviceReference() const {
    // The leading :: picks the free function; without it the name would find this method, which
    // takes no arguments.
    return ::DeviceReference(m_window.optLAN->isChecked(), m_window.txtIP->text(),
                             m_window.cmbHD->currentText());
}

// Puts the window in the state of having no listing, with the buttons that act on a device
// disabled. It runs whenever the target changes, so that games of the former device are not shown
// for the new one.
void TargetSelection::ResetDeviceView() {
    m_window.lstHD->clear();
    std::int32_t maximum = 100;
    std::int32_t value = 0;
    PercentBar(*m_window.picDiskSpace, maximum, value);
    m_window.lblDiskSpace->setText(QStringLiteral("(no active device)"));
    for (QPushButton* button :
         {m_window.cmdAddGame, m_window.cmdInstall, m_window.cmdBackupPC, m_window.cmdBackupPS2,
          m_window.cmdBackupHDD, m_window.cmdDelete, m_window.cmdSaveList})
        button->setEnabled(false);
}

// Setting a combo box to the index it already has emits no signal, so in that case the handler is
// called directly. Either way it runs for the given index.
void TargetSelection::selectDisk(int index) {
    if (m_window.cmbHD->currentIndex() == index)
        cmbHD_Click();
    else
        m_window.cmbHD->setCurrentIndex(index); // its change runs the handler
}

// Refills the disk list through the parse hook and returns the tool's output, which the caller can
// search for a reason when no disk appears. The selection is remembered by position, not by name:
// position 2 is not restored when only two disks come back, since 2 < 2 fails.
QString TargetSelection::queryDisks(bool keepSelection) {
    const int remembered = m_window.cmbHD->currentIndex();
    m_window.cmbHD->clear();
    m_window.fmBrowse->setTitle(BrowseCaption(0));
    const QString output = RunDeviceQuery(m_tool, m_parseOutput, m_state.blnQueryingHDD);
    if (keepSelection && remembered >= 0 && remembered < m_window.cmbHD->count())
        selectDisk(remembered);
    return output;
}

void TargetSelection::optLAN_Click() {
    // With no disk selected, cmbHD_Click enables the menu entries of all listed disks: while a
    // console is the target, each of them may receive a copy.
    selectDisk(-1);
    m_window.cmbHD->setVisible(false);
    m_window.lblIP->setVisible(true);
    m_window.txtIP->setVisible(true);
    m_window.cmdShutdownPS2->setVisible(true);
    SetAttachCaption(*m_window.cmdAttach, QStringLiteral("Refresh PS2"), AttachWidthLanTwips);
    ResetDeviceView();
}

void TargetSelection::optLocal_Click() {
    // Checking a button that is already checked emits no toggled signal, so the LAN handler is
    // then called directly; otherwise its controls would not be set up again.
    const auto backToLan = [this] {
        if (m_window.optLAN->isChecked())
            optLAN_Click();
        else
            m_window.optLAN->setChecked(true); // its handler runs
    };
    if (!m_tool.ToolPresent()) {
        m_tool.ShowToolMissing();
        backToLan();
        return;
    }
    QString output;
    {
        // The inner block ends the busy pointer before a message can be shown.
        BusyPointer busy;
        output = queryDisks(true);
    }
    // The user may have chosen LAN mode again while the query ran.
    if (!m_window.optLocal->isChecked())
        return;
    if (m_window.cmbHD->count() == 0) {
        // LAN mode is restored before the user is asked anything, so the window is already
        // consistent whichever way the answer goes.
        backToLan();
        const QString notice = ToolNotice(output);
        // A disk the user has no rights on: offer them, once per disk and run of the program.
        const QString disk = m_allowAccess ? DeniedDiskName(notice) : QString();
        // A disk that is still denied after access was given gets the plain warning, which keeps
        // the question and the new query from repeating endlessly.
        if (disk.isEmpty() || m_accessGiven.contains(disk)) {
            m_dialogs.warn(NoPs2HddFoundMessage(notice));
            return;
        }
        if (m_dialogs.message(AllowAccessQuestion(NoPs2HddFoundMessage(notice)),
                              MessageIcon::Exclamation,
                              MessageButtons::YesNo) != MessageAnswer::Yes ||
            !m_allowAccess(disk))
            return;
        // Noted before the retry, because the retry comes back through this handler. LAN mode is
        // checked by then, so the later click really toggles the local button and starts it.
        m_accessGiven << disk;
        // The disks are read again once this handler has ended.
        QTimer::singleShot(0, this, [this] { m_window.optLocal->click(); });
        return;
    }
    m_window.lblIP->setVisible(false);
    m_window.txtIP->setVisible(false);
    SetAttachCaption(*m_window.cmdAttach, QStringLiteral("Refresh HDD"), AttachWidthLocalTwips);
    m_window.cmdShutdownPS2->setVisible(false);
    ResetDeviceView();
    m_window.cmbHD->setVisible(true);
    // The index does not change here, so selectDisk calls the handler itself and the selected
    // disk's menu entry is disabled again.
    selectDisk(m_window.cmbHD->currentIndex());
}

// Reads the listing of the current target, for the attach button and for Enter in the address box.
// Checks that need no device come first, so a missing tool or address is reported without any
// waiting.
void TargetSelection::RefreshTarget() {
    if (!m_tool.ToolPresent()) {
        m_tool.ShowToolMissing();
        return;
    }
    const bool lan = m_window.optLAN->isChecked();
    const QString address = m_window.txtIP->text();
    if (!lan && m_window.cmbHD->currentText().isEmpty()) {
        m_dialogs.warn(NoHddSelectedMessage());
        return;
    }
    if (lan && address.isEmpty()) {
        m_dialogs.warn(EnterAddressMessage());
        return;
    }
    if (lan) {
        if (const QString problem = ArgumentProblem(ArgumentKind::ConsoleAddress, address);
            !problem.isEmpty()) {
            m_dialogs.warn(problem);
            return;
        }
    }
    // Nothing in this method enables these two again, so they stay off when the console does not
    // answer.
    m_window.cmdAddGame->setEnabled(false);
    m_window.cmdInstall->setEnabled(false);
    // Held in an optional so that the busy pointer can be dropped before a warning opens;
    // otherwise it ends with the method.
    std::optional<BusyPointer> busy;
    busy.emplace();

    // The local disks are the destinations of "Copy to HDD" while a console is the target.
    if (lan)
        queryDisks(true);

    // Raised only after the disk query, whose output goes through the same parse hook and is not a
    // listing.
    m_state.blnReadingTOC = true;
    // A local disk is never pinged, as the test of lan comes first. The failure path lowers the
    // flag itself because it returns before the common reset.
    if (lan && m_pinger.PingConsole(address) == -1) {
        m_state.blnReadingTOC = false;
        busy.reset();
        m_dialogs.warn(ConsoleNotFoundMessage(address));
        return;
    }
    const QString output = m_tool.HDL_Command(TocArguments(DeviceReference())).output;
    if (m_parseOutput)
        m_parseOutput(output);
    // A listing cut short (a lost connection ends the interpretation early) must not leave
    // every later output unread.
    m_state.blnReadingTOC = false;
}

void TargetSelection::cmdShutdownPS2_Click() {
    if (!m_tool.ToolPresent()) {
        m_tool.ShowToolMissing();
        return;
    }
    const QString address = m_window.txtIP->text();
    if (m_window.optLAN->isChecked() && address.isEmpty()) {
        m_dialogs.warn(EnterAddressMessage());
        return;
    }
    if (const QString problem = ArgumentProblem(ArgumentKind::ConsoleAddress, address);
        !problem.isEmpty()) {
        m_dialogs.warn(problem);
        return;
    }
    std::optional<BusyPointer> busy;
    busy.emplace();
    if (m_pinger.PingConsole(address) == -1) {
        busy.reset();
        m_dialogs.warn(ConsoleNotFoundMessage(address));
        return;
    }
    // The view is emptied before the command runs, so it stays empty even when switching off
    // fails.
    ResetDeviceView();
    // The tool prints nothing when the console has been switched off.
    if (const QString failure = ToolFailureText(m_tool.HDL_Execute(PoweroffArguments(address)));
        !failure.isEmpty()) {
        busy.reset();
        m_dialogs.warn(PoweroffFailedMessage(address, failure));
    }
}

// Runs for every change of the text, typed or set by code: the address is stored at once, and the
// listing shown is dropped because it belonged to the former address.
void TargetSelection::txtIP_Change(const QString& text) {
    m_settings.write(QStringLiteral("IP"), text);
    ResetDeviceView();
}

// Brings the copy-destination menu in line with the selected disk. With three disks and index 1
// selected, entry 1 is disabled and entries 0 and 2 are enabled; with index -1 all three are
// enabled. Entries beyond the listed disks are left as they are, and disks beyond the menu's size
// are ignored.
void TargetSelection::cmbHD_Click() {
    const int selected = m_window.cmbHD->currentIndex();
    const int entries = static_cast<int>(m_window.mnuHDD.size());
    // A disk cannot be its own copy destination.
    if (selected >= 0 && selected < entries)
        m_window.mnuHDD[static_cast<std::size_t>(selected)]->setEnabled(false);
    for (int index = 0; index < m_window.cmbHD->count() && index < entries; ++index)
        if (index != selected)
            m_window.mnuHDD[static_cast<std::size_t>(index)]->setEnabled(true);
}

bool TargetSelection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window.txtIP && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main key as Key_Return and the one on the numeric keypad as Key_Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RefreshTarget();
            return true; // the box never sees the key
        }
    }
    return QObject::eventFilter(watched, event);
}
