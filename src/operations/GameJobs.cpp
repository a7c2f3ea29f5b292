/*
 * Builds the names, texts and argument lines for jobs that take an installed game to another
 * place. The functions keep no state: a caller picks the verb from the game's type, then passes it
 * on with the destination and source, and the quoting is done here. Callers therefore hand over
 * plain, unquoted texts.
 */
#include "operations/GameJobs.h"

#include "jobs/QueueRules.h"
#include "tool/ToolLocation.h"

QString BackupToPcTask() {
    return QStringLiteral("Backup to PC");
}

QString CopyToPs2Task() {
    return QStringLiteral("Copy to PS2");
}

QString CopyToHddTask() {
    return QStringLiteral("Copy to HDD");
}

QString ProposedImageFileName(const QString& gameName) {
    // ".iso" is added whatever the name ends in, so "Disc.iso" is proposed as "Disc.iso.iso".
    return FileNameOf(gameName) + QStringLiteral(".iso");
}

QString BackupImageFilter() {
    return QStringLiteral("ISO Files (*.iso)|*.iso|All Files (*.*)|*.*|");
}

QString BackupImageDefaultExtension() {
    return QStringLiteral("iso");
}

QString ExtractArguments(const QString& deviceReference, const QString& gameName,
                         const QString& outputPath) {
    return QStringLiteral("extract ") + QuoteArg(deviceReference) + QLatin1Char(' ') +
           QuoteArg(gameName) + QLatin1Char(' ') + QuoteArg(outputPath);
}

QString CopyInstallVerb(const QString& typeColumn) {
    // The comparison is exact and case sensitive: "dvd" or an empty column gives "inject_cd".
    return typeColumn == QLatin1String("DVD") ? QStringLiteral("inject_dvd")
                                              : QStringLiteral("inject_cd");
}

QString CopySourceArgument(const QString& gameName, const QString& sourceDevice) {
    return gameName + QLatin1Char('@') + sourceDevice;
}

QString CopyArguments(const QString& verb, const QString& destination, const QString& gameName,
                      const QString& sourceDevice) {
    // The name appears twice, first as the new game's name and then inside the source. Before
    // quoting, "Game" copied from "hdd1:" to "hdd2:" gives the arguments hdd2:, Game and
    // Game@hdd1:. The source is joined first and quoted as a whole, so a blank in the name cannot
    // split it.
    return verb + QLatin1Char(' ') + QuoteArg(destination) + QLatin1Char(' ') + QuoteArg(gameName) +
           QLatin1Char(' ') + QuoteArg(CopySourceArgument(gameName, sourceDevice));
}

QString MultipleGamesMessage() {
    return QStringLiteral("This command does not support multiple games.");
}

QString DestinationAddressPrompt() {
    return QStringLiteral(
        "Please enter the IP address of the PS2 console to copy the selected game to.");
}

QString DestinationAddressTitle() {
    return QStringLiteral("Destination IP Address");
}

QString SameAddressMessage() {
    return QStringLiteral("The address you entered matches the source PS2 address. Try again.");
}

QString JobAddedBalloon() {
    return QStringLiteral("Job added to job queue");
}
