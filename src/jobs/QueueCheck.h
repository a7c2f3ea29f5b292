#pragma once

#include "interpret/TocListing.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct InstallRequest;
struct PartitionListing;
struct JobRecord;

// The check of pending installs before they are queued and before a run starts: what the tool
// would refuse (a partition name that is on the disk or that an install before it takes, an
// install that does not fit) is found before anything runs, and what it would accept but later
// commands by name could not tell apart (a game name already on the disk with another startup
// file) is pointed out.

// One install as the check sees it: what its command line gives the tool.
struct PlannedInstall {
    int job = 0;    // its job number; 0 for one not queued yet
    QString device; // the target as the command names it
    QString name;   // the game name as the command gives it
    // The startup file the partition is named from: the command's startup argument (an empty
    // one included), else the startup the job shows; nothing when neither is known.
    std::optional<QString> startup;
    std::optional<qint64> neededMB; // the space it takes (rounded up to 128 MB), when known
};

// What the check knows of one disk: its partitions, its games and its free space.
struct DiskTable {
    QStringList partitions;
    QList<GameRow> games;
    std::optional<double> freeMB;
};

struct InstallVerdict {
    enum class Kind { Accepted, Warned, Refused };
    Kind kind = Kind::Accepted;
    QStringList messages; // what refuses it, then what is worth a warning
    QString result;       // a refused job's row result: "Error (...)"
};

// The install of a queued job: an "inject_cd"/"inject_dvd" command read with the tool runner's
// splitter; nothing for any other command. The size is the caller's (it is not on the line).
std::optional<PlannedInstall> PlannedInstallOf(const JobRecord& job, int jobNumber,
                                               std::optional<qint64> neededMB);

// The install that queuing this request plans (job number 0): its command line and startup
// file, and the game's size rounded up to 128 MB as the free-space check counts it.
std::optional<PlannedInstall> PlannedInstallOf(const InstallRequest& request);

// The space an install of an image of this many bytes takes, as the free-space check of one
// install counts it: the size in whole MB (halves to even), rounded up to 128 MB.
qint64 NeededMBForBytes(qint64 bytes);

// One verdict per install, in the order given (the order the tool would install them in).
// Installs to a disk without a table are checked only against each other. Partition names are
// formed from the texts as the tool receives them (UTF-8).
QList<InstallVerdict> CheckInstalls(const QList<PlannedInstall>& installs,
                                    const QHash<QString, DiskTable>& tables);

// The table of a disk from its game list (names and startup files) and its free space (as the
// space line left it; empty when none was read): the partitions are the ones the tool formed
// for those games.
DiskTable DiskTableOf(const QList<GameRow>& games, const QString& freeSpaceMB);

// The table of a disk as the tool lists it: every partition from its partition listing, the
// games and the free space from its game listing (the partition listing's space when that was
// not read).
DiskTable DiskTableOf(const PartitionListing& partitions, const TocListing& games);

// The result of an install that ended done but is not in the table read after it.
inline const QString NotOnDiskResult = QStringLiteral("Error (not on the disk after the install)");

// Whether the game an install job wrote is in the disk's game list read after it: a game of its
// name (as the list shows names, without blanks around them), of its startup file when the
// command gave one, and of the image's size when it is known (the list's text for it).
bool InstalledGameListed(const QList<GameRow>& games, const JobRecord& job,
                         std::optional<qint64> imageBytes);

// The question at Start when some installs would be refused.
QString RefusedJobsQuestion(const QStringList& refusals);

// The question before checked entries of a batch with warnings are queued.
QString BatchWarningsQuestion(const QStringList& warnings);

// What is said when checked entries of a batch are refused by the check made as they were about
// to be queued (the disk or the target changed since they were read).
QString BatchRefusalsText(const QStringList& refusals);
