#include "jobs/gui/QueueRunner.h"

#include "app/AppState.h"
#include "app/gui/GuiLock.h"
#include "app/gui/SoundMenu.h"
#include "app/gui/Topmost.h"
#include "app/gui/TrayIconHandler.h"
#include "config/SettingsStore.h"
#include "devices/FileBeside.h"
#include "devices/gui/TocSafetyNet.h"
#include "interpret/TextRules.h"
#include "jobs/InstallVerify.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueRules.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/JobQueueHandler.h"
#include "jobs/gui/QueueChecker.h"
#include "jobs/gui/StatusWindowHandler.h"
#include "jobs/gui/StopAfterJobControl.h"
#include "jobs/gui/frmStatus.h"
#include "platform/Ticks.h"
#include "platform/Waits.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"
#include "tool/gui/ToolDispatch.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <cerrno>
#include <cstring>

QueueRunner::QueueRunner(JobRunServices services, QObject* parent)
    : QObject(parent), m_services(services), m_steps(m_services), m_verification(m_services) {}

void QueueRunner::RunQueue() {
    if (m_running || !m_steps.mayStart())
        return;
    m_running = true;
    AppState& state = m_services.state;
    JobQueue& queue = m_services.queue;
    QHash<int, QString> leftOut; // installs the tool would refuse, with their results
    m_installed.clear();
    if (m_check && !m_check->MayStart(leftOut)) {
        m_running = false;
        return;
    }

    m_services.guiLock.EnableGUI(false);
    if (!backUpWrittenDisks()) {
        m_services.guiLock.EnableGUI(true);
        m_running = false;
        return;
    }
    m_services.status.setRunInProgress(true);
    m_steps.prepareEndActions();
    m_steps.showStatusWindow(false);
    if (m_services.settings.read(QStringLiteral("StayOnTop")) == u"1")
        SetTopmost(&m_services.status.window());

    for (int row = 1; row <= queue.jobCount(); ++row)
        if (!IsJobDone(queue.jobResult(row)))
            queue.setJobResult(row, leftOut.value(row, JobPending));
    state.blnAbortRequested = false;
    state.blnStopAfterJob = false;
    state.blnRunningInstallNow = false;
    state.QueueStartTick = TickCount();
    m_services.progress.startRun();
    if (m_stopAfter)
        m_stopAfter->setQueueRun(true);
    m_steps.startStatusServerIfChosen();

    const int jobCount = queue.jobCount();
    for (int row = 1; row <= jobCount && row <= queue.jobCount(); ++row) {
        state.CurrentJobNumber = static_cast<std::uint16_t>(row);
        if (!IsJobDone(queue.jobResult(row)) && !leftOut.contains(row)) {
            runJob(row);
            const QString taskSound = m_services.sounds.taskSound();
            if (PlaysTaskSound(taskSound, m_services.sounds.tasksSound(), row, queue.jobCount()))
                m_services.desktop.playSound(taskSound);
        }
        if (state.blnAbortRequested) {
            abortRemainingJobs(row + 1);
            break;
        }
        if (state.blnStopAfterJob && row < jobCount)
            break; // the jobs after it stay Pending
    }
    endRun();
}

void QueueRunner::runJob(int row) {
    AppState& state = m_services.state;
    JobQueue& queue = m_services.queue;
    RunProgress& progress = m_services.progress;

    m_services.queueView.selectJob(row);
    progress.setJob(row, queue.jobCount());
    progress.setSpeed(QLatin1String(RunProgress::InitialSpeed));
    progress.setRemaining(QLatin1String(RunProgress::JobStartRemaining));
    progress.setElapsed(QLatin1String(RunProgress::InitialElapsed), progress.overallElapsed());
    queue.setJobResult(row, JobActive);
    state.JobStartTick = TickCount();
    progress.restartJobClock();
    const QString command = queue.jobCommand(row);
    progress.setTask(JobDescription(command));
    if (const QString written = WrittenDevice(command);
        !written.isEmpty() && !m_writtenDisks.contains(written))
        m_writtenDisks << written;

    OutputFileAtStart file;
    if (!prepareOutputFile(row, command, file))
        return;
    const QString run = file.written.isEmpty() ? command : CommandWritingTo(command, file.written);

    if (IsDeleteJob(command)) {
        const ToolRun ended = m_services.tool.HDL_Execute(run);
        // The result is the delete's own, whatever a Stop during the pause asks of the run.
        const QString result = DeleteJobResult(ended, state.blnAbortRequested);
        // The pause after a delete ends at once when Stop or Exit is pressed.
        WaitUntil([&] { return state.blnAbortRequested || m_services.tool.refusesCommands(); },
                  1000);
        queue.setJobResult(row, result);
    } else {
        if (IsProgressJob(command))
            state.blnRunningQueueJob = true;
        // Returns once the tool's process has ended, a stopped one included: that is the wait
        // for a tool that was asked to stop.
        const ToolRun ended =
            m_services.tool.HDL_Command(run, ToolDispatch::StartFailure::ShownByCaller);
        // Whatever comes later (a delete job, the refresh at the end) is not this job's result.
        state.blnRunningQueueJob = false;
        queue.setJobResult(row, EndedJobResult(queue.jobResult(row), ended.end));
        if (queue.jobResult(row) == JobComplete && !state.blnAbortRequested &&
            m_verification.appliesTo(command)) {
            queue.setJobResult(row, JobActive);
            queue.setJobResult(row, m_verification.Verify(command, false).result);
        }
    }
    if (IsJobDone(queue.jobResult(row)) && InstallParts(command))
        m_installed << row;
    finishJob(row, file);
}

