#pragma once

#include "tool/RunEnd.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The tables of contents Kestova saves by itself before it writes a disk: one folder per disk,
// named after the disk's identity (what the tool's "identify" reports, so a disk keeps its
// backups whatever name it has today), holding "<UTC time>.bak" as the tool's backup_toc wrote
// it and "<UTC time>.txt", the game list as the tool's hdl_toc printed it at that moment.

// How many backups each disk keeps; older ones are removed, oldest first.
constexpr int TocBackupsKept = 20;

// The folder under which every disk's backups lie: $XDG_STATE_HOME/kestova/toc, or
// $HOME/.local/state/kestova/toc when that is unset or not absolute.
QString TocBackupRoot(const QString& xdgStateHome, const QString& home);
QString TocBackupRoot();

// The identity in the tool's answer to "identify DEVICE" (one line "DEVICE<TAB>IDENTITY"):
// the text after the first tab of the first line, blanks around it removed. Empty when the
// answer has no such line (the tool's account of a failure, or nothing).
QString IdentityFromAnswer(const QString& answer);

// An identity made safe as one folder name: letters, digits and "-_.+" stand as they are,
// every other byte of its UTF-8 form becomes %XX (so "/" never splits it and two identities
// never share a folder); a name made only of dots is encoded whole.
QString IdentityFolderName(const QString& identity);

// The name of a backup taken at this moment (to the millisecond, UTC), without extension:
// "20261219T003512.345Z". Such names sort as their times do.
QString TocBackupStem(const QDateTime& when);
// The time a backup's stem names; invalid for any other file name.
QDateTime TocBackupTime(const QString& stem);

struct TocBackup {
    QString path;      // the .bak file
    QString textPath;  // the .txt beside it (may be missing)
    QDateTime time;    // UTC
    int games = -1;    // games in the text beside; -1 when it is missing or does not read
    QStringList names; // their names, in listing order
};

// The backups in a disk's folder, newest first. Files of other names are left out.
QList<TocBackup> ListTocBackups(const QString& folder);

// The backups beyond the newest `keep`, oldest first: the ones to remove.
QList<TocBackup> TocBackupsToRemove(const QList<TocBackup>& newestFirst, int keep = TocBackupsKept);

// What the tool's "diag" found.
struct DiagReport {
    enum class Outcome {
        Sound,    // one empty line: nothing found
        Problems, // one line per problem (in lines)
        Failed,   // the tool could not check the disk (failure holds its words), or said nothing
    };
    Outcome outcome = Outcome::Failed;
    QStringList lines;
    QString failure;
};
// A run that did not end with status 0 has failed, whatever it printed.
DiagReport ReadDiagOutput(const ToolRun& run);

// Texts of the safety net.
QString BackupFailedQuestion(const QString& device, const QString& reason);
QString DiagProblemsMessage(const QString& device, const QStringList& lines);
QString DiagSoundMessage(const QString& device);
QString DiagFailedMessage(const QString& device, const QString& failure);
QString DiagProblemsStatusLine(const QString& device);
QString LastBackupText(const std::optional<QDateTime>& when);
// The window of the kept tables.
QString BackupTimeText(const QDateTime& when); // local time, "2026-12-19 01:35:12"
QString GameCountText(int games);              // "3", "?" when the list beside is missing
QString EarlierTablesCaption(const QString& device);
QString NoEarlierTablesText(const QString& device);
QString EarlierTablesUnknownText(const QString& device, const QString& reason);
QString EarlierTablesOtherDeviceMessage(const QString& shown, const QString& selected);
