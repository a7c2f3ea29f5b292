/*
 * Fills the settings window's disk list and runs the commands behind its buttons: format, back up,
 * restore and check. A command handler tests that the window is there and the tool is free, turns
 * the selected entry into a device reference, asks the user before a write, then runs the tool
 * with the GUI locked and the hourglass shown. Both ways of restoring, and Format for an entry
 * with the table tools, pass backUpBeforeWrite first. The settings window can vanish while a
 * command runs, so refreshList and cmdFormat_Click test m_window again afterwards. An empty
 * failure text stands for success.
 */
#include "devices/gui/DriveTools.h"

#include "app/AppState.h"
#include "app/gui/GuiLock.h"
#include "app/gui/TrayIconHandler.h"
#include "config/SettingsStore.h"
#include "config/gui/frmSettings.h"
#include "devices/DeviceNames.h"
#include "devices/DriveToolTexts.h"
#include "devices/FileBeside.h"
#include "devices/gui/BusyPointer.h"
#include "devices/gui/DeviceQuery.h"
#include "devices/gui/TocSafetyNet.h"
#include "devices/gui/frmEarlierTables.h"
#include "interpret/QueryListing.h"
#include "interpret/TextRules.h"
#include "interpret/ToolFailure.h"
#include "platform/Pinger.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/Dialogs.h"
#include "tool/ArgumentCheck.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Marks the entry that holds the console's address rather than a disk.
constexpr int ConsoleEntryRole = Qt::UserRole + 1;

} // namespace

// The references are kept, not copied, so the objects behind them must outlive this one. txtIP may
// be null or be destroyed earlier: it is held in a QPointer and tested before use.
DriveTools::DriveTools(AppState& state, ToolDispatch& tool,
                       ToolDispatch::ParseOutputHook parseOutput, const cStdIO& runner,
                       Pinger& pinger, const Settings& settings, Dialogs& dialogs, GuiLock& guiLock,
                       TrayIconHandler& tray, QLineEdit* txtIP, QObject* parent)
    : QObject(parent), m_state(state), m_tool(tool), m_parseOutput(std::move(parseOutput)),
      m_runner(runner), m_pinger(pinger), m_settings(settings), m_dialogs(dialogs),
      m_guiLock(guiLock), m_tray(tray), m_txtIP(txtIP) {}

// Null is accepted and leaves the handlers without a window, so they return at once. Connections
// to an earlier window need no undoing, because Qt drops them when that window is destroyed.
void DriveTools::attach(frmSettings* window) {
    m_window = window;
    if (!window)
        return;
    connect(window->cmdRefresh, &QPushButton::clicked, this, &DriveTools::cmdRefresh_Click);
    connect(window->cmdFormat, &QPushButton::clicked, this, &DriveTools::cmdFormat_Click);
    connect(window->cmdBackupTOC, &QPushButton::clicked, this, &DriveTools::cmdBackupTOC_Click);
    connect(window->cmdRestoreTOC, &QPushButton::clicked, this, &DriveTools::cmdRestoreTOC_Click);
    connect(window->cmdEarlierTOC, &QPushButton::clicked, this, &DriveTools::cmdEarlierTOC_Click);
    connect(window->cmdCheckDisk, &QPushButton::clicked, this, &DriveTools::cmdCheckDisk_Click);
    // This signal also fires when code changes the selection, so clearing and refilling the list
    // runs cmbHD_Click as well as a choice by the user.
    connect(window->cmbHD, &QComboBox::currentIndexChanged, this, &DriveTools::cmbHD_Click);
    window->cmdFormat->setEnabled(window->cmbHD->count() > 0);
    // A new window has sent no signal yet, so the handler is called by hand to set the buttons and
    // the label.
    cmbHD_Click();
}

// The mark set by refreshList decides, not the text, since an address could be mistaken for a disk
// entry. Without a window, or for index -1 (nothing selected), the answer is false.
bool DriveTools::isConsoleEntry(int index) const {
    return m_window && index >= 0 && m_window->cmbHD->itemData(index, ConsoleEntryRole).toBool();
}

// Presence is tested before readiness, so a missing tool is reported as missing and not as busy.
// The user has already been told the reason when this returns false; callers just return.
bool DriveTools::toolAvailable() {
    if (!m_tool.ToolPresent()) {
        m_tool.ShowToolMissing();
        return false;
    }
    // The settings window stays usable while the main window runs a job.
    if (!m_runner.Ready()) {
        m_dialogs.warn(ToolBusyMessage());
        return false;
    }
    return true;
}

