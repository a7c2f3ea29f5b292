#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class frmMain;
class QWidget;
struct AppState;

// Hiding the program's windows to the notification area and bringing them back. The caption of
// the tray menu's entry mnuMinimize is the record of where the windows are: "Maximize" while
// they are hidden, "Minimize" while they are shown.
class TrayWindows final : public QObject {
    Q_OBJECT
public:
    // currentTag reads the status window's current-job percentage (its picCurrent tag text):
    // not empty while the window still shows a job's progress.
    TrayWindows(frmMain& window, const AppState& state, QObject* parent = nullptr);

    void setStatusWindow(QWidget* statusWindow, std::function<QString()> currentTag);

    bool isHidden() const; // the windows are in the notification area

public slots:
    // The window's own Minimize button (also used by the queue runner when a queue starts):
    // hides the main window only.
    void cmdMinimize_Click();
    // The tray menu's entry: hides or restores, as its caption says.
    void mnuMinimize_Click();
    void RestoreFromTray();

private:
    bool jobRunning() const;

    frmMain& m_window;
    const AppState& m_state;
    QPointer<QWidget> m_status;
    std::function<QString()> m_currentTag;
};
