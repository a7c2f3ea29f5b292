/*
 * Accepts a text only if its first non-blank line is the heading, then sorts each later line by
 * pattern into partition names or space figures, skipping the rest.
 */
#include "interpret/PartitionListing.h"

#include <QRegularExpression>

PartitionListing ParsePartitionListing(const QString& text) {
    static const QRegularExpression heading(
        QStringLiteral(R"(^type\s+start\s+#parts\s+size\s+name\s*$)"));
    // Just one blank is consumed after "MB", so any further blanks become part of the captured
    // name.
    static const QRegularExpression partition(
        QStringLiteral(R"(^0x[0-9a-fA-F]{4}\s+[0-9a-fA-F]+\.?:\s+\d+\s+\d+MB (.+)$)"));
    static const QRegularExpression space(QStringLiteral(
        R"(^Total slice size:\s*(\d+)MB,\s*used:\s*(\d+)MB,\s*available:\s*(\d+)MB\s*$)"));
    PartitionListing listing;
    // Without removing CR first, (.+) would keep it at the end of a name.
    const QStringList lines = QString(text).remove(u'\r').split(u'\n');
    qsizetype at = 0;
    while (at < lines.size() && lines.at(at).trimmed().isEmpty())
        ++at;
    if (at >= lines.size() || !heading.match(lines.at(at)).hasMatch())
        return listing;
    listing.read = true;
    for (++at; at < lines.size(); ++at) {
        const QString& line = lines.at(at);
        if (const auto m = partition.match(line); m.hasMatch()) {
            listing.partitions << m.captured(1);
        } else if (const auto s = space.match(line); s.hasMatch()) {
            // A later space line overwrites an earlier one; without one, the three values stay
            // unset though read is true.
            listing.totalMB = s.captured(1).toDouble();
            listing.usedMB = s.captured(2).toDouble();
            listing.availableMB = s.captured(3).toDouble();
        }
    }
    return listing;
}
