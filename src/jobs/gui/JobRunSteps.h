#pragma once

#include <QString>

class Desktop;
class Dialogs;
class GuiLock;
class JobQueue;
class JobQueueHandler;
class Pinger;
class RunProgress;
class Settings;
class SettingsWindowHost;
class SoundMenu;
class StatusServerControl;
class StatusWindowHandler;
class TargetSelection;
class ToolDispatch;
class TrayIconHandler;
class TrayWindows;
class cStdIO;
class frmMain;
struct AppState;

// What the queue runner and Install Now work with; the program owns all of it.
struct JobRunServices {
    frmMain& main;
    AppState& state;
    JobQueue& queue;
    JobQueueHandler& queueView;
    cStdIO& StdIO;
    ToolDispatch& tool;
    StatusWindowHandler& status;
    RunProgress& progress;
    GuiLock& guiLock;
    TrayWindows& trayWindows;
    TrayIconHandler& trayIcon;
    SoundMenu& sounds;
    TargetSelection& target;
    Pinger& pinger;
    Desktop& desktop;
    Dialogs& dialogs;
    const Settings& settings;
    SettingsWindowHost& settingsWindow;
    StatusServerControl* statusServer; // never null
};

// The steps the queue runner and Install Now share; each runs them in its own order.
class JobRunSteps {
public:
    explicit JobRunSteps(JobRunServices& services) : m_s(services) {}

    // Whether a run may start now: the tool is in the program's folder (otherwise its message)
    // and no other tool command is running (otherwise a message saying so). Nothing starts
    // while the program is exiting.
    bool mayStart();
    static QString ToolBusyMessage();

    bool lanMode() const;
    // The device a run works on, as the adding parts name it (address or disk name).
    QString deviceName() const;

    // Prepares the status window's end-action boxes from the settings.
    void prepareEndActions();
    // Centres the status window over the main window (or leaves it where it is when it is
    // minimized and the caller keeps it so), shows it and puts the main window away as its own
    // Minimize button does.
    void showStatusWindow(bool centreWhenMinimized);

    // The remote status page, when the settings window's option asks for it.
    void startStatusServerIfChosen();
    void stopStatusServerIfRunning();
    // Hides the status window when the settings window's close-status option is checked.
    void hideStatusIfChosen();
    // The notification icon's tip back to the application title.
    void restoreTrayTip();

    // Reads the device's game list again: a networked console only when it answers an echo.
    // True when a table was read (the install buttons are usable again).
    bool refreshDevice();
    // The end actions chosen in the status window: power the networked console off, then shut
    // the computer down or else put it on standby.
    void powerActions();

private:
    JobRunServices& m_s;
};
