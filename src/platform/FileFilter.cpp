/*
 * Converts a filter by walking its "|"-separated parts in pairs and joining the results with ";;".
 */
#include "platform/FileFilter.h"

#include <QStringList>

QString QtFilterFromClassic(const QString& classic) {
    const QStringList parts = classic.split(QLatin1Char('|'));
    QStringList filters;
    // Requiring a partner skips the empty part after a closing bar: "Images|*.iso;*.bin|" splits
    // into three parts and gives "Images (*.iso *.bin)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (description.isEmpty() && pattern.isEmpty())
            continue;
        const QString patterns = QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (description.contains(QLatin1Char('(')))
            filters << description;
        else
            filters << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}
