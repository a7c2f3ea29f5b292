/*
 * Turns the text of a disk's table of contents into game rows and space totals. ParseTocListing
 * first rules out the known error messages, then takes the first line as the heading, lets
 * TocColumnsFromHeading derive the field positions from it and passes those to ParseGameLine for
 * each game line. ParseSpaceLine needs no columns, as it finds its numbers by the words around
 * them. A number that cannot be read comes out as 0 rather than as a failure.
 */
#include "interpret/TocListing.h"

#include "interpret/TextRules.h"
#include "interpret/ToolWords.h"

#include <QStringList>

TocColumns TocColumnsFromHeading(const QString& heading) {
    // 1-based position of a heading word standing on its own, 0 when absent.
    const auto word = [&heading](QStringView name) -> qsizetype {
        // Goes on to the next occurrence when a match is only part of a longer word.
        for (qsizetype at = heading.indexOf(name); at >= 0; at = heading.indexOf(name, at + 1)) {
            const qsizetype end = at + name.size();
            const bool before = at == 0 || heading.at(at - 1) == QLatin1Char(' ');
            const bool after = end >= heading.size() || heading.at(end) == QLatin1Char(' ') ||
                               heading.at(end) == QLatin1Char('\r');
            if (before && after)
                return at + 1;
        }
        return 0;
    };
    const qsizetype type = word(u"type"), size = word(u"size"), flags = word(u"flags"),
                    dma = word(u"dma"), startup = word(u"startup"), name = word(u"name");
    const qsizetype afterFlags = dma > 0 ? dma : startup;
    // An absent word has position 0 and breaks the rising order, so this one test covers missing
    // and misplaced columns alike. Only dma may be absent, and then the flags run up to startup.
    if (type != 1 || !(size > type && flags > size && afterFlags > flags && startup >= afterFlags &&
                       name > startup))
        return {};
    // sizeStart keeps its default of 5. With "size" at 10 the word ends at 13, the unit takes 12
    // and 13, and the number runs from 5 to 11, which is 7 characters.
    TocColumns c;
    // The size is right-aligned under its heading word, followed by "KB".
    c.sizeLength = size + 3 - 2 - c.sizeStart + 1;
    c.flagsStart = flags;
    c.flagsLength = afterFlags - flags;
    c.startupStart = startup;
    c.nameStart = name;
    // A heading in the classic places keeps the classic startup width; elsewhere the startup
    // column runs up to the name.
    const TocColumns classic;
    if (c.sizeLength != classic.sizeLength || c.flagsStart != classic.flagsStart ||
        c.flagsLength != classic.flagsLength || c.startupStart != classic.startupStart ||
        c.nameStart != classic.nameStart)
        c.startupLength = name - startup;
    return c;
}

GameRow ParseGameLine(const QString& line, const TocColumns& columns) {
    GameRow row;
    row.type = Trim(Left(line, 3));
    // The column is in KB, and 1048576 KB make one GB: 4477440 gives "4.27GB".
    row.sizeText =
        FormatNumber(value(Trim(Mid(line, columns.sizeStart, columns.sizeLength))) / 1048576,
                     u"0.00") +
        QStringLiteral("GB");
    row.flags = Trim(Mid(line, columns.flagsStart, columns.flagsLength));
    // The Linux tool 0.9.2 lists a game without flags as "0"; the list shows no flags as none.
    if (row.flags == u"0")
        row.flags.clear();
    row.startup = Trim(Mid(line, columns.startupStart, columns.startupLength));
    row.name = Trim(Mid(line, columns.nameStart));
    return row;
}

DiskSpace ParseSpaceLine(const QString& line) {
    DiskSpace space;
    const qsizetype firstMB = InStr(line, u"MB");
    // Position 7 follows "total ". In "total 40960MB, used 10240MB" the first MB stands at 12, so
    // 5 characters are read; without any MB the length is negative and the total is 0.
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
    // These two checks come first because such a text would otherwise end as a notice or a missing
    // heading.
    if (SaysConsoleNotFound(text)) {
        listing.outcome = TocListing::Outcome::ConnectionFailed;
        return listing;
    }
    if (SaysNotPs2Disk(text)) {
        listing.outcome = TocListing::Outcome::NotPs2Hdd;
        return listing;
    }
    const QStringList lines = SplitLines(text);
    if (!lines.first().startsWith(QStringLiteral("type"))) {
        listing.notice = ToolNotice(text);
        listing.outcome = listing.notice.isEmpty() ? TocListing::Outcome::NoHeading
                                                   : TocListing::Outcome::ToolNotice;
        return listing;
    }
    listing.outcome = TocListing::Outcome::Listing;
    const TocColumns columns = TocColumnsFromHeading(lines.first());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QStringLiteral("CD")) || line.startsWith(QStringLiteral("DVD")))
            listing.games << ParseGameLine(line, columns);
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
