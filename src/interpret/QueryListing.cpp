#include "interpret/QueryListing.h"

#include "interpret/TextRules.h"

namespace {

const QString Ps2Formatted = QStringLiteral("formatted Playstation 2 HDD");

QString gigabytes(double megabytes, QStringView pattern) {
    return FormatNumber(megabytes / 1024, pattern);
}

} // namespace

double DeviceSizeMB(const QString& line) {
    const qsizetype colon = InStr(line, u":");
    const qsizetype mb = InStrRev(line, u"MB");
    return value(Mid(line, colon + 2, mb - colon - 3));
}

QString DiskName(const QString& line) {
    return Trim(Mid(line, 2, InStr(line, u":")));
}

QueryListing ParseQueryListing(const QString& text) {
    QueryListing listing;
    for (const QString& line : SplitAtLineFeeds(text)) {
        if (line.contains(Ps2Formatted)) {
            listing.ps2Disks << DiskName(line) + QStringLiteral("  [") +
                                    gigabytes(DeviceSizeMB(line), u"#.0") + QStringLiteral(" GB]");
        }
        if (line.contains(QStringLiteral("\thdd"))) {
            listing.allDisks << DiskName(line) + QStringLiteral("  [") +
                                    gigabytes(DeviceSizeMB(line), u"#.0") + QStringLiteral(" GB]") +
                                    (line.contains(Ps2Formatted)
                                         ? QStringLiteral(" - Playstation2 Formatted")
                                         : QStringLiteral(" - Unknown Format"));
        }

        // Drive names of the second listing; its heading starts the field list afresh.
        if (listing.sptiSeen) {
            if (line.contains(QStringLiteral("MB")))
                listing.opticalDriveNames += Mid(line, 2, 2) + QLatin1Char(',');
            else if (line.contains(QLatin1Char(':')))
                listing.opticalDriveNames += QStringLiteral("0,");
        }
        if (line.contains(QStringLiteral("via SPTI:"))) {
            listing.sptiSeen = true;
            listing.opticalDriveNames.clear();
        }
        if (line.contains(QStringLiteral("\tcd")) && line.contains(QStringLiteral(" MB"))) {
            listing.opticalDrives << Mid(line, 2, 4) + QStringLiteral("  [") +
                                         gigabytes(DeviceSizeMB(line), u"#.00") +
                                         QStringLiteral("GB]");
        }
    }
    return listing;
}
