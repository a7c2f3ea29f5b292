#pragma once

#include "jobs/JobQueue.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The job queue as a plain text file (queue.cfg beside config.cfg), so a queue survives a crash,
// a power cut or a closed window. The text is UTF-8, one "key=value" line per field and a line
// "[job]" before each job, under a first line that names the format:
//
//     Kestova job queue 1
//     [job]
//     Result=Pending
//     Task=Install
//     ...
//     JobCommand=inject_dvd hdd1: "Alpha Quest" /games/alpha.iso SLUS_201.23
//
// In a value a backslash is written "\\", and line breaks, tabs and the other control
// characters as "\n", "\r", "\t" and "\xHH", so every value stays on its line; half of a
// surrogate pair (text decoded from broken input can hold one) is written "\uHHHH", so every
// text reads back exactly as it was. A file that is not UTF-8 throughout is refused.

inline constexpr const char* QueueFileName = "queue.cfg";

QByteArray QueueFileText(const QList<JobRecord>& jobs);

struct QueueFileReading {
    bool ok = false;
    QList<JobRecord> jobs;
    QString problem; // why the text is not a queue file, when !ok
};
QueueFileReading ParseQueueFile(const QByteArray& text);

// The queue as it stands after the program ended: a job that was running may be half written,
// so it reads "Aborted", as does a job that reported its work done but still names its
// unfinished file (its output never reached its place); every other row keeps its result.
QList<JobRecord> JobsAfterRestart(QList<JobRecord> jobs);

// The largest queue file read back. A full queue (JobQueue::MaxJobs jobs) with long paths stays
// well below it; a file that would grow beyond it is not written, so every file the program
// writes reads back.
inline constexpr qint64 MaxQueueFileBytes = 256 * 1024 * 1024;

// The name a queue file (or part of one) is kept under when it cannot be put back: "queue.cfg"
// gives "queue.cfg.damaged", or "queue.cfg.damaged-2", "-3", ... when that name is taken; other
// kinds than "damaged" likewise.
QString SetAsideName(const QString& path, const QString& kind = QStringLiteral("damaged"));
