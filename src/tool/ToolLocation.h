#pragma once

#include <QString>
#include <QStringList>

// Where the outside tool lives and how its command lines are written and taken apart.

// The program's folder with exactly one trailing "/" (the root "/" stays as it is).
QString AppDir();

// Tests run the program's code from a temporary folder; an empty text returns to the real one.
void SetAppDirForTesting(const QString& dir);

// The platform's file name of the outside tool, and its full path in the program's folder.
QString ToolFileName();
QString ToolPath();

// The text in double quotes when it holds a blank, otherwise unchanged. Quotes inside the
// text are not escaped: callers refuse such texts before they reach a command line.
QString QuoteArg(const QString& text);

// True when the path names an existing ordinary file (following links); a folder, a device
// or any error while testing counts as false.
bool FileExists(const QString& path);

// The command line that runs the tool with the given argument text: the quoted tool path, one
// blank, the arguments.
QString ToolCommandLine(const QString& arguments);

// Takes a command line apart into the program and its arguments. Blanks (space, tab) separate
// arguments; a run inside double quotes belongs to the argument it stands in and loses its
// quotes, so "" on its own is an empty argument; there are no escapes. A quote left open runs
// to the end of the text. No shell is involved anywhere.
QStringList SplitCommandLine(const QString& commandLine);

// The argument text that SplitCommandLine takes apart into exactly these arguments (none may
// hold a double quote): an empty argument or one holding a blank in double quotes, every other
// one bare, one blank between them.
QString JoinCommandLine(const QStringList& arguments);