// Needs a live window on entry; both callers test for one. The list's old entries and its
// selection are lost, so a caller that wants the selection back must remember it.
void DriveTools::refreshList() {
    QComboBox* list = m_window->cmbHD;
    list->clear();
    // The entries are added by the interpreter while it reads the output, not by this method.
    RunDeviceQuery(m_tool, m_parseOutput, m_state.blnQueryingAllDrives);
    if (!m_window)
        return; // the window went away while the query ran
    // Read again rather than reused: attach may have supplied another window during the query, and
    // the old pointer would then dangle.
    list = m_window->cmbHD;
    if (m_txtIP && !m_txtIP->text().isEmpty()) {
        // In an empty list addItem can select the new entry at once, which runs cmbHD_Click before
        // the console mark is set on the next line. The call at the end of this method repeats
        // that work with the mark in place.
        list->addItem(m_txtIP->text());
        list->setItemData(list->count() - 1, true, ConsoleEntryRole);
    }
    const bool any = list->count() > 0;
    m_window->cmdFormat->setEnabled(any);
    if (!any)
        for (QPushButton* b : {m_window->cmdBackupTOC, m_window->cmdRestoreTOC,
                               m_window->cmdEarlierTOC, m_window->cmdCheckDisk})
            b->setEnabled(false);
    cmbHD_Click();
}

void DriveTools::cmdRefresh_Click() {
    if (!m_window || !toolAvailable())
        return;
    BusyPointer busy;
    refreshList();
}

// Sets the buttons from the selected entry alone. For example, a disk in use that has the table
// tools gets Backup, Earlier and Check enabled, but Restore and Format disabled.
void DriveTools::cmbHD_Click() {
    if (!m_window)
        return;
    const QComboBox* list = m_window->cmbHD;
    const bool offered = list->currentIndex() >= 0 && TocToolsOffered(list->currentText());
    // A disk the computer uses may be read, never written.
    const bool inUse = EntryInUse(list->currentText());
    m_window->cmdBackupTOC->setEnabled(offered);
    m_window->cmdRestoreTOC->setEnabled(offered && !inUse);
    m_window->cmdEarlierTOC->setEnabled(offered);
    m_window->cmdCheckDisk->setEnabled(offered);
    m_window->cmdFormat->setEnabled(list->count() > 0 && !inUse);
    showLastBackup();
}

// Runs on each change of selection, so it never opens a dialog: whatever keeps it from naming a
// device just empties the label.
void DriveTools::showLastBackup() {
    if (!m_window)
        return;
    QLabel* label = m_window->lblLastBackup;
    const QComboBox* list = m_window->cmbHD;
    if (!m_safetyNet || list->currentIndex() < 0 || !TocToolsOffered(list->currentText())) {
        label->clear();
        return;
    }
    const QString device = isConsoleEntry(list->currentIndex())
                               ? list->currentText()
                               : DiskDeviceName(list->currentText());
    // selectedDevice warns about an address that is refused here; this check comes before the
    // safety net is asked about the device.
    if (device.isEmpty() || !ArgumentProblem(ArgumentKind::ConsoleAddress, device).isEmpty()) {
        label->clear();
        return;
    }
    label->setText(LastBackupText(m_safetyNet->lastBackup(device)));
}

void DriveTools::showBalloon(const QString& text) {
    if (BalloonsOn(m_settings))
        m_tray.ShowBalloon(text);
}

// Returns the failure text, empty on success. The inner block ends the hourglass before the GUI is
// unlocked and before the caller shows any message.
QString DriveTools::execute(const QString& arguments) {
    m_guiLock.EnableGUI(false);
    ToolRun run;
    {
        BusyPointer busy;
        run = m_tool.HDL_Execute(arguments);
    }
    m_guiLock.EnableGUI(true);
    return ToolFailureText(run);
}

// Without a safety net the answer is true and the write goes on with no backup. On false the
// caller must stop before it writes.
bool DriveTools::backUpBeforeWrite(const QString& device) {
    if (!m_safetyNet)
        return true;
    m_guiLock.EnableGUI(false);
    bool goOn = false;
    {
        BusyPointer busy;
        goOn = m_safetyNet->BackUpBeforeWrite(device);
    }
    m_guiLock.EnableGUI(true);
    return goOn;
}

