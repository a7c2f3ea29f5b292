#pragma once

#include "tool/RunEnd.h"

#include <QString>
#include <QStringList>

class JobQueue;

// The text rules of the queue runner: how a job's command line is read to title it in the
// status window, which jobs report progress, which device a run touched, when the per-task
// sound plays, and the result texts the runner writes itself.

namespace QueueCommand {

// The runner's own reading of a job's command line, used only to title the job (the command
// is run through the argument splitter of the tool runner, ToolLocation.h). One pass with an
// inside-quotes flag: an opening quote starts an empty token; a closing quote ends the token
// and the character after it is skipped; outside quotes every blank ends a token, so
// consecutive blanks give empty tokens, and "" gives an empty token; the last character always
// belongs to the last token, even a blank.
QStringList SplitCommandLine(const QString& line);

} // namespace QueueCommand

// The part of a path after its last "/" or "\" (the whole text when it holds neither).
QString FileNameOf(const QString& path);

// The title of a job in the status window. A recognised verb needs three tokens (verb, device
// or drive, name or file); a command edited to fewer is shown unchanged, as an unknown verb is.
QString JobDescription(const QString& commandLine);

// A job whose progress the output interpreter follows: its command begins with "inject_",
// "extract " or "dump " (case-sensitive).
bool IsProgressJob(const QString& jobCommand);
// A job whose command begins with "delete".
bool IsDeleteJob(const QString& jobCommand);

// The device whose table of contents a job's command changes (the device after an install's,
// a copy's, a delete's or a rename's verb, or of a format or a table restore), read as the tool
// runner splits the command; empty for a job that only reads a disk.
QString WrittenDevice(const QString& jobCommand);

// Whether a tool command (its arguments, the verb first) works with a networked console: one
// of its device or source arguments is an address, or a game on one (name@address). Such a
// command must not be held: the console's side would stop waiting for it.
bool TalksToConsole(const QStringList& arguments);

// The name the adding parts store for the current device: the address as typed for a
// networked console, otherwise the device name of the chosen disk entry, up to its colon (the
// first five characters for hdd0: to hdd9:, and the whole name for the bridge's hdd10: on).
QString QueuedJobDeviceName(bool lanMode, const QString& address, const QString& diskEntry);

// The file on the computer that a job's command writes, as the tool reads its arguments: the
// last argument of "extract <device> <name> <file>" and of "dump <device> <file>". Empty for
// every other command, and for one with another number of arguments (the tool refuses those).
QString JobOutputFile(const QString& jobCommand);
// The same command with the file it writes (JobOutputFile) replaced by another; a command that
// names no file stays as it is.
QString CommandWritingTo(const QString& jobCommand, const QString& file);

// Whether some row, in any state, works on the device: its Destination is the device name, or
// it is a "Delete" task whose Source is.
bool DeviceHasQueuedJob(const JobQueue& queue, const QString& deviceName);

// Whether the per-task sound plays after a job: a sound is chosen, and either more rows follow
// or no all-tasks sound is chosen (which then plays instead).
bool PlaysTaskSound(const QString& taskSound, const QString& tasksSound, int jobNumber,
                    int jobCount);
// Whether a sound choice names a file to play ("[none selected]" and empty text do not).
bool SoundChosen(const QString& sound);

// The warning when no more jobs fit in the queue (JobQueue::MaxJobs), with the number it holds.
QString QueueFullMessage(int jobCount);

// "Currently on Job n of m".
QString CurrentJobText(int jobNumber, int jobCount);

// The result of a stopped or failed job once the partial file it wrote has been removed. The
// state word and the "Error (" prefix stay in front: "Aborted (partial file removed)",
// "Error (Insufficient disk space; partial file removed)".
QString PartialFileRemovedResult(const QString& result);
// The result of a job whose output could not take the place of the existing file.
QString OutputFileNotReplacedResult();
// The warnings that go with the files a job writes.
QString OutputFileNotReplacedMessage(const QString& path, const QString& reason);
QString FinishedFileNotMovedMessage(const QString& written, const QString& path,
                                    const QString& reason);
QString PartialFileNotRemovedMessage(const QString& path, const QString& reason);
// Whether a result means the job did not finish its work: "Aborted" or an error text, with or
// without the partial-file note.
bool IsFailedResult(const QString& result);
// The result of a queued delete: complete when the tool printed nothing and exited with status
// 0; otherwise "Aborted" when it was stopped (`stopRequested`, or the tool ended as an
// interrupted command does), else the error the tool printed or, when it printed nothing, how
// it ended (ToolFailureText).
QString DeleteJobResult(const ToolRun& run, bool stopRequested);

// The result of any other job once its tool has ended, from the result the output interpreter
// wrote while the tool ran (`shown`, "Active" when it wrote none) and how the tool ended. A
// tool that exited with status 0 leaves `shown` as it is; so does a failed one when `shown`
// already says that the job failed (the tool's own words). Otherwise a failed run is
// "Aborted" when it ended as an interrupted command does, else an error saying how it ended:
// a start failure with the system's reason, a signal, an exit status.
QString EndedJobResult(const QString& shown, const RunEnd& end);
