#pragma once

#include "jobs/gui/InstallVerification.h"
#include "jobs/gui/JobRunSteps.h"

#include <QObject>

class InstallJobCreator;
class TocSafetyNet;

// "Install Now": installs the game the Install page describes at once, as a one-job run with
// the status window, without a row in the queue. It mirrors the queue runner, but checks the
// request and shows its first balloon before the window is locked, always centres the status
// window, plays no sounds, resets the page afterwards, ends with a balloon (the completion, or
// the failure when the tool reported one; after Stop only the completion of a tool that had
// finished) and always reads the device's game list again, after the end actions. With "Verify
// installed games" on, a completed install goes on at once with the compare of the installed game
// (InstallVerification); the completion balloon then waits for the compare to find the copy equal
// to its source.
class InstallNow final : public QObject {
    Q_OBJECT
public:
    InstallNow(JobRunServices services, InstallJobCreator& request, QObject* parent = nullptr);

    bool isRunning() const { return m_running; }
    void setStatusServer(StatusServerControl& server) { m_services.statusServer = &server; }
    // Backs up the target's table of contents before the install writes it.
    void setSafetyNet(TocSafetyNet& safetyNet) { m_safetyNet = &safetyNet; }

public slots:
    void cmdInstall_Click();

signals:
    void finished();

private:
    bool balloonsOn() const;

    JobRunServices m_services;
    JobRunSteps m_steps;
    InstallVerification m_verification;
    InstallJobCreator& m_request;
    bool m_running = false;
    TocSafetyNet* m_safetyNet = nullptr;
};
