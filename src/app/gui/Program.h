#pragma once

#include "app/AppState.h"
#include "config/SettingsStore.h"

#include <QObject>
#include <memory>

class ActivityView;
class Desktop;
class Dialogs;
class Pinger;
class Tray;
class ToolDispatch;
class cStdIO;
class frmMain;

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

    // Creates the main window and its runner (the first step of the start-up).
    Program(Dialogs& dialogs, Desktop& desktop, Tray& tray, Pinger& pinger,
            QObject* parent = nullptr);
    ~Program() override;

    // The rest of the start-up sequence, ending with the main window shown.
    void Start();

    // The one exit procedure: the optional power-off of the networked console, the icon
    // removed, the windows closed; then ended() asks for the process to end. It runs once per
    // exit, however many ways ask for it.
    void ExitProgram();
    bool exiting() const { return m_exiting; }

    frmMain& mainWindow() { return *m_frmMain; }
    cStdIO& StdIO() { return *m_StdIO; }
    ToolDispatch& dispatch() { return *m_dispatch; }
    ActivityView& activityView() { return *m_activityView; }
    AppState& state() { return m_state; }
    const Settings& settings() const { return m_settings; }

signals:
    // The exit procedure has finished; the event loop should end now.
    void ended();

private:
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

    // Exit steps, in their order.
    void powerOffConsoleAtExit();
    void removeTrayIcon();
    void stopStatusServer();
    void closeWindows();

    Dialogs& m_dialogs;
    Desktop& m_desktop;
    Tray& m_tray;
    Pinger& m_pinger;

    AppState m_state;
    Settings m_settings;
    std::unique_ptr<frmMain> m_frmMain;
    std::unique_ptr<cStdIO> m_StdIO;
    std::unique_ptr<ActivityView> m_activityView;
    std::unique_ptr<ToolDispatch> m_dispatch;
    bool m_exiting = false;
};