void DriveTools::cmdFormat_Click() {
    if (!m_window || !toolAvailable())
        return;
    // Refreshing clears the list, so the position and the text are copied now, for the messages
    // and for selecting the same position afterwards.
    const int remembered = m_window->cmbHD->currentIndex();
    if (remembered < 0)
        return;
    const QString entry = m_window->cmbHD->currentText();
    // A console's address has no device name to format; its first characters name no disk.
    if (isConsoleEntry(remembered)) {
        m_dialogs.warn(ConsoleFormatRefusedMessage(entry));
        return;
    }
    const QString device = DiskDeviceName(entry);
    if (device.isEmpty()) {
        m_dialogs.warn(NoDeviceNameMessage(entry));
        return;
    }
    // Anything but Yes, including a closed dialog, ends here with the disk unchanged.
    if (m_dialogs.message(FormatConfirmText(entry), MessageIcon::Critical, MessageButtons::YesNo,
                          FormatConfirmTitle()) != MessageAnswer::Yes)
        return;
    // A disk of another format has no table of contents to keep.
    if (TocToolsOffered(entry) && !backUpBeforeWrite(device))
        return;

    // The lock covers the format and the new query together, so the main window cannot start
    // another command between them.
    m_guiLock.EnableGUI(false);
    QString failure;
    {
        BusyPointer busy;
        failure = ToolFailureText(m_tool.HDL_Execute(FormatArguments(device)));
        // The list shows the disk's new state whether or not the format worked.
        if (m_window)
            refreshList();
    }
    m_guiLock.EnableGUI(true);

    // Falls back to the bare device name when the window is gone or the refreshed list no longer
    // shows the disk.
    QString formatted = device;
    if (m_window) {
        QComboBox* list = m_window->cmbHD;
        // The console entry is skipped because cutting a device name out of an address could give
        // a false match.
        for (int index = 0; index < list->count(); ++index)
            if (!isConsoleEntry(index) && DiskDeviceName(list->itemText(index)) == device)
                formatted = list->itemText(index);
        // The new list may be shorter: with position 3 remembered and 3 entries left (0 to 2), the
        // selection stays as the refresh left it.
        if (remembered < list->count())
            list->setCurrentIndex(remembered);
    }
    // Reported after the refresh and the unlocking, so the user reads the message with the list
    // already up to date.
    if (!failure.isEmpty()) {
        m_dialogs.warn(FormatFailedMessage(device, failure));
        return;
    }
    // The balloon names the disk that was formatted, as the refreshed list shows it.
    showBalloon(FormattedBalloonText(formatted));
}

// Needs a live window. A disk's name is returned without further checks; a console is pinged
// first, so that a command is not started against one that does not answer.
std::optional<QString> DriveTools::tocDeviceReference() {
    const std::optional<QString> device = selectedDevice();
    if (!device || !isConsoleEntry(m_window->cmbHD->currentIndex()))
        return device;
    // The console is the one the list shows, even when the address box has changed since.
    const QString& entry = *device;
    int answer = -1;
    {
        BusyPointer busy;
        answer = m_pinger.PingConsole(entry);
    }
    // Only -1 counts as no answer; any other value, 0 included, lets the command go on.
    if (answer == -1) {
        m_dialogs.warn(ConsoleNotFoundMessage(entry));
        return std::nullopt;
    }
    return entry;
}

// A cancelled dialog and an empty name are treated alike and pass silently, while a path unfit for
// the command line is refused with a warning.
std::optional<QString> DriveTools::tocFileForCommand(const std::optional<QString>& chosen) {
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    if (const QString problem = ArgumentProblem(ArgumentKind::FilePath, *chosen);
        !problem.isEmpty()) {
        m_dialogs.warn(problem);
        return std::nullopt;
    }
    return chosen;
}

