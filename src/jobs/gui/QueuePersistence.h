#pragma once

#include <QList>
#include <QObject>
#include <QString>

class Dialogs;
class JobQueue;
struct JobRecord;

// Keeps the job queue in queue.cfg: every change of the queue is written at once (beside the
// file, then renamed over it), and the queue of the last run is put back at start-up. A file
// that cannot be read is never overwritten: it is kept aside under another name, the user is
// told once, and the queue starts empty.
class QueuePersistence final : public QObject {
    Q_OBJECT
public:
    QueuePersistence(JobQueue& queue, Dialogs& dialogs, QString path, QObject* parent = nullptr);
    ~QueuePersistence() override;

    // Puts back the saved queue (nothing runs by itself). Call once, before the queue changes.
    void Restore();

    // Writes a change that is still waiting for the event loop (the exit procedure calls this).
    void Flush();

    const QString& path() const { return m_path; }

private:
    void scheduleSave();
    void save();
    void setAside(const QString& why);
    void keepAsideJobsBeyondLimit(const QList<JobRecord>& rest);

    JobQueue& m_queue;
    Dialogs& m_dialogs;
    QString m_path;
    bool m_savePending = false;
    bool m_saving = true;        // false when a damaged file could not be moved out of the way
    bool m_failureShown = false; // one message per run of failed writes
};
