#pragma once

#include "jobs/gui/InstallVerification.h"
#include "jobs/gui/JobRunSteps.h"

#include <QObject>
#include <QString>
#include <QStringList>

class TocSafetyNet;

// "Start Job Queue": runs the queued jobs one after another, from the first row to the last,
// each as one run of the tool, while the status window shows the progress. The main window is
// locked and put away meanwhile. At the end (or after Stop) the window is unlocked, the
// affected device's game list read again, the sounds played and, unless the run was stopped,
// the chosen end actions carried out. Everything happens on the one thread: the waits let the
// windows go on handling their events.
//
// A job that writes a file on this computer (JobRecord::OutputFile) has that file looked after:
// an existing file is removed before the job starts only when the user agreed to replace it
// (when it cannot be removed the job is not run, and the user is told); a file the job itself
// created is removed again when the job ends stopped or in error, and its row says so.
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

    static QString OutputFileNotReplacedMessage(const QString& path, const QString& reason);
    static QString PartialFileNotRemovedMessage(const QString& path, const QString& reason);

signals:
    void finished();

private:
    struct OutputFileAtStart {
        QString path;
        bool existed = false;
    };

    void runJob(int row);
    bool prepareOutputFile(int row, OutputFileAtStart& file);
    void finishJob(int row, const OutputFileAtStart& file);
    void abortRemainingJobs(int fromRow);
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
    QStringList m_writtenDisks; // by the jobs run so far in this run
};
