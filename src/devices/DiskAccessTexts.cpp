/*
 * Recognises a notice about a disk the user may not open and words the offer to change that.
 * DeniedDiskName decides whether there is anything to offer; AllowAccessQuestion and
 * AccessNotGivenMessage then supply the question and the report of a refusal.
 */
#include "devices/DiskAccessTexts.h"

#include <QRegularExpression>

QString DeniedDiskName(const QString& notice) {
    // The pattern has to follow the notice's wording exactly, up to "To use this disk, ".
    // Multiline mode lets it match on a later line of a longer notice. The name class has no
    // slash, so a path in a subfolder of /dev does not match.
    static const QRegularExpression denied(
        QStringLiteral("^hdl_dump: permission denied on /dev/([a-z][a-z0-9]*) \\(hdd[0-9]+:\\)\\. "
                       "To use this disk, "),
        QRegularExpression::MultilineOption);
    // With several denied disks in one notice, the first is reported.
    const QRegularExpressionMatch match = denied.match(notice);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString AllowAccessQuestion(const QString& notice) {
    return notice +
           QStringLiteral("\r\n\r\nAllow access to this disk? Your system asks for an "
                          "administrator's password once; the rights last until the disk is "
                          "unplugged or the computer restarts.");
}

QString AccessNotGivenMessage(const QString& kernelName, const QString& reason) {
    return QStringLiteral("Access to /dev/") + kernelName + QStringLiteral(" was not given: ") +
           reason;
}
