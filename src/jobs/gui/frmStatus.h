#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class PercentBarWidget;

// The status window of a queue run or an Install Now job: the current job and the whole run as
// percentage bars, elapsed times, the tool's speed and remaining time, the end actions, and the
// buttons to stop or pause the run or put the window away. It only builds and owns its controls;
// the runner, the output interpreter and the status window's handler fill and drive them.
class frmStatus : public QWidget {
    Q_OBJECT
public:
    explicit frmStatus(QWidget* parent = nullptr);

    // Back to the window as it is made, with nothing of a run left in it: what closing it
    // unloads. The next run loads it afresh.
    void Unload();

    QPushButton* cmdStop;
    QPushButton* cmdPause;     // "Pause" / "Resume": holds a running local job
    QPushButton* cmdStopAfter; // "Stop after this job" (checkable): the rest stays Pending
    QPushButton* cmdMinimize;
    QCheckBox* chkStandby;
    QGroupBox* fmOverall;
    PercentBarWidget* picOverall;
    QLabel* lblOverallElapsed;
    QLabel* lblTask;
    QGroupBox* fmCurrent;
    PercentBarWidget* picCurrent;
    QLabel* lblCurrentElapsed;
    QLabel* lblRemaining;
    QCheckBox* chkShutdown;
    QCheckBox* chkShutdownPS2;
    QLabel* lblJob;
    QLabel* lblFinish;
    QLabel* lblSpeed;
    QLabel* lblServer;    // why the remote status page is not served; hidden otherwise
    QLabel* lblDiskCheck; // what the check of a written disk found; hidden when it found nothing
};
