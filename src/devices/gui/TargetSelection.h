#pragma once

#include "tool/gui/ToolDispatch.h"

#include <QObject>
#include <QStringList>

#include <QString>
#include <functional>

struct AppState;
class Dialogs;
class Pinger;
class Settings;
class frmMain;

// The target disk: a networked console addressed by txtIP (LAN mode) or a PS2 disk attached to
// this computer chosen in cmbHD (local mode). Reads the target's table of contents on Refresh
// (cmdAttach, or Enter in txtIP), powers the console off, keeps the "IP" setting and resets the
// device view whenever the target changes.
class TargetSelection final : public QObject {
    Q_OBJECT
public:
    TargetSelection(frmMain& window, AppState& state, ToolDispatch& tool,
                    ToolDispatch::ParseOutputHook parseOutput, Pinger& pinger,
                    const Settings& settings, Dialogs& dialogs, QObject* parent = nullptr);

    // Asks for rights on a disk the bridge could not open (its kernel name); true when given.
    // Without it a disk without rights is only named.
    void setAllowAccess(std::function<bool(const QString&)> allow) {
        m_allowAccess = std::move(allow);
    }

    // The text that names the current target on a command line.
    QString DeviceReference() const;

    // The "no active device" state: empty game list and space display, game buttons disabled.
    void ResetDeviceView();

    // Reads the target's table of contents (also run after jobs that change the disk).
    void RefreshTarget();

    // The control handlers; the controls' signals run them, and so may other parts.
    void optLAN_Click();
    void optLocal_Click();
    void cmdShutdownPS2_Click();
    void txtIP_Change(const QString& text);
    void cmbHD_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the disk list's selection; the disk-entry handler runs even when it stays the same.
    void selectDisk(int index);
    // Re-reads the local PS2 disks, keeping the chosen one when it is still listed.
    // Returns the query's output.
    QString queryDisks(bool keepSelection);

    frmMain& m_window;
    AppState& m_state;
    ToolDispatch& m_tool;
    ToolDispatch::ParseOutputHook m_parseOutput;
    Pinger& m_pinger;
    const Settings& m_settings;
    Dialogs& m_dialogs;
    std::function<bool(const QString&)> m_allowAccess;
    QStringList m_accessGiven; // disks given rights in this run of the program
};
