#pragma once

#include <QString>

// Whether the program's folder is the user's own, so that the program may keep its files there
// (a build folder, an unpacked copy) and start its file dialogs there. An installed program's
// folder never is, whoever runs it: the read-only trees /usr and /opt belong to the system's
// packages, and a file written there (even by root) stays behind when the package is removed.
bool ProgramFolderIsUsersOwn(const QString& appDir);

// The rule itself, given the folder's real path (links resolved), whether this user can write
// to it and whether the user owns it.
bool FolderIsUsersOwn(const QString& canonicalPath, bool writable, bool ownedByUser);

// Where a file dialog starts that would start in the program's folder: there when the folder
// is the user's own, else in the user's home folder. Ends with "/".
QString FileDialogStartFolder(const QString& appDir);
