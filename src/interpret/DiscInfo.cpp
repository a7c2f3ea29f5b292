/*
 * Reads the tool's description of a disc into a DiscInfo, and makes a game name from an image
 * path. The two failure messages are looked for anywhere in the text, but the description has to
 * start it. After an optional dual-layer word, discFields() cuts the first line and the fields are
 * taken by position: type, size, name, startup.
 */
#include "interpret/DiscInfo.h"

#include "interpret/TextRules.h"

#include <QStringList>
#include <algorithm>

namespace {

// Blank-separated fields; a field that begins with a double quote runs to the next double
// quote, blanks included, and its quotes are not part of it. The fields are read from the
// first line only, so a trailing line break never ends up in a name.
QStringList discFields(const QString& text) {
    qsizetype end = 0;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
        ++end;
    const QStringView line = QStringView(text).left(end);

    QStringList fields;
    qsizetype i = 0;
    // The end position itself is allowed, so a line ending in a blank gives one more, empty field:
    // "CD " becomes "CD" and an empty text.
    while (i <= line.size()) {
        if (i < line.size() && line[i] == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), i + 1);
            // Without a closing quote the rest of the line is the last field.
            if (close < 0) {
                fields << line.mid(i + 1).toString();
                break;
            }
            fields << line.mid(i + 1, close - i - 1).toString();
            // Whatever stands between the closing quote and the next blank is skipped.
            const qsizetype blank = line.indexOf(QLatin1Char(' '), close + 1);
            if (blank < 0)
                break;
            i = blank + 1;
        } else {
            qsizetype blank = line.indexOf(QLatin1Char(' '), i);
            if (blank < 0)
                blank = line.size();
            fields << line.mid(i, blank - i).toString();
            i = blank + 1;
        }
    }
    return fields;
}

} // namespace

DiscInfo ParseDiscInfo(const QString& text) {
    DiscInfo info;
    info.deviceNotReady = text.contains(QStringLiteral("The device is not ready."));
    info.notPs2Disc = text.contains(QStringLiteral("not a Playstation CD-ROM/DVD-ROM.")) ||
                      text.contains(QStringLiteral("bad ISOFS."));
    QString line = text;
    if (line.startsWith(QStringLiteral("dual-layer"))) {
        info.dualLayer = true;
        // Positions count from 1: "dual-layer" takes 10 and its blank the 11th, so the type starts
        // at 12.
        line = Mid(line, 12);
    }
    info.typeKnown =
        line.startsWith(QStringLiteral("DVD")) || line.startsWith(QStringLiteral("CD"));
    info.recognised = info.typeKnown || line.startsWith(QStringLiteral("? "));
    // The message flags and dualLayer are already set for the caller here; the other fields keep
    // their defaults.
    if (!info.recognised)
        return info;

    const QStringList fields = discFields(line);
    const auto field = [&](qsizetype i) { return i < fields.size() ? fields[i] : QString(); };
    info.isDvd = field(0) == QStringLiteral("DVD");
    const QString size = field(1);
    // Cuts off the unit: "4292608KB" gives 4292608, from which follow "4.09GB" below and 4192 as
    // the size in MB.
    info.sizeKB = value(Left(size, size.size() - 2));
    info.sizeText = FormatNumber(info.sizeKB / 1048576, u"0.00") + QStringLiteral("GB");
    info.gameSizeMB = NumberText(info.sizeKB / 1024);
    info.name = field(2);
    info.startup = field(3);
    return info;
}

QString NameFromImagePath(const QString& path) {
    // The later of the two separators counts. With neither, both searches give -1 and the name
    // starts at 0, the whole path.
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString fileName = path.mid(slash + 1);
    return Left(fileName, fileName.size() - 4);
}
