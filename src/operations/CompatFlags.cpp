/*
 * Gives the captions of the compatibility flags and turns a set of chosen flags into the install
 * argument.
 */
#include "operations/CompatFlags.h"

QStringList CompatFlagCaptions() {
    return {
        QStringLiteral("1: Slow HDD Access"),   QStringLiteral("2: No DVD9 Support"),
        QStringLiteral("3: Kill HD Loader"),    QStringLiteral("4: Date/time fix 2"),
        QStringLiteral("5: Date/time fix 3"),   QStringLiteral("6: No Network Support"),
        QStringLiteral("7: Disable CzC Patch"), QStringLiteral("8: Soul Calibur 2 / Suikoden V")};
}

QString CompatFlagsText(const CompatFlagSet& checked) {
    QString text;
    for (int i = 0; i < CompatFlagCount; ++i)
        if (checked[static_cast<std::size_t>(i)])
            text += QLatin1Char('+') + QString::number(i + 1);
    return text;
}
