#pragma once

#include "app/AppState.h"
#include "config/SettingsStore.h"
#include "jobs/JobQueue.h"
#include "jobs/RunProgress.h"

#include <QObject>
#include <memory>

class AboutHandler;
class BatchInstall;
class ImageDrop;
class ActivityView;
class CompatMenu;
class cStdIO;
class Desktop;
class Dialogs;
class DriveTools;
class TocSafetyNet;
class DiskAccess;
class GameOperations;
class frmMain;
class frmStatus;
class GuiLock;
class InstallJobCreator;
class JobQueueHandler;
class InstallNow;
class MainViews;
class OutputInterpreter;
class PauseControl;
class Pinger;
class TaskbarProgress;
class TrayProgressTip;
class QueuePersistence;
class QueueChecker;
class DiskTableReader;
class QueueRunner;
class StopAfterJobControl;
class SettingsOpener;
class SettingsWindowHost;
class SoundMenu;
class SourceSelection;
class StatusServer;
class StatusWindowHandler;
class TargetSelection;
class ToolDispatch;
class ToolInterrupt;
class Tray;
class TrayIconHandler;
class TrayWindows;
struct InterpreterTargets;

// The controls of the main window that the output interpreter writes to.
InterpreterTargets MainWindowTargets(frmMain& window);

// The program as a whole: its windows, its shared state, its one tool runner and the handlers,
// from the start-up sequence to the one exit procedure. It is given the desktop's services, so
// tests build it with the doubles.
class Program : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ApplicationTitle = " Kestova v1.5 by Orvell";
    static constexpr const char* DefaultConsoleAddress = "192.168.0.10";
    // The runner's command line until the first tool command replaces it.
    static constexpr const char* InitialCommandLine = "/bin/sh";
    // How often files handed over while a dialog is open look again whether it has closed.
    static constexpr int ModalRetryMs = 300;

    // Creates the main window and its runner (the first step of the start-up).
    Program(Dialogs& dialogs, Desktop& desktop, Tray& tray, Pinger& pinger,
            QObject* parent = nullptr);
    ~Program() override;

    // The rest of the start-up sequence, ending with the main window shown.
    void Start();

    // Image files handed to the program from outside (its command line, a second start): the
    // main window comes forward and the Install page opens them. While a dialog of the program
    // is open, they wait until it has closed.
    void OpenFiles(const QStringList& paths);
    // Brings the main window forward, from the notification area or the task bar if need be.
    void BringForward();

    // The one exit procedure: the optional power-off of the networked console, the icon
    // removed, the windows closed; then ended() asks for the process to end. It runs once per
    // exit, however many ways ask for it. Asked while a tool command runs, it stops the tool
    // and finishes once the command has ended.
    void ExitProgram();
    bool exiting() const { return m_exiting; }

    // How rights on a disk the bridge cannot open are asked for: pkexec and our privileged
    // step unless another is given (tests give a double).
    void setDiskAccess(DiskAccess& access) { m_diskAccess = &access; }

    frmMain& mainWindow() { return *m_frmMain; }
    frmStatus& statusWindow() { return *m_frmStatus; }
    SettingsWindowHost& settingsWindow() { return *m_settingsHost; }
    cStdIO& StdIO() { return *m_StdIO; }
    ToolDispatch& dispatch() { return *m_dispatch; }
    ActivityView& activityView() { return *m_activityView; }
    OutputInterpreter& interpreter() { return *m_interpreter; }
    JobQueue& jobQueue() { return m_jobQueue; }
    QueuePersistence& queueFile() { return *m_queueFile; }
    GuiLock& guiLock() { return *m_guiLock; }
    TrayIconHandler& trayIcon() { return *m_trayIcon; }
    TrayWindows& trayWindows() { return *m_trayWindows; }
    SoundMenu& sounds() { return *m_sounds; }
    CompatMenu& compatMenu() { return *m_compat; }
    TargetSelection& targetSelection() { return *m_target; }
    SourceSelection& sourceSelection() { return *m_source; }
    InstallJobCreator& installJobCreator() { return *m_installJobs; }
    BatchInstall& batchInstall() { return *m_batch; }
    AboutHandler& about() { return *m_about; }
    GameOperations& gameOperations() { return *m_operations; }
    StatusServer& statusServer() { return *m_statusServer; }
    DriveTools& driveTools() { return *m_driveTools; }
    TocSafetyNet& safetyNet() { return *m_safetyNet; }
    JobQueueHandler& jobQueueHandler() { return *m_jobQueueHandler; }
    ToolInterrupt& toolInterrupt() { return *m_interrupt; }
    StatusWindowHandler& statusHandler() { return *m_statusHandler; }
    PauseControl& pauseControl() { return *m_pauseControl; }
    QueueRunner& queueRunner() { return *m_queueRunner; }
    QueueChecker& queueCheck() { return *m_queueCheck; }
    DiskTableReader& tableReader() { return *m_tableReader; }
    InstallNow& installNow() { return *m_installNow; }
    AppState& state() { return m_state; }
    RunProgress& runProgress() { return m_runProgress; }
    const Settings& settings() const { return m_settings; }

