#pragma once

#include <QString>

// The one check for text that the user typed or chose and that goes onto a tool command line.
// A command line is taken apart at blanks, and a double quote opens or closes an argument, so a
// text holding either in the wrong place would change where the tool's arguments begin.
//
// - A console address is written bare: it may hold no double quote, no blank, no tab and no
//   control character.
// - A game name or a file path may hold blanks (QuoteArg puts it in double quotes) but no
//   double quote, which would end the argument early, and no tab: QuoteArg quotes only a text
//   with a blank, and a tab outside quotes separates arguments.
// - A startup file is written bare, as an address is: no double quote, blank, tab or control
//   character.
// - A game named together with the device it is on ("name@device", the source of a copy and
//   the installed game a verification reads back) holds what a game name may hold and no "@":
//   the tool ends the name at its first "@" and would look for the rest as the device.
enum class ArgumentKind { ConsoleAddress, GameName, FilePath, StartupFile, GameOnDevice };

// Empty when the text may stand on a command line as that kind of argument; otherwise the
// message to show the user before anything is queued or run.
QString ArgumentProblem(ArgumentKind kind, const QString& text);