void DriveTools::cmdBackupTOC_Click() {
    if (!m_window || !toolAvailable())
        return;
    const std::optional<QString> device = tocDeviceReference();
    if (!device)
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Backup TOC");
    request.filter = BackupTocFilter();
    request.fileName = TocDefaultFileName();
    request.defaultExt = QStringLiteral("bak");
    request.initialDir = FileDialogStartFolder(AppDir());
    request.confirmOverwrite = true;
    const std::optional<QString> file = tocFileForCommand(m_dialogs.saveFile(request));
    if (!file)
        return;
    // The tool writes the new backup beside the old one; the old one is replaced only by a
    // complete backup, so a failed run leaves the user the backup they had.
    const QString written = UnusedPathBeside(*file);
    if (written.isEmpty()) {
        m_dialogs.warn(NoNameBesideMessage(*file));
        return;
    }
    const QString failure = execute(BackupTocArguments(*device, written));
    // Looked up before anything is moved, so the messages can tell whether the user's older file
    // is still there.
    const bool existed = FileExists(*file);
    if (!failure.isEmpty()) {
        // What a failed run wrote may be incomplete, so it is removed; the chosen file has not
        // been touched.
        QFile::remove(written);
        m_dialogs.warn(BackupFailedMessage(*device, failure, *file, existed));
        return;
    }
    // A run can end without a failure text and still leave no file. Without this test the
    // replacement would start from a file that is not there.
    if (!FileExists(written)) {
        m_dialogs.warn(BackupNotWrittenMessage(*device, *file, existed));
        return;
    }
    // If the replacement fails, the new backup stays under its temporary name, and the message
    // gives both paths so the user can find it.
    if (const QString reason = ReplaceFile(written, *file); !reason.isEmpty()) {
        m_dialogs.warn(BackupNotMovedMessage(written, *file, reason));
        return;
    }
    showBalloon(TocBackedUpBalloonText(*device, *file));
}

