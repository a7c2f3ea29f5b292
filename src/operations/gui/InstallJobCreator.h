#pragma once

#include "operations/InstallRequest.h"

#include <QObject>
#include <QString>

struct AppState;
class CompatMenu;
class Dialogs;
class JobQueue;
class QueueChecker;
class Settings;
class TrayIconHandler;
class frmMain;

// The install request of the Install page: its checks, its command line and the reset of the
// page, which "Add to Job Queue" and "Install Now" share, and the "Add to Job Queue" button
// itself (also reached by Enter in the game name box), which appends the install as a Pending
// job and makes the page ready for the next game.
class InstallJobCreator final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* MissingNameForQueue =
        "Please enter a name for the game to be added.";
    static constexpr const char* MissingNameForInstall =
        "Please enter a name for the game to install.";

    InstallJobCreator(frmMain& window, AppState& state, JobQueue& queue, CompatMenu& compat,
                      Dialogs& dialogs, TrayIconHandler& tray, const Settings& settings,
                      QObject* parent = nullptr);

    // The check of the queue's installs that a new install must pass before it is queued.
    void setQueueCheck(QueueChecker& check) { m_check = &check; }

    // The page's controls and the shared values as they stand now.
    InstallRequest CurrentRequest() const;

    // True when the request may go ahead; otherwise shows the first problem (exclamation icon,
    // OK) and returns false, changing nothing.
    bool ValidateInstallRequest(const QString& missingNameText);
    // The install's argument line from the page as it stands.
    QString BuildInjectCommand() const;
    // The disk the game goes to, as the command line names it.
    QString InjectTarget() const;

    // Empties the page for the next game and clears the compatibility flags. Queuing a job also
    // selects image files as the source; an install made at once leaves the source as it was.
    void ResetInstallPage(bool selectIsoSource);

public slots:
    // "Add to Job Queue".
    void cmdAddGame_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmMain& m_window;
    AppState& m_state;
    JobQueue& m_queue;
    CompatMenu& m_compat;
    Dialogs& m_dialogs;
    TrayIconHandler& m_tray;
    const Settings& m_settings;
    QueueChecker* m_check = nullptr;
};
