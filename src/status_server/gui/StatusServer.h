#pragma once

#include "status_server/StatusPage.h"
#include "status_server/StatusServerControl.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>

class Dialogs;
class JobQueue;
class QLabel;
class QWidget;
class RunProgress;
class Settings;
class StatusAnswers;
class StatusPageServer;
class frmStatus;
struct AppState;

// The remote status server of the program: the page built from the run's progress (the texts
// the status window shows) and the job queue, on port 80 or the StatusPort setting, with the main
// window's caption telling while it runs. A run (the queue runner, Install Now) and the settings
// window's Test button each hold it; it runs while either holds it, and the exit stops it whoever
// holds it. When the port cannot be opened the caption stays as it is and the user is told once: in
// the status window for a run, in a message box for the Test button.
class StatusServer final : public QObject, public StatusServerControl {
    Q_OBJECT
public:
    StatusServer(AppState& state, const RunProgress& progress, const Settings& settings,
                 Dialogs& dialogs, JobQueue& jobs, QWidget* mainWindow, frmStatus* statusWindow,
                 QString title, QObject* parent = nullptr);
    ~StatusServer() override;

    // StatusServerControl: a run starts and ends.
    void StartStatusServer() override;
    void StopStatusServer() override;

    // The Test button: the server runs while its instructions are open.
    void RunTest();
    // The main window closes: stops the server whoever holds it.
    void StopAtExit();

    // Where the server listens; tests and the demo use loopback addresses only.
    void setListenAddress(const QHostAddress& address) { m_address = address; }

    // What the page shows now (the JSON answer's rows left out).
    StatusPageValues CurrentValues() const;
    StatusPageServer& pageServer() { return *m_server; }
    quint16 port() const;

private:
    // Opens the port unless it is open; on failure returns the notice for the user.
    std::optional<QString> ensureListening();
    void closeUnlessHeld();
    void showRunNotice(const QString& text);

    AppState& m_state;
    const Settings& m_settings;
    Dialogs& m_dialogs;
    QPointer<QWidget> m_mainWindow;
    QPointer<frmStatus> m_statusWindow;
    QString m_title;
    QHostAddress m_address = QHostAddress::Any;
    StatusAnswers* m_answers;
    StatusPageServer* m_server;
    bool m_runHolds = false;
    bool m_testHolds = false;
};
