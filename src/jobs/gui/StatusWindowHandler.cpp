/*
 * Carries the user's actions in the status window into the run, and the run's clocks back to the
 * window. The buttons and the close box act on the run flags in AppState, which the queue runner
 * reads and writes too. Elapsed times go into RunProgress, whose signals make the view member
 * rewrite the labels. Closing is caught by an event filter, so the answer depends on whether a run
 * is going on.
 */
#include "jobs/gui/StatusWindowHandler.h"

#include "app/AppState.h"
#include "app/gui/TrayIconHandler.h"
#include "app/gui/WindowPlace.h"
#include "config/SettingsStore.h"
#include "interpret/TextRules.h"
#include "jobs/ElapsedText.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/frmStatus.h"
#include "platform/Ticks.h"
#include "tool/gui/ToolInterrupt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace {

bool SwitchOn(const Settings& settings, const char* key) {
    return value(settings.read(QLatin1String(key))) != 0;
}

} // namespace

StatusWindowHandler::StatusWindowHandler(frmStatus& window, AppState& state, RunProgress& progress,
                                         TrayIconHandler& trayIcon, ToolInterrupt& interrupt,
                                         QObject* parent)
    : QObject(parent), m_window(window), m_state(state), m_progress(progress),
      m_view(window, progress), m_trayIcon(trayIcon), m_interrupt(interrupt) {
    connect(m_window.cmdStop, &QPushButton::clicked, this, &StatusWindowHandler::cmdStop_Click);
    connect(m_window.cmdMinimize, &QPushButton::clicked, this,
            &StatusWindowHandler::cmdMinimize_Click);
    // Whoever checks one of the two computer actions, the user or the program, unchecks the
    // other.
    connect(m_window.chkShutdown, &QCheckBox::toggled, this, [this](bool checked) {
        // Unchecking the other box emits its own toggled(false), which its handler ignores, so the
        // two handlers cannot set each other off in a loop.
        if (checked && m_window.chkStandby->isChecked())
            m_window.chkStandby->setChecked(false);
    });
    connect(m_window.chkStandby, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked && m_window.chkShutdown->isChecked())
            m_window.chkShutdown->setChecked(false);
    });
    m_window.installEventFilter(this);
}

bool StatusWindowHandler::jobRunning() const {
    // The queue runner sets neither flag for a delete job, so the clocks do not advance during
    // one.
    return m_state.blnRunningQueueJob || m_state.blnRunningInstallNow;
}

void StatusWindowHandler::UpdateElapsedLabels() {
    if (!jobRunning())
        return;
    const std::uint32_t now = TickCount();
    // Started at tick 10000, paused for 5000 and read at 75000, a job shows 60000 ms of running
    // time.
    const QString current = ElapsedText(now - m_state.JobStartTick - m_progress.jobPausedMs(), now);
    m_progress.setElapsed(
        current, m_state.blnRunningInstallNow
                     ? current
                     : ElapsedText(now - m_state.QueueStartTick - m_progress.runPausedMs(), now));
}

void StatusWindowHandler::PrepareEndActions(bool lanMode, const Settings& settings) {
    m_window.chkShutdownPS2->setEnabled(lanMode);
    m_window.chkShutdownPS2->setChecked(lanMode && SwitchOn(settings, "TurnOffPS2"));
    m_window.chkShutdown->setChecked(SwitchOn(settings, "TurnOffPC"));
    // Set last on purpose: with both settings on, checking this box fires the toggled handler that
    // unchecks Shutdown PC.
    m_window.chkStandby->setChecked(SwitchOn(settings, "StandbyPC"));
}

void StatusWindowHandler::CentreOver(const QWidget& mainWindow) {
    // By the size the window really has, also before it was ever shown.
    CentreWindowOver(m_window, mainWindow);
}

void StatusWindowHandler::cmdStop_Click() {
    // Set before setStopping, because StopAfterJobControl reads this flag on stoppingChanged and
    // disables its button only when it is set.
    m_state.blnAbortRequested = true;
    if (m_progress.active())
        m_progress.setStopping(true);
    m_interrupt.InterruptTool();
    m_trayIcon.SetTrayTip(TrayIconHandler::ApplicationTitle());
}

void StatusWindowHandler::cmdMinimize_Click() {
    if (m_putAway)
        m_putAway(&m_window);
    else
        m_window.hide();
}

bool StatusWindowHandler::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && event->type() == QEvent::Close) {
        // Between two queue jobs jobRunning() is false, so the run's own flag is needed as well.
        if (jobRunning() || m_runInProgress) {
            // The window must stay reachable while a job runs: it goes to the task bar instead.
            event->ignore();
            m_window.showMinimized();
            return true;
        }
        // Closed, the window is unloaded: nothing of the last run stays to bring it back when
        // the main window is restored.
        m_progress.clear();
        // Unload comes after clear(), so the starting texts are written last.
        m_window.Unload();
    }
    return QObject::eventFilter(watched, event);
}
