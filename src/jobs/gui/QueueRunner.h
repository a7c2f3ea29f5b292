#pragma once

#include "jobs/gui/InstallVerification.h"
#include "jobs/gui/JobRunSteps.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QueueChecker;
class StopAfterJobControl;
class TocSafetyNet;

// "Start Job Queue": runs the queued jobs one after another, from the first row to the last,
// each as one run of the tool, while the status window shows the progress. The main window is
// locked and put away meanwhile. At the end (or after Stop) the window is unlocked, the
// affected device's game list read again, the sounds played and, unless the run was stopped,
// the chosen end actions carried out. Everything happens on the one thread: the waits let the
// windows go on handling their events.
//
// A job that writes a file on this computer (an extract or a disc image, the file its command
// names as it runs) has the tool write beside that file (FileBeside.h), and only a job that
// ends done puts the finished file in its place: over the existing file when the user agreed to
// replace that very file (JobRecord::ReplaceableFile), otherwise only under a name still free.
// An existing file the user did not agree to replace is left to the tool, which refuses it. A
// job that ends stopped or in error removes the file it began, and its row says so; the file
// is named in the job (JobRecord::PartialFile) while it exists, so it is found again after the
// program or the computer stopped during the job.
//
// With "Verify installed games" on, an install that ended "Complete" goes on at once with the
// compare of the installed game (InstallVerification) as the same job, and its row ends
// "Verified" or with the compare's error.
class QueueRunner final : public QObject {
    Q_OBJECT
public:
    explicit QueueRunner(JobRunServices services, QObject* parent = nullptr);

    // The action of "Start Job Queue". Does nothing while a run is going on.
    void RunQueue();
    bool isRunning() const { return m_running; }

    // The status page's start and stop (the program's own, or a test's).
    void setStatusServer(StatusServerControl& server) { m_services.statusServer = &server; }
    // Backs up the table of contents of every disk the run will write before it starts, and
    // checks the disks it wrote when it ends.
    void setSafetyNet(TocSafetyNet& safetyNet) { m_safetyNet = &safetyNet; }
    // The check of the pending installs before a run starts: installs the tool would refuse
    // are left out of the run (with the reason as their result) or the run does not start.
    void setQueueCheck(QueueChecker& check) { m_check = &check; }
    // The status window's "Stop after this job", usable while the queue runs.
    void setStopAfterJob(StopAfterJobControl& control) { m_stopAfter = &control; }

signals:
    void finished();

private:
    struct OutputFileAtStart {
        QString path;    // the file the command names
        QString written; // where the tool writes it; empty when the command runs as it stands
        bool replaces = false;
    };

    void runJob(int row);
    bool prepareOutputFile(int row, const QString& command, OutputFileAtStart& file);
    void finishJob(int row, const OutputFileAtStart& file);
    void abortRemainingJobs(int fromRow);
    // Marks the installs that ended done but are not in their disk's table; the main window's
    // table counts when it has just been read again.
    void confirmInstalls(bool shownRefreshed);
    void endRun();
    // The disks the pending jobs write, backed up; false when the user chose not to go on.
    bool backUpWrittenDisks();
    // Runs diag on the disks written in this run and warns of what it found.
    void checkWrittenDisks();

    JobRunServices m_services;
    JobRunSteps m_steps;
    InstallVerification m_verification;
    bool m_running = false;
    TocSafetyNet* m_safetyNet = nullptr;
    QueueChecker* m_check = nullptr;
    StopAfterJobControl* m_stopAfter = nullptr;
    // Installs of this run that ended done, confirmed by the disk at the end.
    QList<int> m_installed;
    QStringList m_writtenDisks; // by the jobs run so far in this run
};
