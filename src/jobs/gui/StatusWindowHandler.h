#pragma once

#include "jobs/gui/StatusWindowView.h"

#include <QObject>
#include <functional>

class RunProgress;
class Settings;
class ToolInterrupt;
class TrayIconHandler;
class frmStatus;
struct AppState;

// The status window's behaviour: the elapsed clocks, Stop and Minimize, the two computer
// end actions that exclude each other, the close box that only minimizes the window while a
// job runs, and the preparing and centring the runners ask for.
class StatusWindowHandler final : public QObject {
    Q_OBJECT
public:
    // The window shows the run's progress from now on.
    StatusWindowHandler(frmStatus& window, AppState& state, RunProgress& progress,
                        TrayIconHandler& trayIcon, ToolInterrupt& interrupt,
                        QObject* parent = nullptr);

    frmStatus& window() { return m_window; }
    RunProgress& progress() { return m_progress; }

    // Called for every chunk of the tool's output, before it is interpreted; acts only while a
    // queue job or an Install Now job runs. The clocks count running time only: time spent
    // paused is left out. During Install Now the overall time repeats the current one.
    void UpdateElapsedLabels();

    // The end-action boxes as a run starts: "Shutdown PS2" usable and set from TurnOffPS2 only
    // for a networked console, then "Shutdown PC" from TurnOffPC and "Standby PC" from
    // StandbyPC (so with both set only "Standby PC" stays checked).
    void PrepareEndActions(bool lanMode, const Settings& settings);

    // Centres the window over the main window.
    void CentreOver(const QWidget& mainWindow);

    // A queue run or an Install Now job is under way (between its jobs too): closing the window
    // only minimizes it, as it does while a job's progress is followed.
    void setRunInProgress(bool inProgress) { m_runInProgress = inProgress; }
    // How Minimize puts the window away: hidden where a notification area can bring it back,
    // on the task bar where there is none. Until it is given, the window is hidden.
    void setPutAway(std::function<void(QWidget*)> putAway) { m_putAway = std::move(putAway); }

public slots:
    // Stop ("Cancel"): the run marked as stopped, the tool asked to stop (a paused tool is
    // continued in the same step, so that it can end), the tip back to the application title.
    // The window stays open and the tool ends in its own time.
    void cmdStop_Click();
    // Hides the window; the notification icon brings it back.
    void cmdMinimize_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool jobRunning() const;

    frmStatus& m_window;
    AppState& m_state;
    RunProgress& m_progress;
    StatusWindowView m_view;
    TrayIconHandler& m_trayIcon;
    ToolInterrupt& m_interrupt;
    bool m_runInProgress = false;
    std::function<void(QWidget*)> m_putAway;
};
