#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// One game to be written onto the active PS2 disk, as the Install page describes it: the plain
// texts and choices of its controls at the moment a button is pressed. The checks that decide
// whether it may be installed and the tool's command line that installs it are pure functions
// of it.
struct InstallRequest {
    bool isoSource = true;     // "ISO File" (else "Optical Drive")
    QString isoPath;           // the image file's full path
    QString opticalEntry;      // the chosen optical drive entry, empty when none is chosen
    QString opticalDriveNames; // the drives' other names, as device discovery left them
    QString gameName;
    QString startup;     // the startup file as typed
    QString mediaType;   // "CD-ROM" or "DVD-ROM"
    QString flags;       // CompatFlagsText of the chosen compatibility flags
    QString gameSizeMB;  // the game's size in MB as the disc information left it
    QString freeSpaceMB; // the disk's free space in MB as its table of contents left it
    bool lanMode = true; // a networked console (else a locally connected disk)
    QString diskEntry;   // the chosen local disk entry
    QString consoleAddress;
    bool verify = false; // "Verify installed games": the installed game is read back afterwards
};

// The smallest multiple of 128 that is not below the count (a multiple stays as it is; 0 gives
// 0): the space a game takes on the disk, in MB.
qint64 RoundUpTo128(qint64 megabytes);

// The game's size as a whole number of MB (rounded to the nearest, halves to even); nothing when
// the text holds no size (empty, not a number, negative, or too large to count).
std::optional<qint64> WholeGameSizeMB(const QString& gameSizeMB);

// The message of the free-space check: the space the game needs and the free space as its text
// stands.
QString NotEnoughSpaceMessage(qint64 neededMB, const QString& freeSpaceMB);
// The message when the game's size is not known, so the space it needs cannot be checked.
QString GameSizeUnknownMessage();

// The first reason the request may not go ahead, empty when it may. In this order: an image
// file chosen but no path; an optical drive chosen but none selected; no game name (the
// caller's text, which differs between queuing and installing at once); not enough free space
// for the game rounded up to 128 MB (free space that is not a number counts as 0; a size that
// is not known refuses the request). Then the texts that go onto the command line: a game name,
// path, startup file or console address that would change where the tool's arguments begin, a
// game name that the verification could not name on the disk, and a target that names no disk
// or console.
QString InstallRequestProblem(const InstallRequest& request, const QString& missingNameText);

// The game's source on the command line: the image path, or the optical drive's device name.
QString InjectSource(const InstallRequest& request);
// The disk the game goes to: the device name of the local disk entry, up to its colon
// ("hdd1:", "hdd12:"), or the console address as typed.
QString InjectTarget(const InstallRequest& request);
// "inject_dvd" for a DVD-ROM, "inject_cd" for anything else.
QString InjectVerb(const InstallRequest& request);

// The install's argument line (without the tool's file name): verb, target, name, source,
// startup and flags, each after one blank; target, name and source go through QuoteArg, the
// startup never does. Flags with an empty startup make the startup a pair of double quotes (an
// empty argument). Trailing blanks are removed.
QString BuildInjectCommand(const InstallRequest& request);