bool QueueRunner::prepareOutputFile(int row, const QString& command, OutputFileAtStart& file) {
    JobQueue& queue = m_services.queue;
    const JobRecord job = queue.job(row);
    // What an earlier run of the job left unfinished goes first.
    if (!job.PartialFile.isEmpty()) {
        if (const QString reason = RemoveFileBeside(job.PartialFile); !reason.isEmpty())
            m_services.dialogs.warn(PartialFileNotRemovedMessage(job.PartialFile, reason));
        queue.setJobPartialFile(row, QString());
    }
    // The file the command names now, which an edit may have changed since the job was queued.
    file.path = JobOutputFile(command);
    if (file.path.isEmpty())
        return true;
    const QFileInfo info(file.path);
    const bool exists = info.exists() || info.isSymLink();
    // A file the user did not agree to replace is left to the tool, which refuses to write over
    // an existing file and says so.
    if (exists && job.ReplaceableFile != file.path)
        return true;
    if (exists && info.isDir() && !info.isSymLink()) {
        queue.setJobResult(row, OutputFileNotReplacedResult());
        m_services.dialogs.warn(
            OutputFileNotReplacedMessage(file.path, QString::fromLocal8Bit(std::strerror(EISDIR))));
        return false;
    }
    // The tool writes beside the file; only a finished file takes its name (finishJob), so a
    // failed job leaves the old file as it was and never leaves a partial one under its name.
    file.written = UnusedPathBeside(file.path);
    if (file.written.isEmpty()) {
        queue.setJobResult(row, OutputFileNotReplacedResult());
        m_services.dialogs.warn(
            OutputFileNotReplacedMessage(file.path, QStringLiteral("no free name beside it")));
        return false;
    }
    file.replaces = exists;
    queue.setJobPartialFile(row, file.written);
    return true;
}

void QueueRunner::finishJob(int row, const OutputFileAtStart& file) {
    // The one place where a job that has run is judged.
    JobQueue& queue = m_services.queue;
    // A job that completed before the stop took effect keeps its result: its work is done.
    if (m_services.state.blnAbortRequested && !IsJobDone(queue.jobResult(row)))
        queue.setJobResult(row, JobAborted);
    if (file.written.isEmpty())
        return;
    // The tool names the file it was given; the row names the file the user chose.
    if (const QString said = queue.jobResult(row); said.contains(file.written))
        queue.setJobResult(row, QString(said).replace(file.written, file.path));

    const QString result = queue.jobResult(row);
    const QFileInfo written(file.written);
    const bool wasWritten = written.exists() || written.isSymLink();
    if (IsJobDone(result) && wasWritten) {
        const QString reason = file.replaces ? ReplaceFile(file.written, file.path)
                                             : MoveFileToFreeName(file.written, file.path);
        // A finished file that cannot take its place is the user's to keep, under its own name.
        queue.setJobPartialFile(row, QString());
        if (!reason.isEmpty()) {
            queue.setJobResult(row, OutputFileNotReplacedResult());
            m_services.dialogs.warn(FinishedFileNotMovedMessage(file.written, file.path, reason));
        }
        return;
    }
    if (!wasWritten) {
        queue.setJobPartialFile(row, QString());
        return;
    }
    if (const QString reason = RemoveFileBeside(file.written); !reason.isEmpty()) {
        // Still the job's own: a later run of the job, or its removal, tries again.
        m_services.dialogs.warn(PartialFileNotRemovedMessage(file.written, reason));
        return;
    }
    queue.setJobPartialFile(row, QString());
    if (IsFailedResult(result))
        queue.setJobResult(row, PartialFileRemovedResult(result));
}

