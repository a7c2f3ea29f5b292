#include "jobs/gui/QueuePersistence.h"

#include "jobs/JobQueue.h"
#include "jobs/QueueFile.h"
#include "platform/FileWrite.h"
#include "platform/gui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

QueuePersistence::QueuePersistence(JobQueue& queue, Dialogs& dialogs, QString path, QObject* parent)
    : QObject(parent), m_queue(queue), m_dialogs(dialogs), m_path(std::move(path)) {
    connect(&m_queue, &JobQueue::changed, this, &QueuePersistence::scheduleSave);
}

QueuePersistence::~QueuePersistence() {
    Flush();
}

QString QueuePersistence::InUseText(const QString& path, qint64 pid) {
    return QStringLiteral("The job queue \"%1\" is kept by another Kestova that is running "
                          "(process %2).\n\nThis Kestova starts with an empty job queue of its "
                          "own and does not save it: jobs added here are gone when it ends.")
        .arg(path)
        .arg(pid);
}

void QueuePersistence::Restore() {
    m_lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // a lock is stale only when its program has gone
    if (!m_lock->tryLock(0) && m_lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        m_lock->getLockInfo(&pid, &host, &application);
        m_inUseElsewhere = true;
        m_saving = false;
        m_dialogs.message(InUseText(m_path, pid), MessageIcon::Exclamation);
        return;
    }
    // A lock that cannot be made at all (a folder that cannot be written) protects nothing
    // that a write could harm: writing fails there as well, and says so.
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return;
    if (!info.isFile()) {
        setAside(QStringLiteral("it is not an ordinary file"));
        return;
    }
    if (info.size() > MaxQueueFileBytes) {
        setAside(QStringLiteral("it is far too large for a job queue"));
        return;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        setAside(QStringLiteral("it cannot be read: %1").arg(file.errorString()));
        return;
    }
    const QByteArray bytes = file.read(MaxQueueFileBytes + 1);
    file.close();
    const QueueFileReading reading = ParseQueueFile(bytes);
    if (!reading.ok) {
        setAside(reading.problem);
        return;
    }
    QList<JobRecord> jobs = JobsAfterRestart(reading.jobs);
    if (jobs.size() > JobQueue::MaxJobs) {
        keepAsideJobsBeyondLimit(jobs.mid(JobQueue::MaxJobs));
        jobs.resize(JobQueue::MaxJobs);
    }
    m_queue.restoreJobs(jobs);
    // A row that read "Active" now reads "Aborted", and jobs beyond the limit are kept
    // elsewhere; the file says so from now on.
    if (jobs != reading.jobs)
        save();
}

void QueuePersistence::keepAsideJobsBeyondLimit(const QList<JobRecord>& rest) {
    const qsizetype total = JobQueue::MaxJobs + rest.size();
    const QString intro =
        QStringLiteral("The saved job queue \"%1\" holds %2 jobs, more than the %3 that one run "
                       "can number. The first %3 are back in the job queue; ")
            .arg(m_path, QString::number(total), QString::number(JobQueue::MaxJobs));
    const QString aside = SetAsideName(m_path, QStringLiteral("rest"));
    const QString error = WriteFileReplacing(aside, QueueFileText(rest));
    if (error.isEmpty()) {
        m_dialogs.message(intro + QStringLiteral("the other %1 have been kept in \"%2\".")
                                      .arg(QString::number(rest.size()), aside),
                          MessageIcon::Exclamation);
        return;
    }
    // The file still holds every job, so nothing may be written over it in this run.
    m_saving = false;
    m_dialogs.message(intro + QStringLiteral("the others could not be kept in \"%1\" (%2), so "
                                             "the file is left as it is and the job queue is not "
                                             "saved while Kestova runs.")
                                  .arg(aside, error),
                      MessageIcon::Exclamation);
}

void QueuePersistence::Flush() {
    if (m_savePending)
        save();
}

void QueuePersistence::scheduleSave() {
    // A new job arrives as several changes in a row (the row, then its command line); they are
    // written together as soon as the event loop runs again.
    if (m_savePending)
        return;
    m_savePending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_savePending)
            save();
    });
}

void QueuePersistence::save() {
    m_savePending = false;
    if (!m_saving)
        return;
    QList<JobRecord> jobs;
    for (int row = 1; row <= m_queue.jobCount(); ++row)
        jobs.append(m_queue.job(row));
    const QByteArray text = QueueFileText(jobs);
    const QString error = text.size() > MaxQueueFileBytes
                              ? QStringLiteral("the queue is larger than the %1 MB that can be "
                                               "read back")
                                    .arg(MaxQueueFileBytes / (1024 * 1024))
                              : WriteFileReplacing(m_path, text);
    if (error.isEmpty()) {
        m_failureShown = false;
        return;
    }
    if (m_failureShown)
        return;
    m_failureShown = true;
    m_dialogs.message(QStringLiteral("The job queue could not be saved to \"%1\": %2.\n\nThe "
                                     "jobs are kept while Kestova runs, but they will not be "
                                     "there after a restart until the file can be written.")
                          .arg(m_path, error),
                      MessageIcon::Exclamation);
}

void QueuePersistence::setAside(const QString& why) {
    const QString aside = SetAsideName(m_path);
    if (QFile::rename(m_path, aside)) {
        m_dialogs.message(QStringLiteral("The saved job queue \"%1\" could not be read: %2.\n\n"
                                         "It has been kept as \"%3\", and the job queue starts "
                                         "empty.")
                              .arg(m_path, why, aside),
                          MessageIcon::Exclamation);
        return;
    }
    // The file stays where it is, so nothing may be written over it in this run.
    m_saving = false;
    m_dialogs.message(QStringLiteral("The saved job queue \"%1\" could not be read: %2.\n\nIt "
                                     "could not be moved aside either, so it is left as it is. "
                                     "The job queue starts empty and is not saved while Kestova "
                                     "runs.")
                          .arg(m_path, why),
                      MessageIcon::Exclamation);
}
