/*
 * Turns the stored font text into a StoredFont and back, where an empty result tells the caller to
 * leave the fonts alone.
 */
#include "config/FontValue.h"

#include "interpret/TextRules.h"

#include <QStringList>

std::optional<StoredFont> ParseStoredFont(const QString& text) {
    if (text == QLatin1String(kDesignFontValue))
        return std::nullopt;
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() < 4)
        return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (fields[i].isEmpty())
            return std::nullopt;
    StoredFont font;
    font.name = fields[0];
    // A stored size may have a fraction, so 8.25 comes out as 8 points.
    font.size = ClampToInt32(RoundHalfEven(value(fields[1])));
    font.bold = fields[2] == QLatin1String("True");
    font.italic = fields[3] == QLatin1String("True");
    return font;
}

QString StoredFontText(const QString& name, double points, bool bold, bool italic) {
    const auto flag = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    // The closing comma gives split a fifth, empty field, which the parser never looks at.
    return name + QLatin1Char(',') + NumberText(points) + QLatin1Char(',') + flag(bold) +
           QLatin1Char(',') + flag(italic) + QLatin1Char(',');
}
