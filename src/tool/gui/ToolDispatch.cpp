#include "tool/gui/ToolDispatch.h"

#include "app/AppState.h"
#include "platform/Waits.h"
#include "platform/gui/Dialogs.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"
#include "tool/gui/ActivityView.h"

ToolDispatch::ToolDispatch(cStdIO& StdIO, AppState& state, Dialogs& dialogs, ActivityView& view,
                           QObject* parent)
    : QObject(parent), m_StdIO(StdIO), m_state(state), m_dialogs(dialogs), m_view(view) {
    connect(&m_StdIO, &cStdIO::GotData, this, &ToolDispatch::StdIO_GotData);
    connect(&m_StdIO, &cStdIO::Complete, this, &ToolDispatch::StdIO_Complete);
}

QString ToolDispatch::ToolMissingText() {
    return ToolFileName() +
           QStringLiteral(" was not found. Place it in the same directory as this program and "
                          "try again.");
}

QString ToolDispatch::UnknownErrorText() {
    return QStringLiteral("An unknown error has occurred. Please try restarting the program and "
                          "make sure to close ") +
           ToolFileName() + QStringLiteral(" by pressing CTRL+ALT+DEL.");
}

QString ToolDispatch::UnexpectedErrorText() {
    return QStringLiteral("Unexpected error.");
}

bool ToolDispatch::ToolPresent() const {
    return FileExists(ToolPath());
}

void ToolDispatch::ShowToolMissing() {
    m_dialogs.message(ToolMissingText(), MessageIcon::Exclamation);
}

QString ToolDispatch::StartFailedText(const RunEnd& end) {
    return RunEndText(end) + u'.';
}

ToolRun ToolDispatch::HDL_Command(const QString& arguments, StartFailure startFailure) {
    m_state.blnGotData = false;
    ToolRun run;
    // A Stop pressed during this call (while the tool runs or during a retry wait) ends it; one
    // pressed before it (the refresh at the end of a stopped run) does not concern it.
    const bool stopBefore = m_state.blnAbortRequested;
    const auto stopped = [&] { return m_refused || (!stopBefore && m_state.blnAbortRequested); };
    // blnGotData is shared by every caller, so a run of our own that printed something counts
    // as answered even if a nested call has cleared the flag meanwhile.
    const auto answered = [&] { return m_state.blnGotData || !run.output.isEmpty() || stopped(); };
    for (int attempt = 1;; ++attempt) {
        if (stopped())
            return run;
        if (m_StdIO.Ready()) {
            showCommand(arguments);
            run.output = m_StdIO.ExecuteProgram(ToolPath(), arguments);
            run.end = m_StdIO.LastRunEnd();
            if (run.end.kind == RunEnd::Kind::FailedToStart && startFailure == StartFailure::Shown)
                m_dialogs.message(StartFailedText(run.end), MessageIcon::Exclamation);
            // A stopped command stays stopped, whether or not it said anything; a failed one
            // has answered.
            if (m_StdIO.LastRunInterrupted() || !run.end.succeeded())
                return run;
        }
        if (attempt == Attempts) {
            // The last run's output is the answer when there is one; only a tool that stayed
            // silent every time is an error.
            if (answered())
                return run;
            m_dialogs.message(UnknownErrorText(), MessageIcon::Exclamation);
            run.output = QString(QChar(0));
            return run;
        }
        if (WaitUntil(answered, RetryWaitMs))
            return run;
    }
}

ToolRun ToolDispatch::HDL_Execute(const QString& arguments) {
    if (m_refused)
        return {};
    if (!m_StdIO.Ready()) {
        m_dialogs.message(UnexpectedErrorText(), MessageIcon::Critical);
        return {};
    }
    showCommand(arguments);
    ToolRun run;
    run.output = m_StdIO.ExecuteProgram(ToolPath(), arguments);
    run.end = m_StdIO.LastRunEnd();
    return run;
}

void ToolDispatch::showCommand(const QString& arguments) {
    m_view.showCommand(arguments);
    emit commandStarting(arguments);
}

void ToolDispatch::StdIO_GotData(const QString& strData) {
    m_view.showChunk(strData);
    if (m_updateElapsedLabels)
        m_updateElapsedLabels();
    for (const QString& piece : m_feed.take(strData))
        interpret(piece);
    m_state.blnGotData = true;
}

void ToolDispatch::StdIO_Complete() {
    if (const QString rest = m_feed.flush(); !rest.isEmpty())
        interpret(rest);
}

void ToolDispatch::interpret(const QString& piece) {
    // Decided for each line, as what the lines before it have read may have changed the mode.
    if (m_parseOutput && ReadsLinesAsTheyArrive(m_state))
        m_parseOutput(piece);
}
