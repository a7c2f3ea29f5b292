#pragma once

#include <QObject>

class QPushButton;
class RunProgress;
class cStdIO;
struct AppState;

// The status window's "Stop after this job" button, usable during a queue run: checked, the
// running job finishes and the run ends there, the rest of the queue stays Pending and no end
// action is carried out; unchecked again, the run goes on. A held tool is continued, since the
// job must be able to finish. The run's progress says that the run will stop.
class StopAfterJobControl final : public QObject {
    Q_OBJECT
public:
    StopAfterJobControl(QPushButton& button, AppState& state, cStdIO& StdIO, RunProgress& progress,
                        QObject* parent = nullptr);

    // A queue run starts (the button usable and unchecked) or has ended.
    void setQueueRun(bool running);

private:
    void toggled(bool checked);

    QPushButton& m_button;
    AppState& m_state;
    cStdIO& m_StdIO;
    RunProgress& m_progress;
};
