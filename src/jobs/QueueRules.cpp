/*
 * Holds the rules that turn a job's command line, or the way its run ended, into what the queue
 * shows and does. Commands are split into tokens, and the verb decides which of them is a device,
 * a source or an output file. Result texts are built and recognised by their beginnings, so a note
 * added at the end leaves a failed result recognisable. The functions keep no state between calls
 * and change neither the queue nor a file.
 */
#include "jobs/QueueRules.h"

#include "devices/DeviceNames.h"
#include "devices/IcmpEcho.h"
#include "interpret/ToolFailure.h"
#include "jobs/JobQueue.h"
#include "tool/ToolLocation.h"

namespace QueueCommand {

// Splits at single spaces and keeps quoted text as one token without its quotes. The list has at
// least one entry, an empty one for an empty line, so callers may read the first token without a
// test.
QStringList SplitCommandLine(const QString& line) {
    QStringList tokens{QString()};
    // While the first token is empty it is overwritten, so leading spaces add nothing. Later empty
    // tokens are kept: two spaces between "dump" and "x" give "dump", an empty token and "x".
    const auto store = [&tokens](const QString& token) {
        if (tokens.first().isEmpty())
            tokens.first() = token;
        else
            tokens << token;
    };
    bool inside = false;
    QString token;
    const qsizetype length = line.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = line.at(i);
        const bool last = i == length - 1;
        if (c == u'"' && !inside) {
            inside = true;
            token.clear();
        } else if (c == u'"' && inside) {
            store(token);
            token.clear();
            inside = false;
            // Without this skip, the space after a quoted name would end an empty token and move
            // every argument behind it by one position.
            ++i; // the separator after the closing quote
        } else if ((c == u' ' && !inside) || last) {
            // No separator follows the last character, so it is added and stored here. A closing
            // quote at the end of the line is handled by the branch above.
            if (last)
                token += c;
            store(token);
            token.clear();
        } else {
            token += c;
        }
    }
    return tokens;
}

} // namespace QueueCommand

