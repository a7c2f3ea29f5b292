/*
 * Predicts which planned installs would be refused for a partition name already taken or for lack
 * of space, and words the findings for the user. PlannedInstallOf reduces a queued job or an
 * install request to the few facts that matter, and DiskTableOf gathers a disk's partition names,
 * games and free space. CheckInstalls then walks the installs in the order they would run, so each
 * accepted one uses up a name and space that later ones no longer find. A fact that is not known
 * switches off the check that needs it instead of causing a refusal. The last functions look for
 * an installed game in a listing and build the message texts.
 */
#include "jobs/QueueCheck.h"

#include "interpret/PartitionListing.h"
#include "interpret/TextRules.h"
#include "jobs/JobQueue.h"
#include "operations/InstallRequest.h"
#include "operations/PartitionName.h"
#include "tool/ToolLocation.h"

#include <QSet>

namespace {

// The numbers tried run from 2 to 99, so a search for a free name tests at most 98 candidates.
constexpr int MaxSuggestionNumber = 99;

QString Partition(const QString& startup, const QString& name) {
    return QString::fromStdString(
        PartitionName(startup.toUtf8().toStdString(), name.toUtf8().toStdString()));
}

// Job number 0 stands for an install that is not in the queue; its messages then carry no number.
QString JobText(int job) {
    return job > 0 ? QStringLiteral(" (job %1)").arg(job) : QString();
}

QString Quoted(const QString& text) {
    return u'"' + text + u'"';
}

// What to change so that the tool takes the game: the name within the bytes that reach the
// partition name (with a name that would be free), or the startup file when none does.
QString Suggestion(const PlannedInstall& install, const QSet<QString>& taken) {
    const QString startup = install.startup.value_or(QString());
    const std::size_t bytes = PartitionNameBytes(startup.toUtf8().toStdString());
    // When no byte of the name reaches the partition name, no new name can end the clash, so the
    // advice is about the startup file instead.
    if (bytes == 0) {
        if (startup.isEmpty())
            return QStringLiteral("Without a startup file the partition name holds nothing of "
                                  "the game's name: enter the game's startup file.");
        return QStringLiteral("The startup file %1 leaves no room for the game's name in the "
                              "partition name: correct the startup file.")
            .arg(Quoted(startup));
    }
    QString text = QStringLiteral("Change the name within its first %1 characters").arg(bytes);
    // The number goes in front because only the first bytes of the name count: a suffix on a long
    // name could be cut off and leave the same partition name. For "Demo" the candidates are "2
    // Demo", "3 Demo" and so on, and the first whose partition is not taken is offered. If all are
    // taken, the advice ends without an example.
    for (int n = 2; n <= MaxSuggestionNumber; ++n) {
        const QString other = QString::number(n) + u' ' + install.name;
        if (!taken.contains(Partition(startup, other)))
            return text + QStringLiteral(", for example %1.").arg(Quoted(other));
    }
    return text + u'.';
}

// What is known of one device while the installs are walked. Every key of holder and queuedHolder
// is also in taken, and a refused install changes none of the fields.
struct DiskState {
    QSet<QString> taken;              // on the disk, or taken by an accepted install
    QHash<QString, QString> holder;   // partition -> the game on the disk that has it
    QHash<QString, int> queuedHolder; // partition -> index of the install that takes it
    double usedByQueue = 0;           // MB the accepted installs before take
};

} // namespace

// Reads the install from the command line, since that is what runs; the record's other fields may
// no longer agree with it. Gives nothing for another verb or fewer than four tokens.
std::optional<PlannedInstall> PlannedInstallOf(const JobRecord& job, int jobNumber,
                                               std::optional<qint64> neededMB) {
    const QStringList t = SplitCommandLine(job.JobCommand);
    if (t.size() < 4 || (t.at(0) != u"inject_cd" && t.at(0) != u"inject_dvd"))
        return std::nullopt;
    PlannedInstall install;
    install.job = jobNumber;
    install.device = t.at(1);
    install.name = t.at(2);
    // A startup file in the command wins over the one in the job's record. With neither, startup
    // stays unset, which is not the same as empty: CheckInstalls then skips the partition name
    // check.
    if (t.size() > 4)
        install.startup = t.at(4);
    else if (!job.Startup.isEmpty())
        install.startup = job.Startup; // the disc's own, as its information showed it
    install.neededMB = neededMB;
    return install;
}

std::optional<PlannedInstall> PlannedInstallOf(const InstallRequest& request) {
    JobRecord job;
    job.Startup = request.startup;
    // The request goes through the same command text and splitter as a queued job, so both are
    // judged by the same name and startup file.
    job.JobCommand = BuildInjectCommand(request);
    const std::optional<qint64> size = WholeGameSizeMB(request.gameSizeMB);
    return PlannedInstallOf(job, 0, size ? std::optional(RoundUpTo128(*size)) : std::nullopt);
}

