#pragma once

#include "interpret/TocListing.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The game list written to a text file: one numbered line per game, the names padded to one
// column, then the line format the user typed with its tokens replaced by the game's columns.

// The save dialog's filter (classic form), default extension and proposed file name.
QString ExportFileFilter();
QString ExportDefaultExtension();
QString ExportDefaultFileName();

// The line format box: its title and its prompt (lines separated by CR LF).
QString ExportFormatTitle();
QString ExportFormatPrompt();

// The file's text. Each line: the 1-based number padded with zeros to the digits of the number
// of games, ". ", the name padded with blanks to the longest name plus one, the line format;
// then "%startup", "%size", "%type", "%flags" and "%tab" are replaced, in this order, case
// sensitively and everywhere in the line (in a game name too). Every line ends in CR LF; no
// games give an empty text.
QString GameListText(const QList<GameRow>& games, const QString& lineFormat);

// The text as the file's bytes: the system's encoding, no byte-order mark, line ends as they
// are.
QByteArray GameListBytes(const QString& text);

// The message shown when the file cannot be written.
QString ExportFailedMessage(const QString& path, const QString& error);
