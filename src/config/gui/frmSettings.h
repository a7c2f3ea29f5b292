#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabBar;

// The " Settings & Tools" window: the tool's options, the program's own options and the drive
// tools on three tabs. It only builds and owns its controls; the handlers that give them their
// behaviour are attached by SettingsWindowHost.
class frmSettings final : public QWidget {
    Q_OBJECT
public:
    explicit frmSettings(QWidget* parent = nullptr);

    QTabBar* TabStrip = nullptr; // "HDL_Dump", "GUI", "Tools"

    // HDL_Dump tab
    QGroupBox* fmHDL_Dump = nullptr;
    QLabel* lblApplicationData = nullptr;
    QLineEdit* txtApplicationData = nullptr; // read-only
    QPushButton* cmdApplicationData = nullptr;
    QLabel* lblDiscDatabase = nullptr;
    QLineEdit* txtDiscDatabase = nullptr;
    QPushButton* cmdDiskDatabase = nullptr;
    QCheckBox* chkToxicOS = nullptr;
    QCheckBox* chkLimit28bit = nullptr;
    QCheckBox* chkEnableASPI = nullptr;
    QCheckBox* chkAutoThrottle = nullptr;
    QCheckBox* chkUseCompression = nullptr;
    QLabel* lblTargetkbps = nullptr;
    QLineEdit* txtTargetkbps = nullptr;
    QLineEdit* txtDefaultPath = nullptr; // hidden: where the folder picker starts

    // GUI tab
    QGroupBox* fmGUI = nullptr;
    QCheckBox* chkShutdownPC = nullptr;
    QCheckBox* chkStandby = nullptr;
    QCheckBox* chkShutdownPS2 = nullptr;
    QCheckBox* chkClosePS2 = nullptr;
    QCheckBox* chkStayOnTop = nullptr;
    QCheckBox* chkBalloonTips = nullptr;
    QCheckBox* chkCloseStatus = nullptr;
    QCheckBox* chkStatusServer = nullptr;
    QLabel* lblStatusPort = nullptr;
    QSpinBox* txtStatusPort = nullptr;      // the status server's port
    QCheckBox* chkVerifyInstalls = nullptr; // off unless the key says "1"
    QLabel* lblColors = nullptr;
    QCheckBox* chkColors = nullptr;
    QPushButton* cmdBackcolor = nullptr;
    QPushButton* cmdForecolor = nullptr;
    QPushButton* cmdFont = nullptr;
    QPushButton* cmdSounds = nullptr;
    QPushButton* cmdTest = nullptr;
    QLabel* lblDefaultISO = nullptr;
    QLineEdit* txtDefaultISO = nullptr; // read-only
    QPushButton* cmdDefaultISO = nullptr;

    // Tools tab
    QGroupBox* fmTools = nullptr;
    QLabel* lblSelectDevice = nullptr;
    QComboBox* cmbHD = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QLabel* lblFormat = nullptr;
    QPushButton* cmdFormat = nullptr;
    QLabel* lblTOC = nullptr;
    QPushButton* cmdBackupTOC = nullptr;
    QPushButton* cmdRestoreTOC = nullptr;
    QPushButton* cmdEarlierTOC = nullptr; // the tables kept before each change of the disk
    QPushButton* cmdCheckDisk = nullptr;
    QLabel* lblLastBackup = nullptr;

    // Below the tabs
    QPushButton* cmdDefaults = nullptr;
    QPushButton* cmdExitNoSave = nullptr;
    QPushButton* cmdExit = nullptr;

signals:
    // The close box (or close()) was used. The window stays as it is: whoever handles this
    // decides between hiding and destroying it.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
};
