#include "app/gui/Program.h"

#include "app/gui/AboutHandler.h"
#include "app/gui/AppIcon.h"
#include "app/gui/ContrastStyle.h"
#include "app/gui/GuiLock.h"
#include "app/gui/ListColumns.h"
#include "app/gui/MainViews.h"
#include "app/gui/PercentBar.h"
#include "app/gui/SettingsOpener.h"
#include "app/gui/SoundMenu.h"
#include "app/gui/TaskbarProgress.h"
#include "app/gui/TrayIconHandler.h"
#include "app/gui/TrayProgressTip.h"
#include "app/gui/TrayWindows.h"
#include "app/gui/Twips.h"
#include "app/gui/WindowPlace.h"
#include "app/gui/frmAbout.h"
#include "app/gui/frmMain.h"
#include "config/gui/SettingsTargets.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "devices/DeviceNames.h"
#include "devices/DiskAccessTexts.h"
#include "devices/IcmpEcho.h"
#include "devices/gui/DriveTools.h"
#include "devices/gui/ImageDrop.h"
#include "devices/gui/SourceSelection.h"
#include "devices/gui/TargetSelection.h"
#include "devices/gui/TocSafetyNet.h"
#include "interpret/TextRules.h"
#include "interpret/ToolFailure.h"
#include "interpret/gui/OutputInterpreter.h"
#include "jobs/QueueFile.h"
#include "jobs/gui/DiskTableReader.h"
#include "jobs/gui/InstallNow.h"
#include "jobs/gui/JobQueueHandler.h"
#include "jobs/gui/PauseControl.h"
#include "jobs/gui/QueueChecker.h"
#include "jobs/gui/QueuePersistence.h"
#include "jobs/gui/QueueRunner.h"
#include "jobs/gui/StatusWindowHandler.h"
#include "jobs/gui/StopAfterJobControl.h"
#include "jobs/gui/frmStatus.h"
#include "operations/gui/BatchInstall.h"
#include "operations/gui/CompatMenu.h"
#include "operations/gui/GameOperations.h"
#include "operations/gui/InstallJobCreator.h"
#include "platform/ApplicationTitle.h"
#include "platform/DiskAccess.h"
#include "platform/Pinger.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Tray.h"
#include "status_server/gui/StatusServer.h"
#include "status_server/gui/StatusSettingsHandler.h"
#include "tool/ArgumentCheck.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"
#include "tool/gui/ActivityView.h"
#include "tool/gui/ToolDispatch.h"
#include "tool/gui/ToolInterrupt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <array>
#include <cstdint>

