#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class Dialogs;
class QLockFile;
class JobQueue;
struct JobRecord;

// Keeps the job queue in queue.cfg: every change of the queue is written at once (beside the
// file, then renamed over it), and the queue of the last run is put back at start-up. A file
// that cannot be read is never overwritten: it is kept aside under another name, the user is
// told once, and the queue starts empty.
//
// One program at a time keeps the file: it holds a lock beside it (queue.cfg.lock) while it
// runs. A second program that finds the lock held works with a queue of its own that starts
// empty and is never saved, and says so, so that neither program's jobs are written over.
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
    // Another program keeps the file: this queue is not saved.
    bool inUseElsewhere() const { return m_inUseElsewhere; }

    // What the user is told when another program keeps the file.
    static QString InUseText(const QString& path, qint64 pid);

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
    bool m_inUseElsewhere = false;
    std::unique_ptr<QLockFile> m_lock;
};