// Accepts both kinds of separator, whichever comes last: "C:\games/a.iso" gives "a.iso". A path
// that ends in a separator gives an empty name.
QString FileNameOf(const QString& path) {
    const qsizetype cut = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

QString JobDescription(const QString& commandLine) {
    const QStringList t = QueueCommand::SplitCommandLine(commandLine);
    // The texts below read up to the third token, so a shorter command is shown as it stands, as
    // is one with an unknown verb.
    if (t.size() < 3)
        return commandLine;
    const QString& verb = t.at(0);
    if (verb == u"inject_dvd" || verb == u"inject_cd")
        return QStringLiteral("Installing [") + t.at(2) + QStringLiteral("] onto Device [") +
               t.at(1) + u']';
    if (verb == u"dump")
        return QStringLiteral("Creating ISO File [") + FileNameOf(t.at(2)) + u']';
    if (verb == u"extract")
        return QStringLiteral("Backing-up Game [") + t.at(2) + QStringLiteral("] to PC");
    if (verb == u"delete")
        return QStringLiteral("Deleting Game [") + t.at(2) + QStringLiteral("] from Device [") +
               t.at(1) + u']';
    return commandLine;
}

// Looks at the start of the text without splitting it. "inject_" covers both install verbs, while
// the space after "extract" and "dump" demands the whole word.
bool IsProgressJob(const QString& jobCommand) {
    return jobCommand.startsWith(u"inject_") || jobCommand.startsWith(u"extract ") ||
           jobCommand.startsWith(u"dump ");
}

bool IsDeleteJob(const QString& jobCommand) {
    return jobCommand.startsWith(u"delete");
}

// For the listed verbs the first argument is the device. "extract" and "dump" are absent because
// they write to a file, and the empty result for them means that no device is written.
QString WrittenDevice(const QString& jobCommand) {
    static const QStringList writers = {
        QStringLiteral("inject_cd"), QStringLiteral("inject_dvd"), QStringLiteral("delete"),
        QStringLiteral("modify"),    QStringLiteral("initialize"), QStringLiteral("restore_toc")};
    const QStringList tokens = SplitCommandLine(jobCommand);
    if (tokens.size() < 2 || !writers.contains(tokens.at(0)))
        return {};
    return tokens.at(1);
}

namespace {

// An address as the classic dotted parser reads it, alone or after an "@" of a source.
bool NamesConsole(const QString& argument) {
    if (ParseConsoleAddress(argument))
        return true;
    const qsizetype first = argument.indexOf(u'@');
    const qsizetype last = argument.lastIndexOf(u'@');
    // A source's own name may hold an "@", so the text is tried after the first one and after the
    // last one. For "a@b@host" these are "b@host" and "host".
    return first >= 0 && (ParseConsoleAddress(argument.mid(first + 1)) ||
                          ParseConsoleAddress(argument.mid(last + 1)));
}

} // namespace

bool TalksToConsole(const QStringList& arguments) {
    if (arguments.isEmpty())
        return false;
    const QString& verb = arguments.first();
    // Where each verb takes a device or a source; a game's name or a file is never one. An
    // unknown verb is read whole, to be safe.
    QList<int> positions;
    if (verb == u"inject_cd" || verb == u"inject_dvd")
        positions = {1, 3};
    else if (verb == u"compare_iin")
        positions = {1, 2};
    else if (verb == u"extract" || verb == u"dump" || verb == u"delete" || verb == u"modify" ||
             verb == u"hdl_toc" || verb == u"poweroff")
        positions = {1};
    else
        for (int i = 1; i < arguments.size(); ++i)
            positions << i;
    // A command cut short may lack some of these positions, so each is tested against the length
    // before it is read.
    for (const int i : positions)
        if (i < arguments.size() && NamesConsole(arguments.at(i)))
            return true;
    return false;
}

QString QueuedJobDeviceName(bool lanMode, const QString& address, const QString& diskEntry) {
    return DeviceReference(lanMode, address, diskEntry);
}

namespace {

// Where the file stands among the arguments of the verbs that write one.
qsizetype OutputArgument(const QStringList& arguments) {
    if (arguments.size() == 4 && arguments.first() == u"extract")
        return 3;
    if (arguments.size() == 3 && arguments.first() == u"dump")
        return 2;
    return -1;
}

} // namespace

QString JobOutputFile(const QString& jobCommand) {
    const QStringList arguments = SplitCommandLine(jobCommand);
    const qsizetype at = OutputArgument(arguments);
    return at < 0 ? QString() : arguments.at(at);
}

// Commands without an output file come back untouched. Otherwise only that argument changes: "dump
// hdd1: a.iso" with the file "b.iso" becomes "dump hdd1: b.iso". JoinCommandLine puts the line
// together again, since the split removed the quotes.
QString CommandWritingTo(const QString& jobCommand, const QString& file) {
    QStringList arguments = SplitCommandLine(jobCommand);
    const qsizetype at = OutputArgument(arguments);
    if (at < 0 || arguments.at(at).isEmpty())
        return jobCommand;
    arguments[at] = file;
    return JoinCommandLine(arguments);
}

// Rows count from 1. Every row is considered whatever its result, so finished jobs count until
// they leave the queue. A delete job has its device in Source, the others are matched by
// Destination.
bool DeviceHasQueuedJob(const JobQueue& queue, const QString& deviceName) {
    for (int row = 1; row <= queue.jobCount(); ++row) {
        const JobRecord job = queue.job(row);
        if (job.Destination == deviceName || (job.Task == u"Delete" && job.Source == deviceName))
            return true;
    }
    return false;
}

bool SoundChosen(const QString& sound) {
    return !sound.isEmpty() && sound != QLatin1String("[none selected]");
}

// The last job leaves its moment to tasksSound when one is chosen. In a run of three, jobs 1 and 2
// play taskSound, and job 3 does so only without a chosen tasksSound.
bool PlaysTaskSound(const QString& taskSound, const QString& tasksSound, int jobNumber,
                    int jobCount) {
    if (!SoundChosen(taskSound))
        return false;
    return jobNumber < jobCount || !SoundChosen(tasksSound);
}

QString CurrentJobText(int jobNumber, int jobCount) {
    return QStringLiteral("Currently on Job ") + QString::number(jobNumber) +
           QStringLiteral(" of ") + QString::number(jobCount);
}

QString QueueFullMessage(int jobCount) {
    return QStringLiteral("There is no room for more jobs: the job queue holds %1, and one run "
                          "can number no more than %2. Remove jobs before adding others.")
        .arg(jobCount)
        .arg(JobQueue::MaxJobs);
}

// The note goes inside an existing parenthesis: "Error (x)" becomes "Error (x; partial file
// removed)", while "Aborted" gets a parenthesis of its own. The beginning stays unchanged, which
// IsFailedResult depends on.
QString PartialFileRemovedResult(const QString& result) {
    if (result.endsWith(u')'))
        return result.chopped(1) + QStringLiteral("; partial file removed)");
    return result + QStringLiteral(" (partial file removed)");
}

QString OutputFileNotReplacedResult() {
    return JobErrorPrefix + QStringLiteral("Existing file could not be replaced)");
}

// Joined with plus signs instead of place markers, so a "%1" in a path or reason is shown as it
// is.
QString OutputFileNotReplacedMessage(const QString& path, const QString& reason) {
    return QStringLiteral("The existing file ") + path +
           QStringLiteral(" could not be replaced (") + reason +
           QStringLiteral("). The job was not run.");
}

QString FinishedFileNotMovedMessage(const QString& written, const QString& path,
                                    const QString& reason) {
    return QStringLiteral("The finished file could not take the place of ") + path +
           QStringLiteral(" (") + reason + QStringLiteral("). It has been kept as ") + written +
           u'.';
}

QString PartialFileNotRemovedMessage(const QString& path, const QString& reason) {
    return QStringLiteral("The incomplete file ") + path +
           QStringLiteral(" could not be removed (") + reason + QStringLiteral(").");
}

bool IsFailedResult(const QString& result) {
    return result.startsWith(JobAborted) || result.startsWith(JobErrorPrefix) ||
           result.startsWith(QLatin1String("SPTI Error ("));
}

// The order matters: a delete that ended without a failure is complete even if a stop was
// requested, and a failure after a stop reads as aborted instead of as an error of the tool.
QString DeleteJobResult(const ToolRun& run, bool stopRequested) {
    const QString failure = ToolFailureText(run);
    if (failure.isEmpty())
        return JobComplete;
    if (stopRequested || run.end.interrupted())
        return JobAborted;
    return JobErrorPrefix + failure + u')';
}

// A failure already shown is kept, since it may say more than the way the process ended. Any other
// text is replaced when the run did not succeed, so a job cannot keep a good result after a bad
// end.
QString EndedJobResult(const QString& shown, const RunEnd& end) {
    if (end.succeeded() || IsFailedResult(shown))
        return shown;
    if (end.interrupted())
        return JobAborted;
    return JobErrorPrefix + RunEndText(end) + u')';
}
