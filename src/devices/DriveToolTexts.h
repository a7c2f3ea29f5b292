#pragma once

#include <QString>

// The command lines and texts of the drive tools: formatting a disk for HDLoader and backing up
// or restoring a disk's table of contents.

// Arguments of the three commands. The device is named bare (a disk's device name such as
// "hdd1:", or a console's address); the file goes through QuoteArg.
QString FormatArguments(const QString& device);
QString BackupTocArguments(const QString& device, const QString& file);
QString RestoreTocArguments(const QString& device, const QString& file);

// Whether the table-of-contents tools are offered for a device list entry: for PS2 disks and
// the console, not for disks of another format.
bool TocToolsOffered(const QString& entry);

// The confirmation before formatting, with its title.
QString FormatConfirmText(const QString& entry);
QString FormatConfirmTitle();
QString RestoreConfirmText();

// The file dialogs of the backup and the restore (classic filter form), and the proposed name.
QString BackupTocFilter();
QString RestoreTocFilter();
QString TocDefaultFileName();

// Balloons after a command that reported no failure.
QString FormattedBalloonText(const QString& entry);
QString TocBackedUpBalloonText(const QString& device, const QString& file);
QString TocRestoredBalloonText(const QString& device, const QString& file);

// Messages.
QString ConsoleFormatRefusedMessage(const QString& address);
QString NoDeviceNameMessage(const QString& entry);
QString ToolBusyMessage();
QString FormatFailedMessage(const QString& device, const QString& failure);
// existingKept: the chosen file existed before and is left as it was.
QString BackupFailedMessage(const QString& device, const QString& failure, const QString& file,
                            bool existingKept);
QString BackupNotWrittenMessage(const QString& device, const QString& file, bool existingKept);
QString NoNameBesideMessage(const QString& file);
QString BackupNotMovedMessage(const QString& written, const QString& file, const QString& reason);
QString RestoreFailedMessage(const QString& device, const QString& failure, const QString& file);