Program::Program(Dialogs& dialogs, Desktop& desktop, Tray& tray, Pinger& pinger, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_desktop(desktop), m_tray(tray), m_pinger(pinger),
      m_settings(SettingsFilePath(AppDir())), m_frmMain(std::make_unique<frmMain>()),
      m_frmStatus(std::make_unique<frmStatus>()), m_StdIO(std::make_unique<cStdIO>()) {
    m_StdIO->setCommandLine(QLatin1String(InitialCommandLine));
    // A settings file that cannot be read or written is named to the user once.
    m_settings.setProblemHandler([this](const QString& text) { m_dialogs.warn(text); });
    m_activityView =
        std::make_unique<ActivityView>(m_frmMain.get(), m_frmMain->fmOutput, m_frmMain->chkOutput,
                                       m_frmMain->txtCommand, m_frmMain->txtOutput, m_settings);
    m_dispatch = std::make_unique<ToolDispatch>(*m_StdIO, m_state, m_dialogs, *m_activityView);
    m_interrupt = std::make_unique<ToolInterrupt>(*m_StdIO, m_dialogs);
}

Program::~Program() = default;

InterpreterTargets MainWindowTargets(frmMain& window) {
    InterpreterTargets t;
    t.cmbHD = window.cmbHD;
    t.mnuHDD = window.mnuHDD;
    t.optLocal = window.optLocal;
    t.optLAN = window.optLAN;
    t.optOptical = window.optOptical;
    t.optISO = window.optISO;
    t.cmbOptical = window.cmbOptical;
    t.txtISO = window.txtISO;
    t.cmbType = window.cmbType;
    t.txtGameSize = window.txtGameSize;
    t.txtGameName = window.txtGameName;
    t.txtGameStartup = window.txtGameStartup;
    t.lblDVD9 = window.lblDVD9;
    t.cmdCompat = window.cmdCompat;
    t.cmdMakeISO = window.cmdMakeISO;
    t.cmdAddGame = window.cmdAddGame;
    t.cmdInstall = window.cmdInstall;
    t.lstHD = window.lstHD;
    t.picDiskSpace = window.picDiskSpace;
    t.lblDiskSpace = window.lblDiskSpace;
    t.fmBrowse = window.fmBrowse;
    t.cmdBackupPC = window.cmdBackupPC;
    t.cmdBackupPS2 = window.cmdBackupPS2;
    t.cmdBackupHDD = window.cmdBackupHDD;
    t.cmdDelete = window.cmdDelete;
    t.cmdSaveList = window.cmdSaveList;
    return t;
}

void Program::Start() {
    // Not Qt's display name: on X11 that would be appended to every other window's title.
    SetApplicationTitle(QLatin1String(ApplicationTitle));
    // Every window of the program, and its entry on the task bar, carries the program's icon.
    QGuiApplication::setWindowIcon(AppIcon());
    // Controls stay visible with any colours the user or the theme picks.
    UseContrastStyle();
    m_frmMain->setWindowTitle(QLatin1String(ApplicationTitle));
    // Defaults are written before any window appears.
    if (!m_settings.fileExists())
        m_settings.writeDefaults();
    loadMainWindow();
    loadSettingsWindow();
    loadJobRunners();
    addTrayIcon();
    // txtOutput is read-only and shows no caret: nothing to hide here.
    setCompactLayout();
    centreOnScreen();
    applyViewOutput();
    fillGameTypes();
    applyConsoleAddress();
    drawDiskSpaceEmpty();
    setColumnWidths();
    m_frmMain->show();
}

void Program::loadMainWindow() {
    frmMain& main = *m_frmMain;
    // A larger font never pushes a window off its screen.
    KeepOnScreenWhenGrown(main);
    KeepOnScreenWhenGrown(*m_frmStatus);

    // The ways out all end in the one exit procedure. The close box's request is handled once
    // the close event is over, so that the procedure can close the window itself.
    connect(main.cmdExit, &QPushButton::clicked, this, &Program::ExitProgram);
    connect(main.mnuExit, &QAction::triggered, this, &Program::ExitProgram);
    connect(&main, &frmMain::closeRequested, this, &Program::ExitProgram, Qt::QueuedConnection);

    // Every output chunk is read by the interpreter; the job queue's rows take the results.
    InterpreterTargets targets = MainWindowTargets(main);
    targets.progress = &m_runProgress;
    m_interpreter = std::make_unique<OutputInterpreter>(m_state, m_dialogs, &m_jobQueue, targets);
    const ToolDispatch::ParseOutputHook parse = [this](const QString& text) {
        m_interpreter->ParseOutput(text);
    };
    m_dispatch->setParseOutput(parse);
    m_ownDiskAccess =
        std::make_unique<PkexecDiskAccess>(AppDir() + QLatin1String(DiskAccessHelperName));
    m_diskAccess = m_ownDiskAccess.get();
    // The offer comes while a game list is read; the rights are asked for once that is over.
    m_interpreter->setAllowAccess([this](const QString& disk) {
        QTimer::singleShot(0, this, [this, disk] {
            if (allowDiskAccess(disk))
                m_target->RefreshTarget();
        });
    });

    m_guiLock = std::make_unique<GuiLock>(main);
    m_views = std::make_unique<MainViews>(main);
    m_trayWindows = std::make_unique<TrayWindows>(main, m_state);
    m_trayWindows->setTray(m_tray);
    m_trayWindows->setStatusWindow(m_frmStatus.get(),
                                   [this] { return m_runProgress.currentPercent(); });
    m_trayIcon = std::make_unique<TrayIconHandler>(m_tray, main.mnuSystray,
                                                   [this] { m_trayWindows->RestoreFromTray(); });
    m_progressTip = std::make_unique<TrayProgressTip>(m_runProgress, m_tray);
    m_taskbarProgress = std::make_unique<TaskbarProgress>(m_runProgress, m_desktop);
    m_sounds =
        std::make_unique<SoundMenu>(main.mnuTaskSound, main.mnuTasksSound, m_dialogs, m_settings);
    m_jobQueueHandler = std::make_unique<JobQueueHandler>(
        m_jobQueue, m_dialogs,
        JobQueueWidgets{main.lstJob, main.cmdStart, main.cmdRemove, main.cmdClear, main.cmdControls,
                        main.lblCommandLine, main.optInstall, main.optBrowse, main.fmInstall,
                        main.fmBrowse});
    // The queue of the last run comes back, and every change is kept from now on.
    m_queueFile = std::make_unique<QueuePersistence>(
        m_jobQueue, m_dialogs,
        QFileInfo(m_settings.file()).absoluteDir().filePath(QLatin1String(QueueFileName)));
    m_queueFile->Restore();
    m_compat = std::make_unique<CompatMenu>(&main, main.cmdCompat);
    m_target = std::make_unique<TargetSelection>(main, m_state, *m_dispatch, parse, m_pinger,
                                                 m_settings, m_dialogs);
    m_target->setAllowAccess([this](const QString& disk) { return allowDiskAccess(disk); });
    m_source = std::make_unique<SourceSelection>(main, m_state, *m_dispatch, parse, m_settings,
                                                 m_dialogs, *m_compat);
    m_installJobs = std::make_unique<InstallJobCreator>(main, m_state, m_jobQueue, *m_compat,
                                                        m_dialogs, *m_trayIcon, m_settings);
    m_batch = std::make_unique<BatchInstall>(
        BatchInstall::Services{main, m_state, *m_dispatch, *m_StdIO, m_settings, m_dialogs,
                               m_jobQueue, [this] { return m_installJobs->CurrentRequest(); },
                               [this](const QString& text) { m_trayIcon->ShowBalloon(text); },
                               [this](bool enable) { m_guiLock->EnableGUI(enable); }});
    m_source->setBatchOpener([this](const QStringList& images) { m_batch->Open(images); });
    m_drop =
        std::make_unique<ImageDrop>(main, [this](const QStringList& paths) { OpenFiles(paths); });
    m_about = std::make_unique<AboutHandler>(main, m_desktop);
    m_safetyNet = std::make_unique<TocSafetyNet>(m_dialogs);
    m_operations = std::make_unique<GameOperations>(OperationServices{
        main, m_state, *m_dispatch, m_dialogs, m_settings, m_jobQueue, m_pinger, *m_target,
        *m_source, [this](const QString& text) { m_trayIcon->ShowBalloon(text); },
        m_safetyNet.get()});
    m_statusServer =
        std::make_unique<StatusServer>(m_state, m_runProgress, m_settings, m_dialogs, m_jobQueue,
                                       &main, m_frmStatus.get(), QLatin1String(ApplicationTitle));
}

void Program::loadSettingsWindow() {
    SettingsTargets targets;
    targets.mainWindow = m_frmMain.get();
    targets.statusWindow = m_frmStatus.get();
    targets.txtOutput = m_frmMain->txtOutput;
    targets.picDiskSpace = m_frmMain->picDiskSpace;
    targets.mnuSounds = m_frmMain->mnuSounds;
    targets.mnuTaskSound = m_frmMain->mnuTaskSound;
    targets.mnuTasksSound = m_frmMain->mnuTasksSound;
    targets.txtIP = m_frmMain->txtIP;
    m_settingsHost = std::make_unique<SettingsWindowHost>(m_settings, m_dialogs, targets);
    m_driveTools = std::make_unique<DriveTools>(
        m_state, *m_dispatch, [this](const QString& text) { m_interpreter->ParseOutput(text); },
        *m_StdIO, m_pinger, m_settings, m_dialogs, *m_guiLock, *m_trayIcon, m_frmMain->txtIP);
    m_driveTools->setSafetyNet(*m_safetyNet);
    // The window can be destroyed and made anew; the interpreter follows its disk list.
    connect(m_settingsHost.get(), &SettingsWindowHost::created, this, [this](frmSettings* window) {
        KeepOnScreenWhenGrown(*window);
        m_interpreter->targets().settingsCmbHD = window->cmbHD;
        new StatusSettingsHandler(window, m_settings, *m_statusServer);
        m_driveTools->attach(window);
    });
    m_settingsOpener = std::make_unique<SettingsOpener>(
        *m_frmMain, [this]() -> QWidget* { return m_settingsHost->window(); },
        [this] { m_settingsHost->SelectTab(0); });
    // Created hidden: this applies the stored settings and reads the tool's configuration file.
    m_settingsHost->window();
}

void Program::loadJobRunners() {
    frmMain& main = *m_frmMain;
    m_statusHandler = std::make_unique<StatusWindowHandler>(*m_frmStatus, m_state, m_runProgress,
                                                            *m_trayIcon, *m_interrupt);
    m_dispatch->setUpdateElapsedLabels([this] { m_statusHandler->UpdateElapsedLabels(); });
    m_pauseControl =
        std::make_unique<PauseControl>(*m_frmStatus->cmdPause, *m_StdIO, m_runProgress);
    m_statusHandler->setPutAway([this](QWidget* window) { m_trayWindows->PutAway(window); });
    const JobRunServices services{
        main,       m_state,         m_jobQueue,          *m_jobQueueHandler,
        *m_StdIO,   *m_dispatch,     *m_statusHandler,    m_runProgress,
        *m_guiLock, *m_trayWindows,  *m_trayIcon,         *m_sounds,
        *m_target,  m_pinger,        m_desktop,           m_dialogs,
        m_settings, *m_settingsHost, m_statusServer.get()};
    m_queueRunner = std::make_unique<QueueRunner>(services);
    m_queueRunner->setSafetyNet(*m_safetyNet);
    m_tableReader = std::make_unique<DiskTableReader>();
    m_queueCheck = std::make_unique<QueueChecker>(
        m_jobQueue, m_dialogs, MainWindowTable(*m_frmMain, m_state),
        [this](const QString& device) -> std::optional<DiskTable> {
            // A console that does not answer is not waited for: its table stays unknown.
            if (ParseConsoleAddress(device) && m_pinger.PingConsole(device) < 0)
                return std::nullopt;
            return m_tableReader->Read(device);
        },
        // Not while a run or another command is under way: the disk may be busy.
        [this] { return !m_guiLock->isLocked() && m_StdIO->Ready(); });
    m_queueRunner->setQueueCheck(*m_queueCheck);
    m_stopAfterJob = std::make_unique<StopAfterJobControl>(*m_frmStatus->cmdStopAfter, m_state,
                                                           *m_StdIO, m_runProgress);
    m_queueRunner->setStopAfterJob(*m_stopAfterJob);
    m_installJobs->setQueueCheck(*m_queueCheck);
    m_batch->setCheck(QueueBatchCheck(*m_queueCheck), [this] { m_queueCheck->ForgetTables(); });
    connect(main.cmdStart, &QPushButton::clicked, m_queueRunner.get(), &QueueRunner::RunQueue);
    m_installNow = std::make_unique<InstallNow>(services, *m_installJobs);
    m_installNow->setSafetyNet(*m_safetyNet);
    connect(main.cmdInstall, &QPushButton::clicked, m_installNow.get(),
            &InstallNow::cmdInstall_Click);

    // An exit asked for while a run or a command was under way goes on once it has ended.
    const auto resumeExit = [this] {
        if (m_exitRequested)
            QMetaObject::invokeMethod(this, &Program::ExitProgram, Qt::QueuedConnection);
    };
    connect(m_StdIO.get(), &cStdIO::Complete, this, resumeExit);
    connect(m_queueRunner.get(), &QueueRunner::finished, this, resumeExit);
    connect(m_installNow.get(), &InstallNow::finished, this, resumeExit);
}

void Program::addTrayIcon() {
    m_trayIcon->AddTrayIcon();
}

void Program::setCompactLayout() {
    // The Install frame and the job frame share the top of the upper area; the main window's
    // layout keeps them there.
    m_activityView->setWindowHeight(false);
}

void Program::centreOnScreen() {
    CentreWindowOnScreen(*m_frmMain);
}

void Program::applyViewOutput() {
    // Checking the box runs its handler, which makes the window tall and writes the value back.
    m_frmMain->chkOutput->setChecked(value(m_settings.read(QStringLiteral("ViewOutput"))) == 1);
}

void Program::fillGameTypes() {
    QComboBox* cmbType = m_frmMain->cmbType;
    cmbType->clear();
    cmbType->addItem(QStringLiteral("CD-ROM"));
    cmbType->addItem(QStringLiteral("DVD-ROM"));
    cmbType->setCurrentIndex(1);
}

void Program::applyConsoleAddress() {
    QString address = m_settings.read(QStringLiteral("IP"));
    if (address.isEmpty())
        address = QLatin1String(DefaultConsoleAddress); // the file is left as it is
    if (m_frmMain->txtIP->text() != address)
        m_frmMain->txtIP->setText(address);
}

void Program::drawDiskSpaceEmpty() {
    std::int32_t maximum = 100;
    std::int32_t current = 0;
    PercentBar(*m_frmMain->picDiskSpace, maximum, current);
}

void Program::setColumnWidths() {
    static constexpr std::array<int, 5> gameListTwips = {1400, 1070, 720, 540, 560};
    QTreeWidget* lstHD = m_frmMain->lstHD;
    for (int column = 0; column < static_cast<int>(gameListTwips.size()); ++column)
        lstHD->setColumnWidth(
            column, TwipsToPixels(gameListTwips[static_cast<std::size_t>(column)], *lstHD));
    // The job list's widths are set by the job queue handler. From here on both lists keep
    // their texts readable in full at whatever font the user sets.
    new ListColumns(lstHD, QList<int>(gameListTwips.begin(), gameListTwips.end()));
    // The job list's source and destination are paths or device names, and a result can be a
    // long error in the tool's words: those give way to the columns that must be read whole
    // (names, startup files, sizes, flags), and show whole in their tooltips.
    QList<bool> elidable(JobQueue::ColumnWidthsTwips.size(), false);
    elidable[JobQueue::ResultColumn] = true;
    elidable[JobQueue::SourceColumn] = true;
    elidable[JobQueue::DestinationColumn] = true;
    new ListColumns(
        m_frmMain->lstJob,
        QList<int>(JobQueue::ColumnWidthsTwips.begin(), JobQueue::ColumnWidthsTwips.end()),
        elidable);
}

void Program::BringForward() {
    if (m_trayWindows->isHidden())
        m_trayWindows->RestoreFromTray();
    else if (m_frmMain->isMinimized())
        m_frmMain->showNormal();
    m_frmMain->raise();
    m_frmMain->activateWindow();
}

void Program::OpenFiles(const QStringList& paths) {
    if (m_exiting)
        return;
    BringForward();
    // A file handed over while a message or a file dialog is open is opened once it has
    // closed, as if the user had chosen it then.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(ModalRetryMs, this, [this, paths] { OpenFiles(paths); });
        return;
    }
    m_source->OpenImages(paths);
}