// Device, consent and file are settled in that order, and leaving at any of these steps writes
// nothing. The write itself is in restoreTable.
void DriveTools::cmdRestoreTOC_Click() {
    if (!m_window || !toolAvailable())
        return;
    const std::optional<QString> device = tocDeviceReference();
    if (!device)
        return;
    if (m_dialogs.message(RestoreConfirmText(), MessageIcon::Exclamation, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Restore TOC");
    request.filter = RestoreTocFilter();
    request.initialDir = FileDialogStartFolder(AppDir());
    request.mustExist = true;
    const std::optional<QString> file = tocFileForCommand(m_dialogs.openFile(request));
    if (!file)
        return;
    restoreTable(*device, *file);
}

// Shared by Restore TOC and the window of earlier tables. It asks nothing itself, so callers must
// have the user's consent and a checked path first.
void DriveTools::restoreTable(const QString& device, const QString& file) {
    if (!backUpBeforeWrite(device))
        return;
    const QString failure = execute(RestoreTocArguments(device, file));
    // Renewed even when the restore failed, since the backup taken just before it may be newer
    // than the one shown.
    showLastBackup();
    if (!failure.isEmpty()) {
        m_dialogs.warn(RestoreFailedMessage(device, failure, file));
        return;
    }
    showBalloon(TocRestoredBalloonText(device, file));
}

// Needs a live window. With nothing selected it returns empty without a message; the other
// refusals are explained to the user.
std::optional<QString> DriveTools::selectedDevice() {
    const int index = m_window->cmbHD->currentIndex();
    if (index < 0)
        return std::nullopt;
    const QString entry = m_window->cmbHD->itemText(index);
    const QString device = isConsoleEntry(index) ? entry : DiskDeviceName(entry);
    if (device.isEmpty()) {
        m_dialogs.warn(NoDeviceNameMessage(entry));
        return std::nullopt;
    }
    if (isConsoleEntry(index)) {
        if (const QString problem = ArgumentProblem(ArgumentKind::ConsoleAddress, entry);
            !problem.isEmpty()) {
            m_dialogs.warn(problem);
            return std::nullopt;
        }
    }
    return device;
}

// The console is not pinged to look at its tables; that check waits until one is restored.
void DriveTools::cmdEarlierTOC_Click() {
    if (!m_window || !m_safetyNet)
        return;
    const std::optional<QString> device = selectedDevice();
    if (!device)
        return;
    // One window serves all devices and is refilled if already open. Closing deletes it, which
    // sets the QPointer to null, so the next click builds a new one.
    if (!m_earlier) {
        m_earlier = new frmEarlierTables(m_window);
        m_earlier->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_earlier->lstBackups, &QTreeWidget::currentItemChanged, this,
                &DriveTools::earlierTableChosen);
        connect(m_earlier->cmdRestore, &QPushButton::clicked, this,
                &DriveTools::cmdRestoreEarlier_Click);
    }
    fillEarlierTables(*device);
    m_earlier->show();
    m_earlier->raise();
    m_earlier->activateWindow();
}

void DriveTools::fillEarlierTables(const QString& device) {
    frmEarlierTables& w = *m_earlier;
    // Remembers whose tables are shown; cmdRestoreEarlier_Click compares this with the device
    // selected at that time.
    w.setProperty("device", device);
    QString reason;
    {
        BusyPointer busy;
        m_earlierShown = m_safetyNet->backups(device, &reason);
    }
    w.lstBackups->clear();
    w.lstGames->clear();
    if (!reason.isEmpty())
        w.lblDevice->setText(EarlierTablesUnknownText(device, reason));
    else if (m_earlierShown.isEmpty())
        w.lblDevice->setText(NoEarlierTablesText(device));
    else
        w.lblDevice->setText(EarlierTablesCaption(device));
    // Row n of the tree must stay entry n of m_earlierShown, because the handlers use the row
    // number as the index. Sorting the tree by itself would show and restore the wrong table.
    for (const TocBackup& backup : std::as_const(m_earlierShown))
        new QTreeWidgetItem(w.lstBackups,
                            {BackupTimeText(backup.time), GameCountText(backup.games)});
    if (w.lstBackups->topLevelItemCount() > 0)
        w.lstBackups->setCurrentItem(w.lstBackups->topLevelItem(0));
    // An empty list has no row to select and may send no signal, so this call makes sure that
    // Restore is disabled then.
    earlierTableChosen();
}

void DriveTools::earlierTableChosen() {
    if (!m_earlier)
        return;
    frmEarlierTables& w = *m_earlier;
    const int row = w.lstBackups->indexOfTopLevelItem(w.lstBackups->currentItem());
    w.lstGames->clear();
    // With no current item the row is -1. The upper bound matters while the list is refilled, when
    // m_earlierShown is already new but the tree may still hold old rows.
    const bool chosen = row >= 0 && row < m_earlierShown.size();
    // A disk the computer uses may be read, never written.
    const bool inUse = m_window && EntryInUse(m_window->cmbHD->currentText());
    w.cmdRestore->setEnabled(chosen && !inUse);
    if (chosen)
        w.lstGames->addItems(m_earlierShown.at(row).names);
}

void DriveTools::cmdRestoreEarlier_Click() {
    if (!m_earlier || !m_window || !toolAvailable())
        return;
    const int row =
        m_earlier->lstBackups->indexOfTopLevelItem(m_earlier->lstBackups->currentItem());
    if (row < 0 || row >= m_earlierShown.size())
        return;
    // Both values are copied before any dialog opens, because the window may be closed or refilled
    // while the user answers.
    const QString file = m_earlierShown.at(row).path;
    const QString shownDevice = m_earlier->property("device").toString();
    // The same checks as Restore TOC: the console answers, the user agrees.
    const std::optional<QString> device = tocDeviceReference();
    if (!device)
        return;
    // The selection can change while the window stays open. If it shows the tables of disk A and
    // disk B is now selected, the restore stops here, so A's table is not written onto B.
    if (*device != shownDevice) {
        m_dialogs.warn(EarlierTablesOtherDeviceMessage(shownDevice, *device));
        return;
    }
    if (m_dialogs.message(RestoreConfirmText(), MessageIcon::Exclamation, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    if (const QString problem = ArgumentProblem(ArgumentKind::FilePath, file); !problem.isEmpty()) {
        m_dialogs.warn(problem);
        return;
    }
    // The backup made before the restore can add a table, so the window, if still open, is filled
    // again afterwards, whether or not the restore worked.
    restoreTable(*device, file);
    if (m_earlier)
        fillEarlierTables(*device);
}

// Asks for no consent and takes no backup, unlike Format and the restores.
void DriveTools::cmdCheckDisk_Click() {
    if (!m_window || !m_safetyNet || !toolAvailable())
        return;
    const std::optional<QString> device = tocDeviceReference();
    if (!device)
        return;
    m_guiLock.EnableGUI(false);
    DiagReport report;
    {
        BusyPointer busy;
        report = m_safetyNet->CheckDisk(*device);
    }
    m_guiLock.EnableGUI(true);
    // Problems found on the disk and a check that could not be made get different messages, so a
    // failed run is not read as a verdict on the disk.
    switch (report.outcome) {
    case DiagReport::Outcome::Sound:
        m_dialogs.message(DiagSoundMessage(*device), MessageIcon::Information);
        break;
    case DiagReport::Outcome::Problems:
        m_dialogs.warn(DiagProblemsMessage(*device, report.lines));
        break;
    case DiagReport::Outcome::Failed:
        m_dialogs.warn(DiagFailedMessage(*device, report.failure));
        break;
    }
}