qint64 NeededMBForBytes(qint64 bytes) {
    // As the disc information gives the size: KB, then MB with its fraction.
    const double mb = static_cast<double>(bytes / 1024) / 1024.0;
    return RoundUpTo128(WholeGameSizeMB(NumberText(mb)).value_or(0));
}

DiskTable DiskTableOf(const QList<GameRow>& games, const QString& freeSpaceMB) {
    DiskTable table;
    table.games = games;
    // A blank text leaves freeMB unset, which means "unknown" and turns the space check off;
    // reading it as 0 would refuse every install of known size.
    if (!freeSpaceMB.trimmed().isEmpty())
        table.freeMB = value(freeSpaceMB);
    // Only the game list is at hand here, so the partition names are worked out from it;
    // partitions that belong to no listed game are not known to this table.
    for (const GameRow& game : games)
        table.partitions << Partition(game.startup, game.name);
    return table;
}

DiskTable DiskTableOf(const PartitionListing& partitions, const TocListing& games) {
    DiskTable table;
    table.partitions = partitions.partitions;
    // The game listing counts the disk in the whole parts the tool allocates, as the Install
    // page's own check does; the partition listing's slice may hold a last part that is unusable.
    if (games.outcome == TocListing::Outcome::Listing) {
        table.games = games.games;
        if (!games.spaceLines.isEmpty())
            table.freeMB = games.spaceLines.first().totalMB - games.spaceLines.first().usedMB;
    }
    // Tests whether a figure was found, not whether it is zero: a full disk keeps its 0 and is not
    // given the partition listing's figure.
    if (!table.freeMB)
        table.freeMB = partitions.availableMB;
    return table;
}

// Returns one verdict per install, at the same index. The order of the installs decides the
// outcome: of two that want the same partition name, the later one is refused. A device without a
// table starts with nothing taken, so clashes among its own installs are still found.
QList<InstallVerdict> CheckInstalls(const QList<PlannedInstall>& installs,
                                    const QHash<QString, DiskTable>& tables) {
    QHash<QString, DiskState> disks;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        DiskState& disk = disks[it.key()];
        for (const QString& partition : it->partitions)
            disk.taken.insert(partition);
        for (const GameRow& game : it->games) {
            const QString partition = Partition(game.startup, game.name);
            // A game is named as holder only if its computed partition name is really on the disk,
            // and the first such game is kept when several give the same name.
            if (disk.taken.contains(partition) && !disk.holder.contains(partition))
                disk.holder.insert(partition, game.name);
        }
    }

    QList<InstallVerdict> verdicts;
    for (qsizetype i = 0; i < installs.size(); ++i) {
        const PlannedInstall& install = installs.at(i);
        // This reference holds only for the current pass: operator[] may add a device on a later
        // pass, and that can move the entries of a QHash.
        DiskState& disk = disks[install.device];
        const DiskTable table = tables.value(install.device);
        InstallVerdict verdict;
        const QString who = Quoted(install.name) + JobText(install.job);

        QString partition;
        if (install.startup) {
            partition = Partition(*install.startup, install.name);
            if (disk.taken.contains(partition)) {
                QString text = who + QStringLiteral(" cannot be installed on [") + install.device +
                               QStringLiteral("]: its partition name ") + partition;
                // The clash is blamed on an earlier install, on a listed game, or, when neither is
                // known to hold the name, just on the disk.
                if (const auto q = disk.queuedHolder.constFind(partition);
                    q != disk.queuedHolder.cend()) {
                    const PlannedInstall& first = installs.at(*q);
                    text += QStringLiteral(" is that of ") + Quoted(first.name) +
                            JobText(first.job) + QStringLiteral(", which is installed before it");
                } else if (const QString old = disk.holder.value(partition); !old.isEmpty()) {
                    text += QStringLiteral(" is that of ") + Quoted(old) +
                            QStringLiteral(", which is on the disk already");
                } else {
                    text += QStringLiteral(" is on the disk already");
                }
                text += QStringLiteral(", so the tool would refuse it. ") +
                        Suggestion(install, disk.taken);
                verdict.messages << text;
                verdict.result = QStringLiteral("Error (partition name already taken)");
            }
        }

        if (verdict.result.isEmpty() && install.neededMB && table.freeMB) {
            // With 1000 MB free and 640 MB taken by earlier installs, 360 MB are left: an install
            // of 512 MB is refused with 152 MB missing, while one of exactly 360 MB fits.
            const double left = *table.freeMB - disk.usedByQueue;
            if (static_cast<double>(*install.neededMB) > left) {
                verdict.messages << who + QStringLiteral(" will not fit on [") + install.device +
                                        QStringLiteral(
                                            "]: it needs %1MB, and of the %2MB available %3MB are "
                                            "left after the installs before it (%4MB missing).")
                                            .arg(*install.neededMB)
                                            .arg(NumberText(*table.freeMB),
                                                 NumberText(std::max(left, 0.0)),
                                                 NumberText(static_cast<double>(*install.neededMB) -
                                                            std::max(left, 0.0)));
                verdict.result = QStringLiteral("Error (not enough space on the disk)");
            }
        }

        // A refused install leaves before its name and size are recorded, so a later, smaller one
        // can still be accepted. Its verdict is appended all the same, to keep the indexes of both
        // lists in step.
        if (!verdict.result.isEmpty()) {
            verdict.kind = InstallVerdict::Kind::Refused;
            verdicts << verdict;
            continue;
        }
        if (!partition.isEmpty()) {
            disk.taken.insert(partition);
            disk.queuedHolder.insert(partition, static_cast<int>(i));
        }
        if (install.neededMB)
            disk.usedByQueue += static_cast<double>(*install.neededMB);

        // Same name, another startup: both install, but commands by name find the first.
        const auto otherStartup = [&](const QString& startup) {
            return install.startup && startup != *install.startup;
        };
        for (const GameRow& game : table.games)
            if (game.name == install.name.trimmed() && otherStartup(game.startup)) {
                verdict.messages << who + QStringLiteral(" is already on [") + install.device +
                                        QStringLiteral("] with the startup file ") + game.startup +
                                        QStringLiteral(": the two games will have the same name, "
                                                       "and a later delete, rename or copy by "
                                                       "that name acts on the first of them.");
                break;
            }
        // Stops at the first message, so a warning about a game on the disk rules out this one.
        // Earlier installs that were refused are passed over, as they will put no game on the
        // disk.
        for (qsizetype j = 0; j < i && verdict.messages.isEmpty(); ++j) {
            const PlannedInstall& before = installs.at(j);
            if (before.device == install.device && before.name == install.name && before.startup &&
                otherStartup(*before.startup) &&
                verdicts.at(j).kind != InstallVerdict::Kind::Refused)
                verdict.messages << who + QStringLiteral(" is installed on [") + install.device +
                                        QStringLiteral("] after ") + Quoted(before.name) +
                                        JobText(before.job) +
                                        QStringLiteral(" with the startup file ") +
                                        *before.startup +
                                        QStringLiteral(": the two games will have the same name, "
                                                       "and a later delete, rename or copy by "
                                                       "that name acts on the first of them.");
        }
        if (!verdict.messages.isEmpty())
            verdict.kind = InstallVerdict::Kind::Warned;
        verdicts << verdict;
    }
    return verdicts;
}

