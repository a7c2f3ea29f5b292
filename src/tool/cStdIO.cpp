#include "tool/cStdIO.h"

#include "platform/Waits.h"
#include "tool/OutputDecoder.h"
#include "tool/ToolLocation.h"

#include <QProcess>

#include <csignal>
#include <sys/types.h>

QString cStdIO::ErrorDescription(int number) {
    switch (number) {
    case NotReady:
        return QStringLiteral("Not ready to process another command.");
    case CommandLineEmpty:
        return QStringLiteral("Command Line empty.");
    case NotReadyToChangeSettings:
        return QStringLiteral("Not ready to change settings.");
    case CreatePipeFailed:
        return QStringLiteral("CreatePipe failed.");
    case SetNamedPipeHandleStateFailed:
        return QStringLiteral("SetNamedPipeHandleState failed.");
    case CreateProcessFailed:
        return QStringLiteral("CreateProcess failed.");
    }
    return QString();
}

namespace {

// The system's words for why a program could not start, without the process layer's account
// of the step that failed ("execve: Permission denied" reads "Permission denied").
QString StartFailureReason(const QString& errorString) {
    const qsizetype colon = errorString.lastIndexOf(QLatin1String(": "));
    const QString reason = colon < 0 ? errorString : errorString.mid(colon + 2);
    return reason.trimmed().isEmpty() ? errorString : reason.trimmed();
}

} // namespace

cStdIO::cStdIO(QObject* parent) : QObject(parent) {}

cStdIO::~cStdIO() = default;

void cStdIO::raise(int number) {
    emit Error(number, ErrorDescription(number));
}

void cStdIO::setCommandLine(const QString& commandLine) {
    if (!m_ready) {
        raise(NotReadyToChangeSettings);
        return;
    }
    m_commandLine = commandLine;
    m_program.clear();
    m_argumentText.clear();
}

qint64 cStdIO::RunningProcessId() const {
    return m_process ? m_process->processId() : 0;
}

QStringList cStdIO::RunningArguments() const {
    return m_process ? m_process->arguments() : QStringList();
}

bool cStdIO::signalGroup(int signalNumber) const {
    return m_group > 0 && ::kill(-m_group, signalNumber) == 0;
}

void cStdIO::setPaused(bool paused) {
    if (m_paused == paused)
        return;
    m_paused = paused;
    emit PausedChanged(paused);
}

bool cStdIO::Pause() {
    if (m_paused)
        return true;
    if (!signalGroup(SIGSTOP))
        return false;
    setPaused(true);
    return true;
}

bool cStdIO::Resume() {
    if (!m_paused)
        return m_group > 0;
    if (!signalGroup(SIGCONT))
        return false;
    setPaused(false);
    return true;
}

void cStdIO::Interrupt() {
    const qint64 pid = RunningProcessId();
    if (pid <= 0)
        return;
    m_interrupted = true;
    // A held program keeps the interrupt pending until it is continued.
    ::kill(static_cast<pid_t>(pid), SIGINT);
    Resume();
}

void cStdIO::Kill() {
    const qint64 pid = RunningProcessId();
    if (pid <= 0)
        return;
    m_interrupted = true;
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // What else the program started must not stay held.
    Resume();
}

QString cStdIO::ExecuteCommand(const QString& commandLine) {
    if (!m_ready) {
        raise(NotReady);
        return QString();
    }
    m_interrupted = false;
    ++m_runNumber;
    if (!commandLine.isEmpty()) {
        m_commandLine = commandLine;
        m_program.clear();
        m_argumentText.clear();
    }
    if (m_commandLine.isEmpty()) {
        m_lastEnd = RunEnd();
        raise(CommandLineEmpty);
        return QString();
    }
    if (!m_program.isEmpty())
        return run(m_program, SplitCommandLine(m_argumentText));
    QStringList arguments = SplitCommandLine(m_commandLine);
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    return run(program, arguments);
}

