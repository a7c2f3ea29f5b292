/*
 * Turns backups of a disk's table of contents into names, lists and texts, and interprets the
 * tool's check of a disk. An identity taken from the tool's answer becomes a folder name, and a
 * UTC time becomes the stem shared by a .bak file and its .txt listing. ListTocBackups reads those
 * stems back to order a folder's backups newest first, the order TocBackupsToRemove expects.
 * Nothing here writes or deletes files.
 */
#include "devices/TocBackups.h"

#include "interpret/TocListing.h"
#include "interpret/ToolFailure.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cctype>

namespace {

// The quotes make T and Z literal text. Each field has a fixed width, largest unit first, so
// sorting the names also sorts the times.
const char StemFormat[] = "yyyyMMdd'T'HHmmss.zzz'Z'";

} // namespace

QString TocBackupRoot(const QString& xdgStateHome, const QString& home) {
    // A relative XDG_STATE_HOME is not valid and is ignored.
    const QString stateHome =
        QDir::isAbsolutePath(xdgStateHome) ? xdgStateHome : home + QStringLiteral("/.local/state");
    return QDir::cleanPath(stateHome) + QStringLiteral("/kestova/toc");
}

QString TocBackupRoot() {
    return TocBackupRoot(qEnvironmentVariable("XDG_STATE_HOME"), QDir::homePath());
}

// Takes what follows the first tab of the first line, so "hdd1:", a tab and "ABC 12" give "ABC
// 12"; without a tab the result is empty.
QString IdentityFromAnswer(const QString& answer) {
    const QString first = answer.section(u'\n', 0, 0);
    const qsizetype tab = first.indexOf(u'\t');
    if (tab < 0)
        return {};
    return first.mid(tab + 1).trimmed();
}

// Percent-encodes each UTF-8 byte that is not an ASCII letter, a digit or one of - _ . +, so "A/B
// 1" becomes "A%2FB%201". A percent sign itself becomes %25, which keeps different identities from
// sharing a name. An empty identity gives an empty name.
QString IdentityFolderName(const QString& identity) {
    const QByteArray bytes = identity.toUtf8();
    // A name of dots alone could mean the current or parent folder, so its dots are encoded too:
    // ".." becomes "%2E%2E".
    const bool onlyDots = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '.'; });
    QString name;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        const bool kept = !onlyDots && ((u < 0x80 && std::isalnum(u) != 0) || c == '-' ||
                                        c == '_' || c == '.' || c == '+');
        if (kept)
            name += QLatin1Char(c);
        else
            name += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return name;
}

QString TocBackupStem(const QDateTime& when) {
    return when.toUTC().toString(QLatin1String(StemFormat));
}

QDateTime TocBackupTime(const QString& stem) {
    QDateTime time = QDateTime::fromString(stem, QLatin1String(StemFormat));
    if (!time.isValid())
        return {};
    // The parser treats the Z as plain text and returns a local time; this keeps the clock reading
    // and relabels it as UTC.
    time.setTimeZone(QTimeZone::utc());
    return time;
}

QList<TocBackup> ListTocBackups(const QString& folder) {
    QList<TocBackup> backups;
    const QDir dir(folder);
    for (const QString& file :
         dir.entryList({QStringLiteral("*.bak")}, QDir::Files | QDir::Hidden, QDir::Name)) {
        TocBackup backup;
        backup.time = TocBackupTime(file.chopped(4));
        if (!backup.time.isValid())
            continue;
        backup.path = dir.filePath(file);
        backup.textPath = dir.filePath(file.chopped(4) + QStringLiteral(".txt"));
        QFile text(backup.textPath);
        // The listing is optional: when it is missing or does not parse, the backup still appears,
        // just without names or a count from it. At most 1 MiB is read.
        if (text.open(QIODevice::ReadOnly)) {
            const TocListing listing = ParseTocListing(QString::fromUtf8(text.read(1 << 20)));
            if (listing.outcome == TocListing::Outcome::Listing) {
                backup.games = int(listing.games.size());
                for (const GameRow& game : listing.games)
                    backup.names << game.name;
            }
        }
        backups << backup;
    }
    std::sort(backups.begin(), backups.end(),
              [](const TocBackup& a, const TocBackup& b) { return a.time > b.time; });
    return backups;
}

