#include "jobs/gui/InstallNow.h"

#include "app/AppState.h"
#include "app/gui/GuiLock.h"
#include "app/gui/TrayIconHandler.h"
#include "app/gui/frmMain.h"
#include "config/SettingsStore.h"
#include "devices/gui/TocSafetyNet.h"
#include "interpret/TextRules.h"
#include "interpret/ToolWords.h"
#include "jobs/InstallNowText.h"
#include "jobs/QueueRules.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/StatusWindowHandler.h"
#include "jobs/gui/frmStatus.h"
#include "operations/gui/InstallJobCreator.h"
#include "platform/Ticks.h"
#include "tool/gui/ToolDispatch.h"

#include <QLabel>
#include <QLineEdit>

InstallNow::InstallNow(JobRunServices services, InstallJobCreator& request, QObject* parent)
    : QObject(parent), m_services(services), m_steps(m_services), m_verification(m_services),
      m_request(request) {}

bool InstallNow::balloonsOn() const {
    return BalloonsOn(m_services.settings);
}

void InstallNow::cmdInstall_Click() {
    if (m_running || !m_steps.mayStart())
        return;
    if (!m_request.ValidateInstallRequest(QLatin1String(InstallJobCreator::MissingNameForInstall)))
        return;
    m_running = true;
    if (m_safetyNet && !m_safetyNet->BackUpBeforeWrite(m_request.InjectTarget())) {
        m_running = false;
        return;
    }
    AppState& state = m_services.state;
    RunProgress& progress = m_services.progress;
    const QString name = m_services.main.txtGameName->text();
    if (balloonsOn())
        m_services.trayIcon.ShowBalloon(InstallingBalloon(name));

    m_services.guiLock.EnableGUI(false);
    m_services.status.setRunInProgress(true);
    m_steps.prepareEndActions();
    // The speed, remaining and elapsed labels keep what they show until the tool reports anew.
    progress.setTask(InstallingBalloon(name));
    progress.setJob(1, 1);
    m_steps.showStatusWindow(true);

    const QString line = m_request.BuildInjectCommand();
    const QString target = m_request.InjectTarget();
    state.blnRunningInstallNow = true;
    state.blnAbortRequested = false;
    state.JobStartTick = TickCount();
    progress.startRun();
    m_steps.startStatusServerIfChosen();
    if (balloonsOn())
        m_services.trayIcon.ShowBalloon(InstallingToBalloon(name, target));

    // Returns once the tool's process has ended, a stopped one included.
    ToolRun run = m_services.tool.HDL_Command(line);
    // The interpreter clears the flag when it reads the tool's completion report; the tool's
    // end must confirm it.
    bool completed = !state.blnRunningInstallNow && run.end.succeeded();
    state.blnRunningInstallNow = false;
    bool differs = false;
    if (completed && !state.blnAbortRequested && m_verification.appliesTo(line)) {
        const InstallVerification::Outcome compare = m_verification.Verify(line, true);
        completed = compare.verified();
        differs = SaysContentsDiffer(compare.compare.output); // its own balloon has said so
        run = compare.compare;
    }

    m_request.ResetInstallPage(false);
    m_steps.stopStatusServerIfRunning();
    m_services.status.setRunInProgress(false);
    m_steps.hideStatusIfChosen();
    m_services.guiLock.EnableGUI(true);
    m_steps.restoreTrayTip();
    progress.endRun();
    // A game that was installed stays installed: a Stop that came once the tool had finished
    // does not hide that, though it still holds back the power actions.
    const bool stopped = state.blnAbortRequested;
    if (balloonsOn() && !differs && (completed || !stopped))
        m_services.trayIcon.ShowBalloon(completed ? InstallCompleteBalloon(name)
                                                  : InstallFailedBalloon(name, run));
    if (!stopped)
        m_steps.powerActions();
    m_steps.refreshDevice();
    m_running = false;
    emit finished();
}
