#include "jobs/gui/InstallVerification.h"

#include "app/AppState.h"
#include "app/gui/PercentBar.h"
#include "app/gui/TrayIconHandler.h"
#include "config/SettingsStore.h"
#include "interpret/TextRules.h"
#include "interpret/ToolWords.h"
#include "jobs/InstallVerify.h"
#include "jobs/JobQueue.h"
#include "jobs/gui/JobRunSteps.h"
#include "jobs/gui/StatusWindowHandler.h"
#include "jobs/gui/frmStatus.h"
#include "tool/gui/ToolDispatch.h"

#include <QLabel>

bool InstallVerification::appliesTo(const QString& installCommand) const {
    return m_s.settings.read(QStringLiteral("VerifyInstalls")) == u"1" &&
           !VerifyCommand(installCommand).isEmpty();
}

bool InstallVerification::Outcome::verified() const {
    return result == JobVerified;
}

InstallVerification::Outcome InstallVerification::Verify(const QString& installCommand,
                                                         bool installNow) {
    const std::optional<InstallCommandParts> parts = InstallParts(installCommand);
    if (!parts)
        return {VerifyUnfinishedResult, {}};
    AppState& state = m_s.state;
    frmStatus& window = m_s.status.window();
    window.lblJob->setText(VerifyingJobText(*parts));
    window.lblSpeed->setText(QStringLiteral("Speed: n/a"));
    window.lblRemaining->setText(QStringLiteral("Time remaining: n/a"));
    std::int32_t maximum = 100;
    std::int32_t none = 0;
    PercentBar(*window.picCurrent, maximum, none);
    window.picCurrent->setTag(QStringLiteral("0"));

    bool& following = installNow ? state.blnRunningInstallNow : state.blnRunningQueueJob;
    following = true;
    // Returns once the tool's process has ended, a stopped one included.
    const ToolRun compare = m_s.tool.HDL_Command(VerifyCommand(installCommand));
    following = false;

    Outcome outcome{VerifyResult(compare, state.blnAbortRequested), compare};
    if (SaysContentsDiffer(compare.output) && !state.blnAbortRequested &&
        value(m_s.settings.read(QStringLiteral("BalloonTips"))) == 0)
        m_s.trayIcon.ShowBalloon(ContentsDifferBalloon(*parts));
    return outcome;
}
