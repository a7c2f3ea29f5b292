#pragma once

#include <QObject>
#include <QString>

class QPushButton;
class RunProgress;
class cStdIO;

// The status window's Pause button. While a run's tool command works on a local disk, image or
// drive, "Pause" holds the tool's whole process group and the button becomes "Resume", which
// continues it where it was. The run's progress follows (its clocks leave the held time out,
// its views say "Paused"). A command that works with a networked console cannot be held, as
// the console's side would stop waiting: the button is disabled then, and its tip says why.
// Between jobs, during the runner's own waits and once the run has been asked to stop there is
// nothing to hold, and the button is disabled. Stop and Exit continue a held tool in the same step
// as they interrupt it.
class PauseControl final : public QObject {
    Q_OBJECT
public:
    PauseControl(QPushButton& button, cStdIO& StdIO, RunProgress& progress,
                 QObject* parent = nullptr);

    static QString PauseCaption();
    static QString ResumeCaption();
    static QString PauseTip();
    static QString ResumeTip();
    static QString ConsoleJobTip();

public slots:
    void cmdPause_Click();

private:
    void update();

    QPushButton& m_button;
    cStdIO& m_StdIO;
    RunProgress& m_progress;
};
