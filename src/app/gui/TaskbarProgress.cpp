/*
 * Mirrors a run's progress on the task bar entry. Each change signal leads to update(), which
 * compares the new values with those last sent and passes on only real differences.
 */
#include "app/gui/TaskbarProgress.h"

#include "jobs/RunProgress.h"
#include "platform/gui/Desktop.h"

#include <algorithm>

TaskbarProgress::TaskbarProgress(RunProgress& progress, Desktop& desktop, QObject* parent)
    : QObject(parent), m_progress(progress), m_desktop(desktop) {
    connect(&m_progress, &RunProgress::changed, this, &TaskbarProgress::update);
}

// Job 2 of 5 gives 5 - 2 + 1 = 4; a number past the count gives 0.
int TaskbarProgress::JobsLeft(int jobNumber, int jobCount) {
    if (jobCount <= 0 || jobNumber <= 0)
        return 0;
    return std::max(jobCount - jobNumber + 1, 0);
}

void TaskbarProgress::update() {
    if (!m_progress.active()) {
        if (m_shown)
            m_desktop.clearTaskProgress();
        m_shown = false;
        m_percent = m_jobsLeft = -1;
        return;
    }
    // The bars draw whole percentages, 0 to 100.
    const int percent = std::clamp(int(m_progress.overallBar()), 0, 100);
    const int jobsLeft = JobsLeft(m_progress.jobNumber(), m_progress.jobCount());
    if (m_shown && percent == m_percent && jobsLeft == m_jobsLeft)
        return;
    m_shown = true;
    m_percent = percent;
    m_jobsLeft = jobsLeft;
    // Sent as a fraction: 45 percent becomes 0.45.
    m_desktop.showTaskProgress(percent / 100.0, jobsLeft);
}
