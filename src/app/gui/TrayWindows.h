#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class Tray;
class frmMain;
class QWidget;
struct AppState;

// Hiding the program's windows to the notification area and bringing them back. The caption of
// the tray menu's entry mnuMinimize is the record of where the windows are: "Maximize" while
// they are hidden, "Minimize" while they are shown.
//
// A window is only ever hidden while there is a notification area to bring it back from.
// Without one (as on a desktop that has none, or once it goes away) "hide" becomes an ordinary
// minimize to the task bar, and restoring the window from there counts as RestoreFromTray.
class TrayWindows final : public QObject {
    Q_OBJECT
public:
    // currentTag reads the status window's current-job percentage (its picCurrent tag text):
    // not empty while the window still shows a job's progress.
    TrayWindows(frmMain& window, const AppState& state, QObject* parent = nullptr);

    void setStatusWindow(QWidget* statusWindow, std::function<QString()> currentTag);
    // The notification area the windows hide into; without one they minimize.
    void setTray(Tray& tray);

    bool isHidden() const; // the windows are in the notification area

public slots:
    // The window's own Minimize button (also used by the queue runner when a queue starts):
    // hides the main window only.
    void cmdMinimize_Click();
    // The tray menu's entry: hides or restores, as its caption says.
    void mnuMinimize_Click();
    void RestoreFromTray();

    // Takes a window out of the way: hidden while a notification area can bring it back,
    // otherwise minimized to the task bar, so that it can never become unreachable.
    void PutAway(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool jobRunning() const;
    bool trayAvailable() const;
    void trayAvailabilityChanged(bool available);

    frmMain& m_window;
    const AppState& m_state;
    QPointer<QWidget> m_status;
    QPointer<Tray> m_tray;
    std::function<QString()> m_currentTag;
    bool m_statusPutAway = false; // the status window went with the main window
    bool m_restoring = false;
};
