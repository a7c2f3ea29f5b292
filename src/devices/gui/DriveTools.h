#pragma once

#include "devices/TocBackups.h"
#include "devices/gui/frmEarlierTables.h"
#include "tool/gui/ToolDispatch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

struct AppState;
class Dialogs;
class GuiLock;
class Pinger;
class QLineEdit;
class Settings;
class TocSafetyNet;
class TrayIconHandler;
class cStdIO;
class frmSettings;

// The Tools tab of the settings window: a list of every disk the tool sees plus the networked
// console, formatting a disk for HDLoader, and backing up or restoring a disk's table of
// contents. The settings window can be destroyed and made anew; attach() gives the handlers
// each new window.
class DriveTools final : public QObject {
    Q_OBJECT
public:
    DriveTools(AppState& state, ToolDispatch& tool, ToolDispatch::ParseOutputHook parseOutput,
               const cStdIO& runner, Pinger& pinger, const Settings& settings, Dialogs& dialogs,
               GuiLock& guiLock, TrayIconHandler& tray, QLineEdit* txtIP,
               QObject* parent = nullptr);

    // Backs up a disk's table before Format and Restore TOC change it.
    void setSafetyNet(TocSafetyNet& safetyNet) { m_safetyNet = &safetyNet; }

    // Connects the controls of the window's Tools tab. The list starts empty, so the three
    // tool buttons start disabled.
    void attach(frmSettings* window);

    // The control handlers; the controls' signals run them.
    void cmdRefresh_Click();
    void cmbHD_Click();
    void cmdFormat_Click();
    void cmdBackupTOC_Click();
    void cmdRestoreTOC_Click();
    void cmdEarlierTOC_Click();
    void cmdCheckDisk_Click();

    // The window of the kept tables while it is open (for tests and the keyboard), else null.
    frmEarlierTables* earlierTablesWindow() const { return m_earlier; }

private:
    // The list with the console's address appended as its last entry when one is typed.
    void refreshList();
    // Whether the entry at index is the console entry that refreshList appended.
    bool isConsoleEntry(int index) const;
    // The tool is present and free to run a command; otherwise the reason is shown.
    bool toolAvailable();
    // The device reference of the selected entry for the table-of-contents commands: a disk's
    // device name, or the address of a console that answers. Empty when the reason has been
    // shown.
    std::optional<QString> tocDeviceReference();
    // The file chosen in a file dialog for a table-of-contents command, when one was chosen and
    // it can go onto the command line; empty when cancelled or when the reason has been shown.
    std::optional<QString> tocFileForCommand(const std::optional<QString>& chosen);
    void showBalloon(const QString& text);
    // The device named by the selected entry without checking that a console answers; empty
    // when the reason has been shown.
    std::optional<QString> selectedDevice();
    // The restore of a chosen table once the device and the file are known: the disk's present
    // table is saved first; the result is shown.
    void restoreTable(const QString& device, const QString& file);
    // The time of the selected disk's last kept backup.
    void showLastBackup();
    void fillEarlierTables(const QString& device);
    void earlierTableChosen();
    void cmdRestoreEarlier_Click();
    // EnableGUI and the busy pointer around one command; returns its failure text.
    QString execute(const QString& arguments);
    // The safety net's backup of the device before a change; true when the change may go on.
    bool backUpBeforeWrite(const QString& device);

    AppState& m_state;
    ToolDispatch& m_tool;
    ToolDispatch::ParseOutputHook m_parseOutput;
    const cStdIO& m_runner;
    Pinger& m_pinger;
    const Settings& m_settings;
    Dialogs& m_dialogs;
    GuiLock& m_guiLock;
    TrayIconHandler& m_tray;
    QPointer<QLineEdit> m_txtIP;
    QPointer<frmSettings> m_window;
    TocSafetyNet* m_safetyNet = nullptr;
    QPointer<frmEarlierTables> m_earlier;
    QList<TocBackup> m_earlierShown; // the rows of the open window, in its order
};