bool Program::busyForExit() const {
    return !m_StdIO->Ready() || (m_queueRunner && m_queueRunner->isRunning()) ||
           (m_installNow && m_installNow->isRunning());
}

bool Program::allowDiskAccess(const QString& disk) {
    if (m_exiting)
        return false;
    const QString reason = m_diskAccess->grant(disk);
    if (reason.isEmpty())
        return true;
    m_dialogs.warn(AccessNotGivenMessage(disk, reason));
    return false;
}

void Program::ExitProgram() {
    if (m_exiting)
        return;
    if (busyForExit()) {
        // This handler runs nested inside a running tool command or job run, whose frames lie
        // below it: they can only end after we return. No further command starts, the run is
        // stopped as Stop stops it, the tool is asked to stop, and the exit goes on once all
        // of it has ended, so that it (and its power-off) runs with the runner free and
        // nothing runs after it. A second request while the tool ignores the first is the
        // tool interrupt's to answer.
        m_exitRequested = true;
        m_dispatch->RefuseCommands();
        if ((m_queueRunner && m_queueRunner->isRunning()) ||
            (m_installNow && m_installNow->isRunning())) {
            m_state.blnAbortRequested = true;
            m_runProgress.setStopping(true);
        }
        m_interrupt->InterruptTool();
        return;
    }
    m_exiting = true;
    // A handler waiting between two commands (a pause, a retry wait) starts none after this.
    m_dispatch->RefuseCommands();
    powerOffConsoleAtExit();
    removeTrayIcon();
    closeWindows();
    m_queueFile->Flush();
    emit ended();
}

