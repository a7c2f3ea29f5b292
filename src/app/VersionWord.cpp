/*
 * Cuts the version word out of a caption.
 */
#include "app/VersionWord.h"

QString VersionWord(const QString& caption) {
    const qsizetype start = caption.indexOf(QLatin1String(" v"));
    if (start < 0)
        return QString();
    // Skips the blank: in " Kestova v1.5" start is 8 and from is 9.
    const qsizetype from = start + 1;
    const qsizetype end = caption.indexOf(QLatin1Char(' '), from);
    return end < 0 ? caption.mid(from) : caption.mid(from, end - from);
}
