#include "status_server/StatusAnswers.h"

#include "jobs/JobQueue.h"
#include "jobs/QueueRules.h"
#include "jobs/RunProgress.h"

#include <algorithm>

namespace {

// Pages of rows kept at once: enough for the viewers paging through a queue together, few
// enough that asking for every page in turn holds no more than these.
constexpr qsizetype kKeptJsonPages = 16;

} // namespace

StatusAnswers::StatusAnswers(const RunProgress& progress, const JobQueue& jobs, QObject* parent)
    : QObject(parent), m_progress(progress), m_jobs(jobs) {
    connect(&progress, &RunProgress::changed, this, &StatusAnswers::invalidate);
    connect(&jobs, &JobQueue::changed, this, &StatusAnswers::invalidate);
    // Putting back a saved queue is no change of the rows' own, but it is one for the viewers.
    connect(&jobs, &QAbstractItemModel::modelReset, this, &StatusAnswers::invalidate);
}

StatusPageValues StatusAnswers::values(int fromRow) const {
    StatusPageValues v;
    const RunProgress& p = m_progress;
    v.task = p.task();
    v.currentPercent = p.currentPercent();
    v.currentElapsed = p.currentElapsed();
    v.remaining = p.remaining();
    v.speed = SpeedFromCaption(p.speedCaption());
    v.overallPercent = p.overallPercent();
    v.overallElapsed = p.overallElapsed();
    v.jobNumber = p.jobNumber();
    v.jobCount = p.jobCount();
    v.paused = p.paused();
    v.stopping = p.stopping();
    v.stopsAfterJob = p.stopsAfterJob();
    v.jobsTotal = m_jobs.jobCount();
    v.jobsFrom = std::max(1, fromRow);
    if (fromRow < 1)
        return v;
    const int last = static_cast<int>(
        std::min<qint64>(v.jobsTotal, qint64(v.jobsFrom) + StatusJsonPageRows - 1));
    for (int row = v.jobsFrom; row <= last; ++row) {
        const JobRecord job = m_jobs.job(row);
        v.jobs.append(
            {job.Result, job.Task, FileNameOf(job.Source), FileNameOf(job.Destination), job.Name});
    }
    return v;
}

QByteArray StatusAnswers::answer(const StatusTarget& target) {
    if (target.request != StatusRequest::Json) {
        if (m_page.isEmpty()) {
            m_page = BuildStatusPage(values());
            ++m_builds;
        }
        return m_page;
    }
    const auto kept = m_json.constFind(target.fromRow);
    if (kept != m_json.cend())
        return *kept;
    if (m_json.size() >= kKeptJsonPages)
        m_json.clear();
    ++m_builds;
    return *m_json.insert(target.fromRow, BuildStatusJson(values(target.fromRow)));
}

void StatusAnswers::invalidate() {
    m_page.clear();
    m_json.clear();
}
