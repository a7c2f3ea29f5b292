/*
 * Turns a chosen list entry or a typed address into the words of a tool command line, and builds
 * the messages for a target or image that cannot be used. DeviceReference and OpticalDeviceName
 * give device text in the form that TocArguments and DiscInfoArguments append unchanged. Nothing
 * here runs a command, shows a window or keeps state between calls.
 */
#include "devices/DeviceNames.h"

#include "interpret/TextRules.h"
#include "tool/ToolLocation.h"

#include <QStringList>

QString DiskDeviceName(const QString& entry) {
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    // The colon belongs to the device name, hence the + 1: in "hdd1:  [40.0 GB]" it stands at
    // index 4, so the first five characters are taken.
    return colon < 0 ? QString() : entry.left(colon + 1);
}

// In LAN mode the disk entry is ignored. Otherwise the result can be empty, when the entry has no
// colon, so a caller has to test it before building a command from it.
QString DeviceReference(bool lanMode, const QString& address, const QString& diskEntry) {
    return lanMode ? address : DiskDeviceName(diskEntry);
}

QString OpticalDeviceName(const QString& entry, const QString& opticalDriveNames) {
    const QString digit = Mid(entry, 3, 1);
    // The size test comes first because at(0) needs a character to read; an entry too short to
    // have a third character counts as drive 0.
    const int number =
        digit.size() == 1 && digit.at(0).isDigit() ? static_cast<int>(value(digit)) : 0;
    // With "0,e:," the fields are "0", "e:" and "". Entry "cd1:  [4.19GB]" picks field 1 and gives
    // "e:", while "cd0:" finds "0" and "cd2:" finds the empty last field, so both fall through to
    // their own first four characters.
    const QStringList fields = opticalDriveNames.split(QLatin1Char(','));
    // The list ends with a comma, so its last field is always empty: an empty field names no
    // drive and must never stand on a command line in place of one.
    if (number < fields.size()) {
        const QString& field = fields.at(number);
        if (!field.isEmpty() && field != QLatin1String("0"))
            return field;
    }
    return Left(entry, 4);
}

QString TocArguments(const QString& deviceReference) {
    return QStringLiteral("hdl_toc ") + deviceReference;
}

QString PoweroffArguments(const QString& address) {
    return QStringLiteral("poweroff ") + address;
}

QString DiscInfoArguments(const QString& opticalDeviceName) {
    return QStringLiteral("cdvd_info2 ") + opticalDeviceName;
}

QString ImageInfoArguments(const QString& imagePath) {
    // The same command reads drives and images; the quotes keep a path with spaces together as one
    // argument.
    return QStringLiteral("cdvd_info2 \"") + imagePath + QLatin1Char('"');
}

QString ImageFileFilter() {
    // Descriptions and patterns alternate, each ended by a bar. Qt's own file dialogs expect
    // another form, with ";;" between filters, so this text has to be converted before one of them
    // gets it.
    return QStringLiteral("ISO Files (*.iso)|*.iso|Nero Burning Image (*.nrg)|*.nrg|RecordNow! "
                          "Global Image (*.gi)|*.gi|Sony CD/DVD Generator's Intermediate "
                          "(*.iml)|*.iml|CUE Files (*.cue)|*.cue|");
}

QString ImageDefaultExtension() {
    return QStringLiteral("*.iso");
}

QString PoweroffFailedMessage(const QString& address, const QString& failure) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("The PS2 console at ") + address +
           QStringLiteral(" could not be switched off. ") + ToolFileName() +
           QStringLiteral(" reported:") + crlf + crlf + failure;
}

QString ConsoleNotFoundMessage(const QString& address) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("A PS2 console could not be found at IP address: ") + address + crlf +
           crlf + QStringLiteral("Verify the following:") + crlf + crlf +
           QStringLiteral("1. The PS2 console is currently running hdld_svr.elf and it is fully "
                          "initialized.") +
           crlf +
           QStringLiteral("2. The IP address you entered matches the IP address configured in "
                          "mc0:SYS-CONF/IPCONFIG.DAT");
}

QString NoHddSelectedMessage() {
    return QStringLiteral("No hard-drive selected.");
}

QString EnterAddressMessage() {
    return QStringLiteral("Please enter the IP address of your PlayStation2.");
}

QString NoPs2HddFoundMessage(const QString& toolNotice) {
    const QString message = QStringLiteral("No PS2 formatted HDD's were found on your system.");
    // An empty notice adds no blank line, so the message does not end in stray line breaks.
    return toolNotice.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + toolNotice;
}

namespace {

// Puts each path on a line of its own without a trailing line break; an empty list gives an empty
// string.
QString QuotedLines(const QStringList& paths) {
    QStringList lines;
    for (const QString& path : paths)
        lines << u'"' + path + u'"';
    return lines.join(u'\n');
}

} // namespace

QString MissingImageText(const QString& path) {
    return QStringLiteral("The image \"%1\" could not be opened: there is no such file.").arg(path);
}

QString BusyOpeningText(const QStringList& paths) {
    return QStringLiteral("Kestova is busy with a job, so no image was opened:\n%1\n\nOpen it "
                          "again once the job has finished.")
        .arg(QuotedLines(paths));
}

QString NoImagesText(const QStringList& paths) {
    return QStringLiteral("No disc image (ISO, NRG, GI, IML or CUE file) was found in:\n%1")
        .arg(QuotedLines(paths));
}

QString ImagesNotOpenedText(const QString& opened, const QStringList& notOpened) {
    // Both texts go into one arg call, which fills the markers in a single pass. With two chained
    // calls, a "%2" inside the first file name would be taken for a marker.
    return QStringLiteral("Kestova opens one image at a time. \"%1\" is on the Install page; "
                          "these were not opened:\n%2")
        .arg(opened, QuotedLines(notOpened));
}

QString DiscInfoFailedText(const QString& source, const QString& toolText) {
    // One arg call again, so percent signs in the path or in the tool's text stay as they are.
    return QStringLiteral("No PS2 game could be read from \"%1\":\n\n%2").arg(source, toolText);
}
