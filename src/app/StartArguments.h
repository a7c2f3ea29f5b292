#pragma once

#include <QString>
#include <QStringList>

// The image files named on the program's command line ("kestova game.iso", or the menu
// entry's %F), as absolute paths: a relative path is taken from the folder the program was
// started in, a file: URL becomes its local path, and a path is written without "." and ".."
// steps. Empty arguments are left out.
QStringList ImagePathsFromArguments(const QStringList& arguments, const QString& workingFolder);
