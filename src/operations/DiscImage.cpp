/*
 * Supplies the fixed texts for saving a disc as an image file and joins the tool's dump arguments,
 * with no state and no checks of its own.
 */
#include "operations/DiscImage.h"

#include "tool/ToolLocation.h"

QString MakeIsoTask() {
    return QStringLiteral("Make ISO");
}

QString DumpArguments(const QString& opticalDeviceName, const QString& outputPath) {
    return QStringLiteral("dump ") + opticalDeviceName + QLatin1Char(' ') + QuoteArg(outputPath);
}

QString DiscImageFilter() {
    // Description and pattern alternate, and a bar closes each of them, the last one included, so
    // a new format needs both halves.
    return QStringLiteral("ISO Files (*.iso)|*.iso|CUE Files (*.cue)|*.cue|Nero Burning Image "
                          "(*.nrg)|*.nrg|RecordNow! Global Image (*.gi)|*.gi|Sony CD/DVD "
                          "Generator's Intermediate (*.iml)|*.iml|");
}

QString DiscImageDefaultExtension() {
    return QStringLiteral("*.iso");
}

QString EnterGameNameMessage() {
    return QStringLiteral("Please enter a name for the game.");
}
