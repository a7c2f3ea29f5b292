#include "interpret/TocListing.h"

#include "interpret/TextRules.h"

#include <QStringList>

GameRow ParseGameLine(const QString& line) {
    GameRow row;
    row.type = Trim(Left(line, 3));
    row.sizeText =
        FormatNumber(value(Trim(Mid(line, 5, 7))) / 1048576, u"0.00") + QStringLiteral("GB");
    row.flags = Trim(Mid(line, 15, 15));
    row.startup = Trim(Mid(line, 30, 11));
    row.name = Trim(Mid(line, 44));
    return row;
}

DiskSpace ParseSpaceLine(const QString& line) {
    DiskSpace space;
    const qsizetype firstMB = InStr(line, u"MB");
    space.totalMB = RoundHalfEven(value(Mid(line, 7, firstMB - 7)));
    const qsizetype used = InStr(line, u"used ");
    // Without "used " (a line the tool does not print) this reads from the fifth character.
    const qsizetype usedStart = used + 5;
    const qsizetype usedMB = InStr(line, u"MB", usedStart);
    space.usedMB = RoundHalfEven(value(Mid(line, usedStart, usedMB - usedStart)));
    const double free = space.totalMB - space.usedMB;
    space.freeSpaceMB = NumberText(free);
    space.percentUsed =
        space.totalMB != 0 ? ClampToInt32(RoundHalfEven(space.usedMB / space.totalMB * 100)) : 0;
    space.label = FormatNumber(space.totalMB / 1024, u"0.00") + QStringLiteral("GB Total - ") +
                  FormatNumber(space.usedMB / 1024, u"0.00") + QStringLiteral("GB Used - ") +
                  FormatNumber(free / 1024, u"0.00") + QStringLiteral("GB Available");
    return space;
}

TocListing ParseTocListing(const QString& text) {
    TocListing listing;
    if (text.contains(QStringLiteral("A connection attempt failed"))) {
        listing.outcome = TocListing::Outcome::ConnectionFailed;
        return listing;
    }
    if (text.contains(QStringLiteral("not a PlayStation 2 HDD."))) {
        listing.outcome = TocListing::Outcome::NotPs2Hdd;
        return listing;
    }
    const QStringList lines = SplitLines(text);
    if (!lines.first().startsWith(QStringLiteral("type"))) {
        listing.outcome = TocListing::Outcome::NoHeading;
        return listing;
    }
    listing.outcome = TocListing::Outcome::Listing;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QStringLiteral("CD")) || line.startsWith(QStringLiteral("DVD")))
            listing.games << ParseGameLine(line);
        if (line.contains(QStringLiteral("total")) && line.contains(QStringLiteral("used")) &&
            line.contains(QStringLiteral("available")))
            listing.spaceLines << ParseSpaceLine(line);
    }
    return listing;
}

QString BrowseCaption(int games) {
    return QStringLiteral("Browse, Backup, and Delete - ") + QString::number(games) +
           QStringLiteral(" Games");
}
