#pragma once

#include "devices/TocBackups.h"
#include "tool/cStdIO.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class Dialogs;

// The safety net under every change of a disk's table of contents: before a run or an action
// writes a disk, the disk's table is saved (backup_toc) into the disk's own backup folder
// together with its game list as the tool printed it, and the folder is trimmed to the newest
// backups. When the backup cannot be made the user decides whether the change goes on without
// one. After a run the disks it wrote are checked with the tool's diag.
//
// Its commands run on a runner of its own, between the user's commands: their output is not
// the interpreter's to read, and a question about a backup never waits on the user's command.
class TocSafetyNet final : public QObject {
    Q_OBJECT
public:
    explicit TocSafetyNet(Dialogs& dialogs, QObject* parent = nullptr);

    // Switched on from the start. Off, no backup is made and no disk is checked: for a tool
    // that cannot name or back up a disk at all, such as the tests' scriptable fake tool.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Saves the device's table before a change. True when the change may go on: the backup
    // was made, or the user chose to go on without one.
    bool BackUpBeforeWrite(const QString& device);
    // The same for every device of the list, once each.
    bool BackUpBeforeWrite(const QStringList& devices);

    // The folder of the device's backups, named after what the tool reports as the disk's
    // identity; empty when the tool cannot name the disk (*reason says why).
    QString backupFolder(const QString& device, QString* reason = nullptr);

    // The device's kept backups, newest first (empty with *reason when the disk has no name).
    QList<TocBackup> backups(const QString& device, QString* reason = nullptr);
    std::optional<QDateTime> lastBackup(const QString& device);

    // Runs the tool's diag on the device (Sound without running it while switched off).
    DiagReport CheckDisk(const QString& device);

signals:
    void backedUp(const QString& device);

private:
    // Empty on success, otherwise why the backup was not made.
    QString backUp(const QString& device);
    ToolRun run(const QString& arguments);

    Dialogs& m_dialogs;
    cStdIO m_runner;
    bool m_enabled = true;
};