signals:
    // The exit procedure has finished; the event loop should end now.
    void ended();

private:
    // Asks for rights on the disk (its kernel name); a refusal is shown. True when given.
    bool allowDiskAccess(const QString& disk);
    // Start-up steps, in their order.
    void loadMainWindow();
    void loadSettingsWindow();
    void addTrayIcon();
    void setCompactLayout();
    void centreOnScreen();
    void applyViewOutput();
    void fillGameTypes();
    void applyConsoleAddress();
    void drawDiskSpaceEmpty();
    void setColumnWidths();
    void loadJobRunners();

    // Exit steps, in their order.
    void powerOffConsoleAtExit();
    void removeTrayIcon();
    void closeWindows();
    // A run or a tool command is under way: the exit waits until it has ended.
    bool busyForExit() const;

    Dialogs& m_dialogs;
    Desktop& m_desktop;
    Tray& m_tray;
    Pinger& m_pinger;

    AppState m_state;
    RunProgress m_runProgress;
    Settings m_settings;
    JobQueue m_jobQueue;
    std::unique_ptr<frmMain> m_frmMain;
    std::unique_ptr<frmStatus> m_frmStatus;
    std::unique_ptr<cStdIO> m_StdIO;
    std::unique_ptr<ActivityView> m_activityView;
    std::unique_ptr<ToolDispatch> m_dispatch;
    std::unique_ptr<OutputInterpreter> m_interpreter;
    std::unique_ptr<GuiLock> m_guiLock;
    std::unique_ptr<MainViews> m_views;
    std::unique_ptr<TrayWindows> m_trayWindows;
    std::unique_ptr<TrayIconHandler> m_trayIcon;
    std::unique_ptr<TrayProgressTip> m_progressTip;
    std::unique_ptr<TaskbarProgress> m_taskbarProgress;
    std::unique_ptr<SoundMenu> m_sounds;
    std::unique_ptr<JobQueueHandler> m_jobQueueHandler;
    std::unique_ptr<QueuePersistence> m_queueFile;
    std::unique_ptr<CompatMenu> m_compat;
    std::unique_ptr<TargetSelection> m_target;
    std::unique_ptr<SourceSelection> m_source;
    std::unique_ptr<InstallJobCreator> m_installJobs;
    std::unique_ptr<BatchInstall> m_batch;
    std::unique_ptr<ImageDrop> m_drop;
    std::unique_ptr<AboutHandler> m_about;
    std::unique_ptr<TocSafetyNet> m_safetyNet;
    std::unique_ptr<DiskAccess> m_ownDiskAccess;
    DiskAccess* m_diskAccess = nullptr;
    std::unique_ptr<GameOperations> m_operations;
    std::unique_ptr<StatusServer> m_statusServer;
    std::unique_ptr<SettingsWindowHost> m_settingsHost;
    std::unique_ptr<SettingsOpener> m_settingsOpener;
    std::unique_ptr<DriveTools> m_driveTools;
    std::unique_ptr<ToolInterrupt> m_interrupt;
    std::unique_ptr<StatusWindowHandler> m_statusHandler;
    std::unique_ptr<PauseControl> m_pauseControl;
    std::unique_ptr<QueueRunner> m_queueRunner;
    std::unique_ptr<DiskTableReader> m_tableReader;
    std::unique_ptr<QueueChecker> m_queueCheck;
    std::unique_ptr<StopAfterJobControl> m_stopAfterJob;
    std::unique_ptr<InstallNow> m_installNow;
    bool m_exiting = false;
    bool m_exitRequested = false;
};
