#include "tool/gui/ToolInterrupt.h"

#include "platform/Waits.h"
#include "platform/gui/Dialogs.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"

ToolInterrupt::ToolInterrupt(cStdIO& StdIO, Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_StdIO(StdIO), m_dialogs(dialogs) {}

QString ToolInterrupt::EndNowQuestion() {
    return ToolFileName() +
           QStringLiteral(" has not stopped since it was asked to. End it now? What it was "
                          "writing is left incomplete.");
}

void ToolInterrupt::InterruptTool() {
    if (m_StdIO.RunningProcessId() == 0)
        return;
    const quint64 run = m_StdIO.RunNumber();
    if (m_interruptedRun != run || !m_StdIO.LastRunInterrupted()) {
        m_interruptedRun = run;
        m_sinceInterrupt.start();
        m_StdIO.Interrupt();
        return;
    }
    // Still ending: give it its time before offering to end it.
    if (m_asking || m_sinceInterrupt.elapsed() < static_cast<qint64>(GraceMs * WaitScale()))
        return;
    m_asking = true;
    const MessageAnswer answer =
        m_dialogs.message(EndNowQuestion(), MessageIcon::Question, MessageButtons::YesNo);
    m_asking = false;
    // The tool may have ended while the question was open, and another command begun.
    if (answer == MessageAnswer::Yes && m_StdIO.RunNumber() == run &&
        m_StdIO.RunningProcessId() != 0)
        m_StdIO.Kill();
}
