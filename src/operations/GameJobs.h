#pragma once

#include <QString>

// The jobs that copy an installed game somewhere else: to an image file on the computer
// ("Backup to PC"), to another networked console ("Copy to PS2") or to another local PS2 disk
// ("Copy to HDD"). These build their texts and command lines; the handlers queue them.

// The Task column of each job.
QString BackupToPcTask();
QString CopyToPs2Task();
QString CopyToHddTask();

// The file name proposed for a game's image: the part of the name after its last "/" or "\"
// (the whole name when it holds neither) followed by ".iso".
QString ProposedImageFileName(const QString& gameName);

// The save dialog's filter (classic form) and default extension for a game's image.
QString BackupImageFilter();
QString BackupImageDefaultExtension();

// "extract <device> <name> <file>", each argument quoted with QuoteArg.
QString ExtractArguments(const QString& deviceReference, const QString& gameName,
                         const QString& outputPath);

// The install verb that copies a game of this Type column: "inject_dvd" for exactly "DVD",
// "inject_cd" for anything else.
QString CopyInstallVerb(const QString& typeColumn);

// The source argument of a copy: the game name, "@" and the device the game is on.
QString CopySourceArgument(const QString& gameName, const QString& sourceDevice);

// "<verb> <destination> <name> <name@source>", each argument quoted with QuoteArg; no startup
// file and no flags (the copy keeps the game's own).
QString CopyArguments(const QString& verb, const QString& destination, const QString& gameName,
                      const QString& sourceDevice);

// Texts of the copy commands.
QString MultipleGamesMessage();
QString DestinationAddressPrompt();
QString DestinationAddressTitle();
QString SameAddressMessage();
QString JobAddedBalloon();
