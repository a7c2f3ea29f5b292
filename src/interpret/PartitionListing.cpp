/*
 * Picks the partition names out of a toc listing by matching each line against one pattern.
 */
#include "interpret/PartitionListing.h"

#include <QRegularExpression>

QStringList ParsePartitionListing(const QString& text) {
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("type")))
        return {};
    // Only the single blank after the size is skipped; the rest is captured whole, so blanks
    // inside a name survive.
    static const QRegularExpression partitionLine(
        QStringLiteral("^0x[0-9a-fA-F]+\\s+\\S+\\s+\\d+\\s+\\d+MB\\s(.*)$"));
    QStringList names;
    for (const QString& line : lines)
        if (const QRegularExpressionMatch m = partitionLine.match(line); m.hasMatch())
            names << m.captured(1);
    return names;
}
