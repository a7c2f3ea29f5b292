#pragma once

#include "jobs/RunProgress.h"

// A progress line as the interpreter reads it for job `job` of `jobs`: the current and overall
// percentages with their bars, and the speed caption when one is given (it must outlive the
// line). wholeRun false makes it a single job's line, which leaves the overall text alone.
inline RunProgress::Line ProgressLine(const QString& percent, const QString& overall, int job,
                                      int jobs, const QString* speed, bool wholeRun = true) {
    RunProgress::Line line;
    line.percent = percent;
    line.currentBar = percent.toInt();
    line.wholeRun = wholeRun;
    line.overallPercent = overall;
    line.overallBar = overall.toInt();
    line.jobNumber = job;
    line.jobCount = jobs;
    line.speed = speed;
    return line;
}