void QueueRunner::abortRemainingJobs(int fromRow) {
    JobQueue& queue = m_services.queue;
    // Rows done in an earlier run stay done: running them again would repeat their work.
    for (int row = fromRow; row <= queue.jobCount(); ++row)
        if (!IsJobDone(queue.jobResult(row)))
            queue.setJobResult(row, JobAborted);
}

bool QueueRunner::backUpWrittenDisks() {
    m_writtenDisks.clear();
    m_services.status.window().lblDiskCheck->hide();
    if (!m_safetyNet)
        return true;
    QStringList disks;
    const JobQueue& queue = m_services.queue;
    for (int row = 1; row <= queue.jobCount(); ++row)
        if (!IsJobDone(queue.jobResult(row)))
            disks << WrittenDevice(queue.jobCommand(row));
    return m_safetyNet->BackUpBeforeWrite(disks);
}

void QueueRunner::checkWrittenDisks() {
    if (!m_safetyNet || m_services.tool.refusesCommands())
        return;
    QStringList lines;
    for (const QString& disk : std::as_const(m_writtenDisks))
        if (m_safetyNet->CheckDisk(disk).outcome == DiagReport::Outcome::Problems)
            lines << DiagProblemsStatusLine(disk);
    if (lines.isEmpty())
        return;
    QLabel* line = m_services.status.window().lblDiskCheck;
    line->setText(lines.join(u'\n'));
    line->show();
    if (BalloonsOn(m_services.settings))
        for (const QString& text : std::as_const(lines))
            m_services.trayIcon.ShowBalloon(text);
}

void QueueRunner::confirmInstalls(bool shownRefreshed) {
    // The table the main window has just read confirms the installs to its device; the other
    // disks' tables are read from the tool.
    const auto shown =
        shownRefreshed ? MainWindowTable(m_services.main, m_services.state)() : std::nullopt;
    QHash<QString, std::optional<QList<GameRow>>> lists;
    JobQueue& queue = m_services.queue;
    for (int row : m_installed) {
        const JobRecord job = queue.job(row);
        const auto parts = InstallParts(job.JobCommand);
        if (!parts || !IsJobDone(job.Result))
            continue;
        const QString& device = parts->target;
        if (!lists.contains(device)) {
            if (shown && shown->first == device)
                lists.insert(device, shown->second.games);
            else if (const auto table = m_check ? m_check->ReadTable(device) : std::nullopt)
                lists.insert(device, table->games);
            else
                lists.insert(device, std::nullopt);
        }
        const auto games = lists.value(device);
        if (!games)
            continue; // no table to tell
        const QFileInfo image(parts->source);
        const bool knownSize =
            image.isFile() && image.suffix().compare(u"cue", Qt::CaseInsensitive) != 0;
        if (!InstalledGameListed(*games, job,
                                 knownSize ? std::optional(image.size()) : std::nullopt))
            queue.setJobResult(row, NotOnDiskResult);
    }
}

void QueueRunner::endRun() {
    // Once the run ends there is no job left to stop after; the choice counts for this run.
    const bool stoppedEarly =
        m_services.state.blnAbortRequested || m_services.state.blnStopAfterJob;
    if (m_stopAfter)
        m_stopAfter->setQueueRun(false);
    m_steps.stopStatusServerIfRunning();
    m_services.guiLock.EnableGUI(true);
    m_steps.restoreTrayTip();
    m_services.progress.endRun();
    m_services.status.setRunInProgress(false);
    m_steps.hideStatusIfChosen();
    const bool shownRefreshed =
        DeviceHasQueuedJob(m_services.queue, m_steps.deviceName()) && m_steps.refreshDevice();
    confirmInstalls(shownRefreshed);
    checkWrittenDisks();
    const QString tasksSound = m_services.sounds.tasksSound();
    if (SoundChosen(tasksSound))
        m_services.desktop.playSound(tasksSound);
    if (!stoppedEarly)
        m_steps.powerActions();
    m_running = false;
    emit finished();
}
