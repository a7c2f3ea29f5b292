#include "jobs/gui/InstallVerification.h"

#include "app/AppState.h"
#include "app/gui/TrayIconHandler.h"
#include "config/SettingsStore.h"
#include "interpret/TextRules.h"
#include "interpret/ToolWords.h"
#include "jobs/InstallVerify.h"
#include "jobs/JobQueue.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/JobRunSteps.h"
#include "jobs/gui/StatusWindowHandler.h"
#include "tool/ArgumentCheck.h"
#include "tool/gui/ToolDispatch.h"

#include <QLabel>

bool InstallVerification::appliesTo(const QString& installCommand) const {
    return VerifyInstallsOn(m_s.settings) && !VerifyCommand(installCommand).isEmpty();
}

bool InstallVerification::Outcome::verified() const {
    // Compares the result text itself, so any other wording counts as not verified.
    return result == JobVerified;
}

InstallVerification::Outcome InstallVerification::Verify(const QString& installCommand,
                                                         bool installNow) {
    const std::optional<InstallCommandParts> parts = InstallParts(installCommand);
    if (!parts)
        return {VerifyUnfinishedResult, {}};
    // Queued before verification was turned on, or edited since: the tool would read another
    // game, or none.
    if (const QString problem = ArgumentProblem(ArgumentKind::GameOnDevice, parts->name);
        !problem.isEmpty())
        return {VerifyNameResult, ToolRun{problem, {}}};
    AppState& state = m_s.state;
    RunProgress& progress = m_s.progress;
    progress.setTask(VerifyingJobText(*parts));
    progress.setSpeed(QLatin1String(RunProgress::InitialSpeed));
    progress.setRemaining(QLatin1String(RunProgress::JobStartRemaining));
    progress.setCurrentPercent(QStringLiteral("0"), 0);

    bool& following = installNow ? state.blnRunningInstallNow : state.blnRunningQueueJob;
    following = true;
    // Returns once the tool's process has ended, a stopped one included.
    // A queued job's row says what became of its compare; Install Now says it at once.
    const ToolRun compare = m_s.tool.HDL_Command(
        VerifyCommand(installCommand),
        installNow ? ToolDispatch::StartFailure::Shown : ToolDispatch::StartFailure::ShownByCaller);
    following = false;

    Outcome outcome{VerifyResult(compare, state.blnAbortRequested), compare};
    if (SaysContentsDiffer(compare.output) && !state.blnAbortRequested && BalloonsOn(m_s.settings))
        m_s.trayIcon.ShowBalloon(ContentsDifferBalloon(*parts));
    return outcome;
}
