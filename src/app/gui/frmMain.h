#pragma once

#include <QWidget>
#include <array>

class PercentBarWidget;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeView;
class QTreeWidget;

// The main window. It only builds and owns its controls; the handler classes are given the
// controls they work with. Every control is named as the program's parts refer to it, and its
// object name is the same text.
class frmMain final : public QWidget {
    Q_OBJECT
public:
    // Window heights with the activity view hidden and shown (twips).
    static constexpr int CompactHeightTwips = 3740;
    static constexpr int ActivityHeightTwips = 6365;
    static constexpr int DesignWidthTwips = 9975; // both columns and their margins
    // The window's caption as designed; also the application title.
    static constexpr const char* DesignCaption = " Kestova v1.5 by Orvell";

    explicit frmMain(QWidget* parent = nullptr);

    // The upper area that holds the device, navigation, Install and Browse frames; the job
    // frame takes its place while it is shown.
    QWidget* pnlUpper = nullptr;

    // Device frame.
    QGroupBox* fmMain = nullptr;
    QRadioButton* optLAN = nullptr;
    QRadioButton* optLocal = nullptr;
    QLabel* lblIP = nullptr;
    QLineEdit* txtIP = nullptr;
    QComboBox* cmbHD = nullptr;
    QPushButton* cmdAttach = nullptr;
    QPushButton* cmdShutdownPS2 = nullptr;
    QGroupBox* fmHDDSpace = nullptr;
    PercentBarWidget* picDiskSpace = nullptr;
    QLabel* lblDiskSpace = nullptr;

    // Navigation frame.
    QGroupBox* fmNavigation = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdMinimize = nullptr;
    QPushButton* cmdAbout = nullptr;
    QPushButton* cmdSettings = nullptr;
    QCheckBox* chkOutput = nullptr;
    QRadioButton* optJobQueue = nullptr;
    QRadioButton* optInstall = nullptr;
    QRadioButton* optBrowse = nullptr;

    // Install frame.
    QGroupBox* fmInstall = nullptr;
    QLabel* lblSource = nullptr;
    QRadioButton* optISO = nullptr;
    QRadioButton* optOptical = nullptr;
    QLineEdit* txtISO = nullptr;
    QPushButton* cmdISO = nullptr;
    QComboBox* cmbOptical = nullptr;
    QLabel* lblGameInfo = nullptr;
    QLabel* lblGameName = nullptr;
    QLineEdit* txtGameName = nullptr;
    QLabel* lblGameStartup = nullptr;
    QLineEdit* txtGameStartup = nullptr;
    QLabel* lblGameSize = nullptr;
    QLineEdit* txtGameSize = nullptr;
    QLabel* lblType = nullptr;
    QComboBox* cmbType = nullptr;
    QLabel* lblDVD9 = nullptr;
    QPushButton* cmdCompat = nullptr;
    QPushButton* cmdMakeISO = nullptr;
    QPushButton* cmdAddGame = nullptr;
    QPushButton* cmdInstall = nullptr;

    // Browse frame.
    QGroupBox* fmBrowse = nullptr;
    QTreeWidget* lstHD = nullptr;
    QPushButton* cmdBackupPC = nullptr;
    QPushButton* cmdBackupPS2 = nullptr;
    QPushButton* cmdBackupHDD = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSaveList = nullptr;

    // Job frame.
    QGroupBox* fmJob = nullptr;
    QTreeView* lstJob = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdControls = nullptr;
    QLabel* lblCommandLine = nullptr;

    // Activity frame.
    QGroupBox* fmOutput = nullptr;
    QLabel* lblCommand = nullptr;
    QLineEdit* txtCommand = nullptr;
    QPlainTextEdit* txtOutput = nullptr;

    // Pop-up menus (never shown as a menu bar).
    QMenu* mnuSystray = nullptr;
    QAction* mnuSettings = nullptr;
    QAction* mnuMinimize = nullptr;
    QAction* mnuExit = nullptr;

    QMenu* mnuSounds = nullptr;
    QAction* mnuTaskSound = nullptr;
    QAction* mnuTasksSound = nullptr;

    QMenu* mnuBackup = nullptr;
    std::array<QAction*, 5> mnuHDD{};

    QMenu* mnuDelete = nullptr;
    QAction* mnuDeleteNow = nullptr;
    QAction* mnuDeleteQueue = nullptr;

    // The command buttons of the window, in the order the window lists them.
    QList<QPushButton*> commandButtons() const;

    // Closing the window by its close box or by the desktop goes through the exit procedure:
    // while a receiver is connected to closeRequested and no exit is in progress, the close is
    // refused and closeRequested is raised instead. The exit procedure sets exitInProgress
    // before it closes the window itself.
    void setExitInProgress(bool inProgress) { m_exitInProgress = inProgress; }
    bool exitInProgress() const { return m_exitInProgress; }

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildDeviceFrame();
    void buildNavigationFrame();
    void buildInstallFrame();
    void buildBrowseFrame();
    void buildJobFrame();
    void buildOutputFrame();
    void buildMenus();
    void arrange();

    bool m_exitInProgress = false;
};
