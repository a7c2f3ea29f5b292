#pragma once

#include <QString>

// Writing a file in full before it replaces an older one: the new content goes to a name of
// its own in the same folder, and only a complete file is renamed over the old one, so a write
// that fails half-way leaves the old file as it was.

// A name in the target's folder that no file holds yet: the target's name behind a dot, a
// random part and ".part" ("/home/u/.hdltoc.bak.k3x9q2mz.part"). The random part holds only
// lower-case letters and digits, so the name needs no quoting beyond the target's own. Empty
// when no unused name turns up.
QString UnusedPathBeside(const QString& target);

// Whether a path has the form UnusedPathBeside gives: a file of ours that no one else names.
bool IsPathBeside(const QString& path);

// Removes a file of the form UnusedPathBeside gives (a path of any other form is never
// removed, and its reason says so). Empty when no such file is left, otherwise the reason.
QString RemoveFileBeside(const QString& path);

// Renames from over to in one step (an existing file named to is replaced). Empty on success,
// otherwise the system's reason.
QString ReplaceFile(const QString& from, const QString& to);

// Renames from to a name that must still be free: a file that turned up under that name
// meanwhile stays as it is. Empty on success, otherwise the system's reason.
QString MoveFileToFreeName(const QString& from, const QString& to);
