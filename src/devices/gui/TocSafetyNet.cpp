/*
 * Keeps copies of disk tables in one folder for each disk identity, and asks the user when a copy
 * cannot be made. Making and listing backups both begin with the tool's identify command, since
 * its answer names the folder. backUp() reports through a text, where empty means success, and
 * BackUpBeforeWrite() turns that text into a yes or no for the caller. The commands share one
 * runner and go through run(), one after the other.
 */
#include "devices/gui/TocSafetyNet.h"

#include "devices/DriveToolTexts.h"
#include "interpret/ToolFailure.h"
#include "platform/FileWrite.h"
#include "platform/gui/Dialogs.h"
#include "tool/ArgumentCheck.h"
#include "tool/ToolLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TocSafetyNet::TocSafetyNet(Dialogs& dialogs, QObject* parent)
    : QObject(parent), m_dialogs(dialogs) {}

ToolRun TocSafetyNet::run(const QString& arguments) {
    // The output is stored first because LastRunEnd() describes the runner's latest run and so has
    // to be read after it.
    const QString output = m_runner.ExecuteProgram(ToolPath(), arguments);
    return {output, m_runner.LastRunEnd()};
}

QString TocSafetyNet::backupFolder(const QString& device, QString* reason) {
    const ToolRun answer = run(QStringLiteral("identify ") + device);
    // The output of a failed run is not searched for an identity, so an error text cannot become a
    // folder name.
    const QString identity = answer.end.succeeded() ? IdentityFromAnswer(answer.output) : QString();
    if (identity.isEmpty()) {
        if (reason) {
            // A run can end well and still name no disk. The fallback words keep the reason from
            // being empty, which backUp() would pass on as success.
            const QString said = ToolFailureText(answer);
            *reason = said.isEmpty() ? QStringLiteral("the tool did not name the disk") : said;
        }
        return {};
    }
    return TocBackupRoot() + u'/' + IdentityFolderName(identity);
}

QList<TocBackup> TocSafetyNet::backups(const QString& device, QString* reason) {
    const QString folder = backupFolder(device, reason);
    return folder.isEmpty() ? QList<TocBackup>() : ListTocBackups(folder);
}

std::optional<QDateTime> TocSafetyNet::lastBackup(const QString& device) {
    const QList<TocBackup> kept = backups(device);
    // No backups and a disk without a name both end here; a caller that must tell them apart needs
    // backups() with a reason.
    if (kept.isEmpty())
        return std::nullopt;
    return kept.first().time;
}

QString TocSafetyNet::backUp(const QString& device) {
    QString reason;
    const QString folder = backupFolder(device, &reason);
    if (folder.isEmpty())
        return reason;
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder ") + folder + QStringLiteral(" could not be made");
    QDateTime when = QDateTime::currentDateTimeUtc();
    QString stem = folder + u'/' + TocBackupStem(when);
    // A stem already in use is moved on by a millisecond until it is free, so an earlier backup is
    // not overwritten.
    while (QFileInfo::exists(stem + QStringLiteral(".bak"))) {
        when = when.addMSecs(1);
        stem = folder + u'/' + TocBackupStem(when);
    }
    const QString file = stem + QStringLiteral(".bak");
    if (const QString problem = ArgumentProblem(ArgumentKind::FilePath, file); !problem.isEmpty())
        return problem;
    const QString failure = ToolFailureText(run(BackupTocArguments(device, file)));
    // A run without a failure text still counts as failed when the file is missing or empty, as
    // size() is 0 for both. The remains are removed so that they are not listed as a backup later.
    if (!failure.isEmpty() || QFileInfo(file).size() <= 0) {
        QFile::remove(file);
        return failure.isEmpty() ? QStringLiteral("the tool wrote no backup") : failure;
    }
    const QString listing = run(QStringLiteral("hdl_toc ") + device).output;
    // The backup stands without it; only the count of its games is not known then.
    WriteFileReplacing(stem + QStringLiteral(".txt"), listing.toUtf8());

    // Trimming waits until the new file is in place: a failed attempt returns earlier and costs no
    // old backup. The folder is listed again here, so the new backup counts too.
    for (const TocBackup& old : TocBackupsToRemove(ListTocBackups(folder))) {
        QFile::remove(old.path);
        QFile::remove(old.textPath);
    }
    emit backedUp(device);
    return {};
}

bool TocSafetyNet::BackUpBeforeWrite(const QString& device) {
    if (!m_enabled)
        return true;
    const QString reason = backUp(device);
    if (reason.isEmpty())
        return true;
    return m_dialogs.message(BackupFailedQuestion(device, reason), MessageIcon::Exclamation,
                             MessageButtons::YesNo) == MessageAnswer::Yes;
}

// Stops at the first device the user declines; the backups made for devices before it stay.
bool TocSafetyNet::BackUpBeforeWrite(const QStringList& devices) {
    QStringList done;
    for (const QString& device : devices) {
        if (device.isEmpty() || done.contains(device))
            continue;
        done << device;
        if (!BackUpBeforeWrite(device))
            return false;
    }
    return true;
}

DiagReport TocSafetyNet::CheckDisk(const QString& device) {
    // Sound can therefore also mean that nothing was run; isEnabled() tells the two apart.
    if (!m_enabled)
        return DiagReport{DiagReport::Outcome::Sound, {}, {}};
    return ReadDiagOutput(run(QStringLiteral("diag ") + device));
}
