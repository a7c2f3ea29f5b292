#pragma once

#include <QString>

// How a run of the tool ended. The end is a witness of its own: a command that could not
// start, was ended by a signal or exited with a status other than 0 has failed, whatever it
// printed.
struct RunEnd {
    enum class Kind {
        NotRun,        // nothing was started (the runner was busy, or the program is exiting)
        FailedToStart, // the system refused to start it; `reason` says why
        Signalled,     // ended by a signal; `code` is its number
        Exited,        // ended by itself; `code` is its exit status
    };
    Kind kind = Kind::NotRun;
    int code = 0;
    QString reason;

    bool succeeded() const { return kind == Kind::Exited && code == 0; }
    // Ended as a stopped command ends: by SIGINT, or with the tool's status for "Interrupted."
    bool interrupted() const;

    static RunEnd exited(int status) { return {Kind::Exited, status, {}}; }
    static RunEnd signalled(int signal) { return {Kind::Signalled, signal, {}}; }
    static RunEnd failedToStart(const QString& reason) { return {Kind::FailedToStart, 0, reason}; }
};

// One run of the tool: everything it printed, and how it ended.
struct ToolRun {
    QString output;
    RunEnd end;
};

// The tool's exit status when it was interrupted (it prints "Interrupted.").
inline constexpr int ToolInterruptedStatus = 109;

// How a failed run ended, in words for the user: "hdl_dump could not be started (Permission
// denied)", "hdl_dump was ended by signal 9 (Killed)", "hdl_dump ended with exit status 103",
// "hdl_dump was not run". Empty for a run that succeeded.
QString RunEndText(const RunEnd& end);
