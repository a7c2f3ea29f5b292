/*
 * Builds the command lines for formatting a disk and for backing up or restoring its table of
 * contents, together with the questions, balloons and error messages around them. The functions
 * only return text: asking for confirmation, running the command and checking the result are up to
 * the caller. Failure messages share one layout, with a sentence naming the device and the tool, a
 * blank line, then the tool's own account.
 */
#include "devices/DriveToolTexts.h"

#include "tool/ToolLocation.h"

namespace {

QString Crlf() {
    return QStringLiteral("\r\n");
}

// Brings its own leading blank line and is empty when there is nothing to say, so callers can
// append it unconditionally.
QString KeptNote(const QString& file, bool existingKept) {
    if (!existingKept)
        return {};
    return Crlf() + Crlf() +
           QStringLiteral("Your existing backup %1 has been kept unchanged.").arg(file);
}

} // namespace

QString FormatArguments(const QString& device) {
    // This command wipes the disk and nothing here asks first; FormatConfirmText and
    // FormatConfirmTitle supply the question.
    return QStringLiteral("initialize ") + device;
}

QString BackupTocArguments(const QString& device, const QString& file) {
    // Only the file is quoted. The space before it has to stay outside QuoteArg, or device and
    // file would run together.
    return QStringLiteral("backup_toc ") + device + u' ' + QuoteArg(file);
}

QString RestoreTocArguments(const QString& device, const QString& file) {
    return QStringLiteral("restore_toc ") + device + u' ' + QuoteArg(file);
}

bool TocToolsOffered(const QString& entry) {
    // An entry without "Unknown" passes at once, which lets a console's address through. One with
    // "Unknown" passes only if it also mentions "playstation" in any case: "hdd1: Unknown" is
    // refused, "hdd1: Unknown PlayStation" is accepted. The first test is case-sensitive, so
    // "unknown" does not count as a match.
    return !entry.contains(QLatin1String("Unknown"), Qt::CaseSensitive) ||
           entry.contains(QLatin1String("playstation"), Qt::CaseInsensitive);
}

QString FormatConfirmText(const QString& entry) {
    // Shows the whole list entry rather than just the device name, so the user can check every
    // detail of the disk about to be erased.
    return QStringLiteral("ARE YOU SURE YOU WANT TO FORMAT THIS HARD DRIVE?") + Crlf() + Crlf() +
           entry + Crlf() + Crlf() + QStringLiteral("ALL EXISTING DATA ON THIS DRIVE WILL BE LOST");
}

QString FormatConfirmTitle() {
    return QStringLiteral("ARE YOU 100% SURE?");
}

QString RestoreConfirmText() {
    return QStringLiteral("Are you sure you want to do this?");
}

QString BackupTocFilter() {
    return QStringLiteral("HDLoader TOC File (*.bak)|*.bak|");
}

QString RestoreTocFilter() {
    // Unlike the backup filter, this one also offers all files, so a backup kept under another
    // extension can still be picked.
    return QStringLiteral("HDLoader TOC File (*.bak)|*.bak|All Files (*.*)|*.*|");
}

QString TocDefaultFileName() {
    return QStringLiteral("hdltoc.bak");
}

QString FormattedBalloonText(const QString& entry) {
    return entry + QStringLiteral(" has been formatted for HDLoader");
}

QString TocBackedUpBalloonText(const QString& device, const QString& file) {
    // Filling both markers in one arg call keeps a "%2" in the device text from being replaced by
    // the file name.
    return QStringLiteral("The table of contents of %1 has been backed up to %2").arg(device, file);
}

QString TocRestoredBalloonText(const QString& device, const QString& file) {
    return QStringLiteral("The table of contents of %1 has been restored from %2")
        .arg(device, file);
}

QString ConsoleFormatRefusedMessage(const QString& address) {
    return QStringLiteral("\"%1\" is the networked PS2 console, not a hard-disk drive. Format "
                          "Drive works on the hard-disk drives attached to this computer: select "
                          "one of them in the list.")
        .arg(address);
}

QString NoDeviceNameMessage(const QString& entry) {
    return QStringLiteral("The entry \"%1\" names no device. Press Refresh and select the drive "
                          "again.")
        .arg(entry);
}

QString ToolBusyMessage() {
    return ToolFileName() + QStringLiteral(" is still running another command. Wait until it "
                                           "has ended, then try again.");
}

QString FormatFailedMessage(const QString& device, const QString& failure) {
    // The arg call applies to the first literal alone. The tool's text is joined on afterwards, so
    // percent signs in it are left untouched.
    return QStringLiteral("%1 could not be formatted. %2 reported:").arg(device, ToolFileName()) +
           Crlf() + Crlf() + failure;
}

QString BackupFailedMessage(const QString& device, const QString& failure, const QString& file,
                            bool existingKept) {
    // The kept note comes last, after the tool's account, and disappears when no earlier backup
    // existed.
    return QStringLiteral("The table of contents of %1 could not be backed up. %2 reported:")
               .arg(device, ToolFileName()) +
           Crlf() + Crlf() + failure + KeptNote(file, existingKept);
}

// For a run that left no file behind; there is no account from the tool to quote, so the note
// follows the sentence directly.
QString BackupNotWrittenMessage(const QString& device, const QString& file, bool existingKept) {
    return QStringLiteral("The table of contents of %1 could not be backed up: %2 wrote no file.")
               .arg(device, ToolFileName()) +
           KeptNote(file, existingKept);
}

QString NoNameBesideMessage(const QString& file) {
    return QStringLiteral("No name for the new backup could be found in the folder of %1. Nothing "
                          "has been run.")
        .arg(file);
}

QString BackupNotMovedMessage(const QString& written, const QString& file, const QString& reason) {
    // The argument order differs from the parameter order: %1 is the wanted name, %2 the reason
    // and %3 the name the backup still has. Swapping them would send the user to the wrong file.
    return QStringLiteral("The new backup could not be saved as %1 (%2). It has been kept as %3.")
        .arg(file, reason, written);
}

QString RestoreFailedMessage(const QString& device, const QString& failure, const QString& file) {
    return QStringLiteral("The table of contents of %1 could not be restored from %2. %3 "
                          "reported:")
               .arg(device, file, ToolFileName()) +
           Crlf() + Crlf() + failure;
}
