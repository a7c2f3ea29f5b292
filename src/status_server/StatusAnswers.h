#pragma once

#include "status_server/StatusPage.h"
#include "status_server/StatusRequest.h"

#include <QByteArray>
#include <QHash>
#include <QObject>

class JobQueue;
class RunProgress;

// The status server's answers, built once for each change of what they show. The page and the
// JSON answer are kept as the bytes sent and built again only after the run's progress or the
// job queue has changed; the JSON answer lists one page of rows. So an answer costs the same
// however long the queue is, and a burst of requests costs one build.
class StatusAnswers final : public QObject {
    Q_OBJECT
public:
    StatusAnswers(const RunProgress& progress, const JobQueue& jobs, QObject* parent = nullptr);

    // The values shown now: the run's progress as the status window shows it, and the JSON
    // answer's page of job rows from job number fromRow on (none for 0: the page lists none).
    StatusPageValues values(int fromRow = 0) const;

    // The complete response to a request (the page for a target that is not yet known).
    QByteArray answer(const StatusTarget& target);

    // Forgets what was built; the progress and the queue call it on every change.
    void invalidate();

    // How many answers have been built so far.
    qint64 builds() const { return m_builds; }

private:
    const RunProgress& m_progress;
    const JobQueue& m_jobs;
    QByteArray m_page;
    QHash<int, QByteArray> m_json; // by first row
    qint64 m_builds = 0;
};
