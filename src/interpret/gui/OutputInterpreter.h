#pragma once

#include <QString>
#include <array>
#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class PercentBarWidget;
class Dialogs;
class JobResults;
class RunProgress;
struct AppState;

// The controls the interpreter writes to (and the few it reads). A null pointer is a control
// that does not exist (yet): what would go to it is skipped.
struct InterpreterTargets {
    // Main window: target disk and copy-to-disk menu.
    QComboBox* cmbHD = nullptr;
    std::array<QAction*, 5> mnuHDD{};
    QRadioButton* optLocal = nullptr;
    QRadioButton* optLAN = nullptr;
    // Main window: game source and install page.
    QRadioButton* optOptical = nullptr;
    QRadioButton* optISO = nullptr;
    QComboBox* cmbOptical = nullptr;
    QLineEdit* txtISO = nullptr;
    QComboBox* cmbType = nullptr; // entries "CD-ROM", "DVD-ROM"
    QLineEdit* txtGameSize = nullptr;
    QLineEdit* txtGameName = nullptr;
    QLineEdit* txtGameStartup = nullptr;
    QLabel* lblDVD9 = nullptr;
    QPushButton* cmdCompat = nullptr;
    QPushButton* cmdMakeISO = nullptr;
    QPushButton* cmdAddGame = nullptr;
    QPushButton* cmdInstall = nullptr;
    // Main window: game list and disk space.
    QTreeWidget* lstHD = nullptr;
    PercentBarWidget* picDiskSpace = nullptr;
    QLabel* lblDiskSpace = nullptr;
    QGroupBox* fmBrowse = nullptr;
    QPushButton* cmdBackupPC = nullptr;
    QPushButton* cmdBackupPS2 = nullptr;
    QPushButton* cmdBackupHDD = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSaveList = nullptr;
    // Settings window: the drive tools' disk list.
    QComboBox* settingsCmbHD = nullptr;
    // A running job's progress, which the status window, the tip and the status page show.
    RunProgress* progress = nullptr;
};

// A game list row: the name, then startup file, size text, type and flags in columns 1 to 4.
// The name (column 0) can be edited in place.
QTreeWidgetItem* GameRowItem(const QString& name, const QString& startup, const QString& size,
                             const QString& type, const QString& flags);
void AddGameRow(QTreeWidget& list, const QString& name, const QString& startup, const QString& size,
                const QString& type, const QString& flags);

// The one reader of the tool's output. Every line of a running command's output (see
// ToolDispatch::StdIO_GotData), and the whole output of a device query, table of contents or
// disc information command, is handed to ParseOutput; the mode flags of AppState say what it
// is expected to be, and each part that finishes clears its flag.
class OutputInterpreter {
public:
    OutputInterpreter(AppState& state, Dialogs& dialogs, JobResults* jobs,
                      const InterpreterTargets& targets);

    void ParseOutput(const QString& text);

    InterpreterTargets& targets() { return m_targets; }
    void setJobResults(JobResults* jobs) { m_jobs = jobs; }
    // Called with a disk's kernel name when the user accepts the offer of rights on a disk the
    // bridge could not open; without it the notice is only shown.
    void setAllowAccess(std::function<void(const QString&)> allow) {
        m_allowAccess = std::move(allow);
    }

private:
    bool runningJob() const;
    void lostConnection();
    bool deviceQuery(const QString& text);
    void settingsDriveList(const QString& text);
    bool jobProgress(const QString& text);
    bool discInformation(const QString& text);
    bool tableOfContents(const QString& text);
    void setJobResult(const QString& result);

    AppState& m_state;
    Dialogs& m_dialogs;
    JobResults* m_jobs;
    std::function<void(const QString&)> m_allowAccess;
    InterpreterTargets m_targets;
};