// With five backups and keep 3, mid gives the fourth and fifth newest, and the reversal puts the
// oldest first. A negative keep counts as 0 and selects the whole list; a keep at or above the
// list's size selects none.
QList<TocBackup> TocBackupsToRemove(const QList<TocBackup>& newestFirst, int keep) {
    QList<TocBackup> old = newestFirst.mid(std::max(keep, 0));
    std::reverse(old.begin(), old.end());
    return old;
}

// Problem lines start with eight hex digits, a colon and a space. Any other non-blank line makes
// the whole answer a failure, even beside problem lines, and outcome then keeps its initial value.
// Output of blank lines alone counts as Sound, while empty output is a failure.
DiagReport ReadDiagOutput(const ToolRun& run) {
    DiagReport report;
    if (!run.end.succeeded()) {
        report.failure = ToolFailureText(run);
        return report;
    }
    const QString& output = run.output;
    if (output.isEmpty()) {
        report.failure = QStringLiteral("the tool gave no answer");
        return report;
    }
    static const QRegularExpression problem(QStringLiteral("^[0-9A-Fa-f]{8}: "));
    QStringList other;
    for (QString line : output.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        (problem.match(line).hasMatch() ? report.lines : other) << line;
    }
    if (!other.isEmpty()) {
        report.failure = other.join(QStringLiteral("\r\n")).trimmed();
        return report;
    }
    report.outcome =
        report.lines.isEmpty() ? DiagReport::Outcome::Sound : DiagReport::Outcome::Problems;
    return report;
}

QString BackupFailedQuestion(const QString& device, const QString& reason) {
    return QStringLiteral("The table of contents of ") + device +
           QStringLiteral(" could not be backed up before the change (") + reason +
           QStringLiteral(").\r\n\r\nGo on without a backup?");
}

QString DiagProblemsMessage(const QString& device, const QStringList& lines) {
    return QStringLiteral("The check of ") + device +
           QStringLiteral(" found problems in its table of contents:\r\n\r\n") +
           lines.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\nAn earlier table can be restored with \"Earlier tables…\".");
}

QString DiagSoundMessage(const QString& device) {
    return QStringLiteral("The check of ") + device + QStringLiteral(" found no problems.");
}

QString DiagFailedMessage(const QString& device, const QString& failure) {
    return QStringLiteral("The check of ") + device + QStringLiteral(" could not be made: ") +
           failure;
}

QString DiagProblemsStatusLine(const QString& device) {
    return QStringLiteral("The check of ") + device +
           QStringLiteral(" after the run found problems in its table of contents.");
}

QString BackupTimeText(const QDateTime& when) {
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString LastBackupText(const std::optional<QDateTime>& when) {
    return QStringLiteral("Last backup: ") +
           (when ? BackupTimeText(*when) : QStringLiteral("none"));
}

// A negative count means unknown, so a table without games shows "0" and not "?".
QString GameCountText(int games) {
    return games < 0 ? QStringLiteral("?") : QString::number(games);
}

QString EarlierTablesCaption(const QString& device) {
    return QStringLiteral("Tables of contents kept for ") + device +
           QStringLiteral(", newest first:");
}

QString NoEarlierTablesText(const QString& device) {
    return QStringLiteral("No table of contents has been kept for ") + device +
           QStringLiteral(" yet.");
}

QString EarlierTablesUnknownText(const QString& device, const QString& reason) {
    return QStringLiteral("The kept tables of ") + device + QStringLiteral(" cannot be found: ") +
           reason;
}

QString EarlierTablesOtherDeviceMessage(const QString& shown, const QString& selected) {
    return QStringLiteral("The tables shown are those of ") + shown + QStringLiteral(", but ") +
           selected + QStringLiteral(" is selected now. Open \"Earlier tables…\" again.");
}
