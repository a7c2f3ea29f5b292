#pragma once

#include <QObject>

class Desktop;
class RunProgress;

// The program's task bar entry while a run is under way: the run's overall percentage (the
// job's own for a single job) and the number of jobs left, the running one included; taken
// away when the run ends.
class TaskbarProgress final : public QObject {
    Q_OBJECT
public:
    TaskbarProgress(RunProgress& progress, Desktop& desktop, QObject* parent = nullptr);

    // The jobs left when job n of m runs (the running one included); 0 before any job.
    static int JobsLeft(int jobNumber, int jobCount);

private:
    void update();

    RunProgress& m_progress;
    Desktop& m_desktop;
    bool m_shown = false;
    int m_percent = -1;
    int m_jobsLeft = -1;
};
