/*
 * Sorts the lines of a device query into lists of PS2 disks, all disks and optical drives, and
 * builds the entry texts shown for them. Each line is tested for every list in turn, so one disk
 * can appear in two. The only state carried from line to line is sptiSeen, which starts the
 * collecting of drive names.
 */
#include "interpret/QueryListing.h"

#include "interpret/TextRules.h"

namespace {

const QString Ps2Formatted = QStringLiteral("formatted Playstation 2 HDD");
// The bridge's mark on a disk that the computer itself uses, and the start of its own lines.
const QString InUseMark = QStringLiteral(", in use by this computer");
const QString BridgeLine = QStringLiteral("hdl_dump: ");

// EntryInUse() recognises an entry by this ending, so InUseText() has to stay the last part of
// each disk entry.
const QString InUseEntry = QStringLiteral(" - in use by this computer");

QString InUseText(const QString& line) {
    return line.contains(InUseMark) ? InUseEntry : QString();
}

QString gigabytes(double megabytes, QStringView pattern) {
    return FormatNumber(megabytes / 1024, pattern);
}

} // namespace

// Takes the number between the first colon and the last "MB", leaving out one blank on either
// side. In a tab followed by "hdd1: 1024 MB" the colon is at 6 and "MB" at 13, so 4 characters
// from position 8 are read: 1024.
double DeviceSizeMB(const QString& line) {
    const qsizetype colon = InStr(line, u":");
    const qsizetype mb = InStrRev(line, u"MB");
    return value(Mid(line, colon + 2, mb - colon - 3));
}

QString DiskName(const QString& line) {
    // Starts after the leading tab. The length reaches one character past the colon, and Trim
    // removes that blank: "hdd1:", colon included.
    return Trim(Mid(line, 2, InStr(line, u":")));
}

bool EntryInUse(const QString& entry) {
    return entry.endsWith(InUseEntry);
}

QueryListing ParseQueryListing(const QString& text) {
    QueryListing listing;
    for (const QString& line : SplitAtLineFeeds(text)) {
        // A line the bridge says itself (an unreadable disk, a damaged list) names no drive,
        // whatever path or name it quotes.
        if (line.trimmed().startsWith(BridgeLine))
            continue;
        if (line.contains(Ps2Formatted)) {
            listing.ps2Disks << DiskName(line) + QStringLiteral("  [") +
                                    gigabytes(DeviceSizeMB(line), u"#.0") + QStringLiteral(" GB]") +
                                    InUseText(line);
        }
        if (line.contains(QStringLiteral("\thdd"))) {
            listing.allDisks << DiskName(line) + QStringLiteral("  [") +
                                    gigabytes(DeviceSizeMB(line), u"#.0") + QStringLiteral(" GB]") +
                                    (line.contains(Ps2Formatted)
                                         ? QStringLiteral(" - Playstation2 Formatted")
                                         : QStringLiteral(" - Unknown Format")) +
                                    InUseText(line);
        }

        // Drive names of the second listing; its heading starts the field list afresh.
        if (listing.sptiSeen) {
            // A drive line without a size adds "0," instead of a name, so it still has its place
            // in the list.
            if (line.contains(QStringLiteral("MB")))
                listing.opticalDriveNames += Mid(line, 2, 2) + QLatin1Char(',');
            else if (line.contains(QLatin1Char(':')))
                listing.opticalDriveNames += QStringLiteral("0,");
        }
        // Tested after the names are collected, so the heading's own colon leaves no "0," behind.
        if (line.contains(QStringLiteral("via SPTI:"))) {
            listing.sptiSeen = true;
            listing.opticalDriveNames.clear();
        }
        // Needs a size as well, so a drive listed without one gets no entry. A tab and "cd0: 4096
        // MB" give "cd0:  [4.00GB]".
        if (line.contains(QStringLiteral("\tcd")) && line.contains(QStringLiteral(" MB"))) {
            listing.opticalDrives << Mid(line, 2, 4) + QStringLiteral("  [") +
                                         gigabytes(DeviceSizeMB(line), u"#.00") +
                                         QStringLiteral("GB]");
        }
    }
    return listing;
}
