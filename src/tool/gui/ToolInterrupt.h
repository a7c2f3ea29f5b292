#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class Dialogs;
class cStdIO;

// Stops the running tool command for the status window's Stop button and for Exit. The first
// request of a run sends the tool an interrupt (SIGINT), as CTRL+C in its console would; the
// tool then ends in its own time, and the callers' waits for it are the runner's wait for the
// process to end. A further request while the tool is still ending does nothing, unless it
// comes GraceMs or more after the interrupt: then the tool has not stopped as asked, and the
// user is asked whether to end it at once (SIGKILL). Nothing happens when no command runs.
class ToolInterrupt final : public QObject {
    Q_OBJECT
public:
    static constexpr int GraceMs = 5000; // shortened by SetWaitScale in tests

    ToolInterrupt(cStdIO& StdIO, Dialogs& dialogs, QObject* parent = nullptr);

    void InterruptTool();

    static QString EndNowQuestion();

private:
    cStdIO& m_StdIO;
    Dialogs& m_dialogs;
    quint64 m_interruptedRun = 0; // the run number the interrupt went to
    QElapsedTimer m_sinceInterrupt;
    bool m_asking = false;
};
