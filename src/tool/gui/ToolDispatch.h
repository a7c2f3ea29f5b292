#pragma once

#include "interpret/OutputFeed.h"
#include "tool/RunEnd.h"

#include <QObject>
#include <QString>
#include <functional>

struct AppState;
class ActivityView;
class Dialogs;
class cStdIO;

// Runs the outside tool's commands through the program's one runner and receives every chunk
// of its output. HDL_Command hands the output back and runs a command again when it printed
// nothing; HDL_Execute runs a command whose output the caller does not need. Both return when
// the tool has ended; window events go on being processed meanwhile.
class ToolDispatch : public QObject {
    Q_OBJECT
public:
    using ParseOutputHook = std::function<void(const QString& text)>;
    using UpdateElapsedLabelsHook = std::function<void()>;

    static constexpr int Attempts = 4;
    static constexpr int RetryWaitMs = 2000; // shortened by SetWaitScale in tests

    ToolDispatch(cStdIO& StdIO, AppState& state, Dialogs& dialogs, ActivityView& view,
                 QObject* parent = nullptr);

    // The interpreter and the status window join later; until then chunks are only shown.
    void setParseOutput(ParseOutputHook hook) { m_parseOutput = std::move(hook); }
    void setUpdateElapsedLabels(UpdateElapsedLabelsHook hook) {
        m_updateElapsedLabels = std::move(hook);
    }

    // Runs "tool arguments" and returns its whole output and how it ended. A run that printed
    // nothing and exited with status 0 is repeated after a 2-second wait, up to four runs;
    // after the fourth the unknown-error message is shown and the output is the single
    // character of code 0. A run that failed (it could not start, was ended by a signal or
    // exited with another status) is not repeated, nor one that was stopped (Stop, Exit), also
    // when the stop came during the wait: its output, perhaps empty, is the result. A tool
    // that could not start is reported with the system's reason, unless the caller shows the
    // failure where it belongs (a queued job's row, a batch entry), so that an unattended run
    // never waits on a message. While another command runs nothing is started,
    // and the call ends as soon as that command prints something, with an empty result of a
    // command that was not run.
    enum class StartFailure { Shown, ShownByCaller };
    ToolRun HDL_Command(const QString& arguments, StartFailure startFailure = StartFailure::Shown);

    // Runs "tool arguments" once, without retrying when it prints nothing; "Unexpected error."
    // when another command runs (nothing is run then). The output and the end are handed back
    // for callers that report a failure (see ToolFailureText).
    ToolRun HDL_Execute(const QString& arguments);

    // From now on no command starts: both calls return empty text at once, without a message
    // (the program is exiting). A retry wait under way ends too.
    void RefuseCommands() { m_refused = true; }
    bool refusesCommands() const { return m_refused; }

    // Whether the tool lies in the program's folder, and the message callers show when not.
    bool ToolPresent() const;
    void ShowToolMissing();

    // The runner's GotData handler. Every chunk is shown as it arrives; the interpreter reads
    // it line by line (an unfinished line waits for its end), except while a listing (device
    // query, table of contents, disc information) is read: the caller hands the listing's whole
    // output over once the command has ended, so the lines of a listing are never read apart.
    void StdIO_GotData(const QString& strData);

    // The runner's Complete handler: the last, unfinished line of the command is read now.
    void StdIO_Complete();

    static QString ToolMissingText();
    static QString UnknownErrorText();
    static QString UnexpectedErrorText();
    // "hdl_dump could not be started (Permission denied)."
    static QString StartFailedText(const RunEnd& end);

signals:
    // A command is about to be run with these arguments (the activity view shows them).
    void commandStarting(const QString& arguments);

private:
    void showCommand(const QString& arguments);
    void interpret(const QString& piece);

    cStdIO& m_StdIO;
    AppState& m_state;
    Dialogs& m_dialogs;
    ActivityView& m_view;
    ParseOutputHook m_parseOutput;
    UpdateElapsedLabelsHook m_updateElapsedLabels;
    bool m_refused = false;
    OutputFeed m_feed;
};