void Program::powerOffConsoleAtExit() {
    if (!m_frmMain->optLAN->isChecked() || value(m_settings.read(QStringLiteral("ClosePS2"))) != 1)
        return;
    const QString address = m_frmMain->txtIP->text();
    // An address that would not stay one argument is neither pinged nor sent; the user learns
    // why the console stays on.
    if (const QString problem = ArgumentProblem(ArgumentKind::ConsoleAddress, address);
        !problem.isEmpty()) {
        m_dialogs.warn(problem);
        return;
    }
    // A console that does not answer is left on without a word.
    if (m_pinger.PingConsole(address) < 0)
        return;
    // Straight through the runner, not the dispatch: the activity view is not updated.
    // The tool prints nothing when the console has been switched off; the user learns when it
    // was not.
    const QString output =
        m_StdIO->ExecuteProgram(ToolPath(), QStringLiteral("poweroff ") + address);
    if (const QString failure = ToolFailureText(ToolRun{output, m_StdIO->LastRunEnd()});
        !failure.isEmpty())
        m_dialogs.warn(PoweroffFailedMessage(address, failure));
}

void Program::removeTrayIcon() {
    m_trayIcon->RemoveTrayIcon();
}

void Program::closeWindows() {
    m_about->closeWindow();
    // The settings window follows its own closing rules and may write the tool's file.
    m_settingsHost->CloseWindow();
    m_frmStatus->close();
    m_statusServer->StopAtExit();
    m_frmMain->setExitInProgress(true);
    m_frmMain->close();
}
