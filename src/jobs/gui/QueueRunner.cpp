#include "jobs/gui/QueueRunner.h"

#include "app/AppState.h"
#include "app/gui/GuiLock.h"
#include "app/gui/SoundMenu.h"
#include "app/gui/Topmost.h"
#include "config/SettingsStore.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueRules.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/JobQueueHandler.h"
#include "jobs/gui/StatusWindowHandler.h"
#include "jobs/gui/frmStatus.h"
#include "platform/Ticks.h"
#include "platform/Waits.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"
#include "tool/gui/ToolDispatch.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>

QueueRunner::QueueRunner(JobRunServices services, QObject* parent)
    : QObject(parent), m_services(services), m_steps(m_services), m_verification(m_services) {}

QString QueueRunner::OutputFileNotReplacedMessage(const QString& path, const QString& reason) {
    return QStringLiteral("The existing file ") + path +
           QStringLiteral(" could not be replaced (") + reason +
           QStringLiteral("). The job was not run.");
}

QString QueueRunner::PartialFileNotRemovedMessage(const QString& path, const QString& reason) {
    return QStringLiteral("The incomplete file ") + path +
           QStringLiteral(" could not be removed (") + reason + QStringLiteral(").");
}

void QueueRunner::RunQueue() {
    if (m_running || !m_steps.mayStart())
        return;
    m_running = true;
    AppState& state = m_services.state;
    JobQueue& queue = m_services.queue;

    m_services.guiLock.EnableGUI(false);
    m_services.status.setRunInProgress(true);
    m_steps.prepareEndActions();
    m_steps.showStatusWindow(false);
    if (m_services.settings.read(QStringLiteral("StayOnTop")) == u"1")
        SetTopmost(&m_services.status.window());

    for (int row = 1; row <= queue.jobCount(); ++row)
        if (!IsJobDone(queue.jobResult(row)))
            queue.setJobResult(row, JobPending);
    state.blnAbortRequested = false;
    state.blnRunningInstallNow = false;
    state.QueueStartTick = TickCount();
    m_services.progress.startRun();
    m_steps.startStatusServerIfChosen();

    const int jobCount = queue.jobCount();
    for (int row = 1; row <= jobCount && row <= queue.jobCount(); ++row) {
        state.CurrentJobNumber = static_cast<std::uint16_t>(row);
        if (!IsJobDone(queue.jobResult(row))) {
            runJob(row);
            const QString taskSound = m_services.sounds.taskSound();
            if (PlaysTaskSound(taskSound, m_services.sounds.tasksSound(), row, queue.jobCount()))
                m_services.desktop.playSound(taskSound);
        }
        if (state.blnAbortRequested) {
            abortRemainingJobs(row + 1);
            break;
        }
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

    OutputFileAtStart file;
    if (!prepareOutputFile(row, file))
        return;

    if (IsDeleteJob(command)) {
        const ToolRun run = m_services.tool.HDL_Execute(command);
        // The result is the delete's own, whatever a Stop during the pause asks of the run.
        const QString result = DeleteJobResult(run, state.blnAbortRequested);
        // The pause after a delete ends at once when Stop or Exit is pressed.
        WaitUntil([&] { return state.blnAbortRequested || m_services.tool.refusesCommands(); },
                  1000);
        queue.setJobResult(row, result);
    } else {
        if (IsProgressJob(command))
            state.blnRunningQueueJob = true;
        // Returns once the tool's process has ended, a stopped one included: that is the wait
        // for a tool that was asked to stop.
        const ToolRun run = m_services.tool.HDL_Command(command);
        // Whatever comes later (a delete job, the refresh at the end) is not this job's result.
        state.blnRunningQueueJob = false;
        queue.setJobResult(row, EndedJobResult(queue.jobResult(row), run.end));
        if (queue.jobResult(row) == JobComplete && !state.blnAbortRequested &&
            m_verification.appliesTo(command)) {
            queue.setJobResult(row, JobActive);
            queue.setJobResult(row, m_verification.Verify(command, false).result);
        }
    }
    finishJob(row, file);
}

bool QueueRunner::prepareOutputFile(int row, OutputFileAtStart& file) {
    const JobRecord job = m_services.queue.job(row);
    file.path = job.OutputFile;
    if (file.path.isEmpty())
        return true;
    const QFileInfo info(file.path);
    file.existed = info.exists() || info.isSymLink();
    if (!file.existed || !job.ReplaceOutputFile)
        return true; // a file the user did not agree to replace is left to the tool's refusal
    QFile existing(file.path);
    if (!existing.remove()) {
        m_services.queue.setJobResult(row, OutputFileNotReplacedResult());
        m_services.dialogs.warn(OutputFileNotReplacedMessage(file.path, existing.errorString()));
        return false;
    }
    file.existed = false;
    return true;
}

void QueueRunner::finishJob(int row, const OutputFileAtStart& file) {
    // The one place where a job that has run is judged.
    JobQueue& queue = m_services.queue;
    // A job that completed before the stop took effect keeps its result: its work is done.
    if (m_services.state.blnAbortRequested && !IsJobDone(queue.jobResult(row)))
        queue.setJobResult(row, JobAborted);

    const QString result = queue.jobResult(row);
    if (file.path.isEmpty() || file.existed || !IsFailedResult(result))
        return;
    const QFileInfo info(file.path);
    if (!info.exists() && !info.isSymLink())
        return;
    QFile partial(file.path);
    if (partial.remove())
        queue.setJobResult(row, PartialFileRemovedResult(result));
    else
        m_services.dialogs.warn(PartialFileNotRemovedMessage(file.path, partial.errorString()));
}

void QueueRunner::abortRemainingJobs(int fromRow) {
    JobQueue& queue = m_services.queue;
    // Rows done in an earlier run stay done: running them again would repeat their work.
    for (int row = fromRow; row <= queue.jobCount(); ++row)
        if (!IsJobDone(queue.jobResult(row)))
            queue.setJobResult(row, JobAborted);
}

void QueueRunner::endRun() {
    m_steps.stopStatusServerIfRunning();
    m_services.guiLock.EnableGUI(true);
    m_steps.restoreTrayTip();
    m_services.progress.endRun();
    m_services.status.setRunInProgress(false);
    m_steps.hideStatusIfChosen();
    if (DeviceHasQueuedJob(m_services.queue, m_steps.deviceName()))
        m_steps.refreshDevice();
    const QString tasksSound = m_services.sounds.tasksSound();
    if (SoundChosen(tasksSound))
        m_services.desktop.playSound(tasksSound);
    if (!m_services.state.blnAbortRequested)
        m_steps.powerActions();
    m_running = false;
    emit finished();
}