QString cStdIO::ExecuteProgram(const QString& program, const QString& arguments) {
    if (!m_ready) {
        raise(NotReady);
        return QString();
    }
    m_interrupted = false;
    ++m_runNumber;
    m_commandLine = QuoteArg(program) + u' ' + arguments;
    m_program = program;
    m_argumentText = arguments;
    return run(program, SplitCommandLine(arguments));
}

QString cStdIO::run(const QString& program, const QStringList& arguments) {
    m_ready = false;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    bool finished = false;
    bool failedToStart = false;
    connect(&process, &QProcess::finished, this, [&] { finished = true; });
    connect(&process, &QProcess::errorOccurred, this, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failedToStart = true;
    });

    m_lastEnd = RunEnd();
    if (program.isEmpty()) {
        failedToStart = true;
        m_lastEnd = RunEnd::failedToStart(QStringLiteral("no program named"));
    } else {
        // Read-write: the program's standard input is a pipe that stays open for the whole run,
        // as a console program expects; nothing is ever written to it.
        process.setProgram(program);
        process.setArguments(arguments);
        // A group of its own: Pause holds the program with everything it starts, and a
        // CTRL+C typed where Kestova was started reaches Kestova only, which then stops the
        // program in its own way.
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start(QIODevice::ReadWrite);
        // From here on a stop request reaches the program, also while it is still starting.
        m_process = &process;
        // A program that starts and ends within one batch of events is never seen running.
        WaitUntil([&] { return failedToStart || finished || process.state() == QProcess::Running; },
                  -1);
    }
    if (failedToStart) {
        if (m_lastEnd.kind == RunEnd::Kind::NotRun)
            m_lastEnd = RunEnd::failedToStart(StartFailureReason(process.errorString()));
        m_process = nullptr;
        m_ready = true;
        raise(CreateProcessFailed);
        return QString();
    }
    // The program leads its own group: the group's id is its process id.
    m_group = static_cast<pid_t>(process.processId());
    emit Started();

    m_output.clear();
    OutputDecoder decoder;

    // One chunk per read of what the program has written. Chunks are handed on as they come
    // in, from whichever event loop is running (a handler that waits for the tool's output in
    // a loop of its own must see them), but never into a GotData handler that is itself
    // waiting: what comes in meanwhile follows, in order, once that handler returns.
    bool delivering = false;
    auto deliverAvailable = [&] {
        if (delivering)
            return;
        delivering = true;
        while (process.bytesAvailable() > 0) {
            const QString chunk = decoder.decode(process.readAll());
            if (chunk.isEmpty()) // only the first bytes of a character so far
                continue;
            m_output += chunk;
            emit GotData(chunk);
        }
        delivering = false;
    };
    connect(&process, &QProcess::readyRead, this, deliverAvailable);

    // Sleeps until the program writes or ends. Output that came in while a GotData handler
    // waited is handed on here once the handler has returned.
    while (true) {
        WaitUntil([&] { return finished || (!delivering && process.bytesAvailable() > 0); }, -1);
        if (finished)
            break;
        deliverAvailable();
    }
    // Whatever the program wrote just before it ended was collected by the process layer when
    // it reported the end. A character left unfinished by the last byte is broken for good.
    deliverAvailable();
    if (const QString rest = decoder.flush(); !rest.isEmpty()) {
        m_output += rest;
        emit GotData(rest);
    }

    // A program that ended while held (ended from outside) may leave what it started held.
    if (m_paused) {
        signalGroup(SIGCONT);
        setPaused(false);
    }
    m_group = 0;
    // On this system the process layer reports the number of the signal that ended a program
    // in place of an exit status.
    m_lastEnd = process.exitStatus() == QProcess::NormalExit
                    ? RunEnd::exited(process.exitCode())
                    : RunEnd::signalled(process.exitCode());
    m_process = nullptr;
    m_ready = true;
    emit Complete();
    return m_output;
}
