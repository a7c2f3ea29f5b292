#include "jobs/gui/QueuePersistence.h"

#include "jobs/JobQueue.h"
#include "jobs/QueueFile.h"
#include "platform/FileWrite.h"
#include "platform/gui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// A queue of a few thousand jobs is well under a megabyte; anything far larger is not ours.
constexpr qint64 MaxQueueFileBytes = 16 * 1024 * 1024;

} // namespace

QueuePersistence::QueuePersistence(JobQueue& queue, Dialogs& dialogs, QString path, QObject* parent)
    : QObject(parent), m_queue(queue), m_dialogs(dialogs), m_path(std::move(path)) {
    connect(&m_queue, &JobQueue::changed, this, &QueuePersistence::scheduleSave);
}

QueuePersistence::~QueuePersistence() {
    Flush();
}

void QueuePersistence::Restore() {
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
    const QList<JobRecord> jobs = JobsAfterRestart(reading.jobs);
    m_queue.restoreJobs(jobs);
    // A row that read "Active" now reads "Aborted"; the file says so from now on.
    for (qsizetype n = 0; n < jobs.size(); ++n) {
        if (jobs.at(n).Result != reading.jobs.at(n).Result) {
            save();
            break;
        }
    }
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
    const QString error = WriteFileReplacing(m_path, QueueFileText(jobs));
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
