#pragma once

#include "tool/RunEnd.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <sys/types.h>

class QProcess;

// Runs one console program at a time with its standard output and standard error merged into
// one pipe and its standard input a pipe left open, reports every read of its output as
// GotData and hands back the whole output once the program has ended. The program runs in a
// process group of its own, so that it can be held and continued with everything it starts.
//
// ExecuteCommand runs the command to its end inside a local event loop that sleeps until the
// program writes or ends, so windows stay responsive and waiting costs no CPU. Handlers of
// other events run nested inside it and may call the runner again; such calls are refused
// (Error 400 / 402) and the running command is not disturbed.
class cStdIO : public QObject {
    Q_OBJECT
public:
    // Error numbers raised through Error. 404 and 405 name set-up steps of the pipes; the
    // process layer creates its pipes as part of starting, so a pipe failure shows as 406.
    enum ErrorNumber {
        NotReady = 400,
        CommandLineEmpty = 401,
        NotReadyToChangeSettings = 402,
        CreatePipeFailed = 404,
        SetNamedPipeHandleStateFailed = 405,
        CreateProcessFailed = 406,
    };
    static QString ErrorDescription(int number);

    explicit cStdIO(QObject* parent = nullptr);
    ~cStdIO() override;

    // The command line last set or run. Setting it while a command runs is refused with 402.
    void setCommandLine(const QString& commandLine);
    QString CommandLine() const { return m_commandLine; }

    // True when no command runs.
    bool Ready() const { return m_ready; }

    // Runs the command line (or, when it is empty, the stored one) to its end and returns all
    // its output; empty text when refused or when the program cannot be started. The first
    // argument of the command line is the program.
    QString ExecuteCommand(const QString& commandLine = QString());

    // Runs the program at this path, taken as it is (whatever blanks or quotes the path holds),
    // with the arguments of the argument text. The stored command line becomes the text shown
    // to the user: the path through QuoteArg, one blank, the argument text.
    QString ExecuteProgram(const QString& program, const QString& arguments);

    // Asks the running program to stop as CTRL+C would (SIGINT). Its further output is still
    // read until it ends. Nothing happens when no command runs.
    void Interrupt();
    // Ends the running program at once (SIGKILL), for a program that does not stop when
    // interrupted. Nothing happens when no command runs.
    void Kill();
    // Interrupt and Kill continue a held program in the same step, so that it can end.

    // Holds the running program's whole process group (SIGSTOP) and continues it (SIGCONT).
    // Each returns whether the program is now held or running as asked; false when no command
    // runs or the signal could not be sent. A held program that ends (killed from outside) is
    // no longer held.
    bool Pause();
    bool Resume();
    bool Paused() const { return m_paused; }

    // The arguments of the running program (the program itself not included); empty when none
    // runs.
    QStringList RunningArguments() const;

    // Whether the command running now (or the last one, once it has ended) was interrupted or
    // ended by Interrupt or Kill. A command that was stopped must not be run again.
    bool LastRunInterrupted() const { return m_interrupted; }

    // How the last command ended: the system's reason when it could not start, the signal that
    // ended it, or its exit status. A command refused while another runs leaves it as it was.
    const RunEnd& LastRunEnd() const { return m_lastEnd; }

    // Counts the commands started so far; tells one run from the next.
    quint64 RunNumber() const { return m_runNumber; }

    // The process id of the running program, 0 when none runs.
    qint64 RunningProcessId() const;

signals:
    // One chunk of output: one read of what the program had written, decoded with the
    // locale's encoding (a character split across two reads arrives whole in the later one,
    // and no byte after a broken one is lost).
    void GotData(const QString& strData);
    // The program has started and runs; raised before its first GotData.
    void Started();
    // Pause or Resume took effect, or a held program was continued or has ended.
    void PausedChanged(bool paused);
    // The command has ended; raised after Ready is true again, before ExecuteCommand returns.
    void Complete();
    void Error(int Number, const QString& Description);

private:
    void raise(int number);
    bool signalGroup(int signalNumber) const;
    void setPaused(bool paused);
    QString run(const QString& program, const QStringList& arguments);

    QString m_commandLine;
    // Set when the stored command line was made by ExecuteProgram: the program as given and
    // the argument text, so that a later run of the stored line runs that same program.
    QString m_program;
    QString m_argumentText;
    QString m_output;
    bool m_ready = true;
    bool m_interrupted = false;
    RunEnd m_lastEnd;
    bool m_paused = false;
    pid_t m_group = 0; // the running program's process group, 0 when none runs
    quint64 m_runNumber = 0;
    QProcess* m_process = nullptr; // the running program, owned by ExecuteCommand's frame
};