// The name must match, and the startup file and size only where they are known. The startup file
// is taken from the command alone, without the fallback to the record that PlannedInstallOf has.
bool InstalledGameListed(const QList<GameRow>& games, const JobRecord& job,
                         std::optional<qint64> imageBytes) {
    const QStringList t = SplitCommandLine(job.JobCommand);
    if (t.size() < 4)
        return false;
    const QString name = t.at(2).trimmed();
    const QString startup = t.size() > 4 ? t.at(4) : QString();
    QString sizeText;
    // The size is compared as text, so it must be written just as the list shows it: 1,610,612,736
    // bytes are 1,572,864 KB and become "1.50GB".
    if (imageBytes)
        sizeText = FormatNumber(static_cast<double>(*imageBytes / 1024) / 1048576, u"0.00") +
                   QStringLiteral("GB");
    for (const GameRow& game : games)
        if (game.name == name && (startup.isEmpty() || game.startup == startup) &&
            (sizeText.isEmpty() || game.sizeText == sizeText))
            return true;
    return false;
}

namespace {

// "<heading>\r\n\r\n<each item, a blank line between>\r\n\r\n<closing>".
QString ListMessage(const QString& heading, const QStringList& items, const QString& closing) {
    const QString gap = QStringLiteral("\r\n\r\n");
    return heading + gap + items.join(gap) + gap + closing;
}

} // namespace

// The heading counts the strings in the list, so the caller must pass one string for each refused
// install.
QString RefusedJobsQuestion(const QStringList& refusals) {
    return ListMessage(
        QStringLiteral("The tool would refuse %1 of the queued installs:").arg(refusals.size()),
        refusals,
        QStringLiteral("Run the other jobs? Those installs are left out of this run and marked "
                       "with the reason. Choose No to go back to the job queue."));
}

QString BatchWarningsQuestion(const QStringList& warnings) {
    return ListMessage(
        QStringLiteral("%1 of the checked games may be worth a second look:").arg(warnings.size()),
        warnings,
        QStringLiteral("Add them to the job queue all the same? Choose No to go back and change "
                       "or uncheck them."));
}

QString BatchRefusalsText(const QStringList& refusals) {
    return ListMessage(QStringLiteral("%1 of the checked games can no longer be installed, and "
                                      "nothing was added:")
                           .arg(refusals.size()),
                       refusals,
                       QStringLiteral("They are unchecked now; the others can be added again."));
}
