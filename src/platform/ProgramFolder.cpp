/*
 * Decides whether the program's folder belongs to the user and picks the file dialogs' start
 * folder from that.
 */
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {

bool underTree(const QString& path, const QString& tree) {
    // The added slash keeps the match to whole folder names: "/usr/bin" is under "/usr",
    // "/usrlocal" is not.
    return path == tree || path.startsWith(tree + u'/');
}

} // namespace

bool FolderIsUsersOwn(const QString& canonicalPath, bool writable, bool ownedByUser) {
    if (!writable || !ownedByUser || canonicalPath.isEmpty())
        return false;
    return !underTree(canonicalPath, QStringLiteral("/usr")) &&
           !underTree(canonicalPath, QStringLiteral("/opt"));
}

bool ProgramFolderIsUsersOwn(const QString& appDir) {
    const QFileInfo folder(appDir);
    if (!folder.isDir())
        return false;
    // The resolved path is passed on, so a link elsewhere that leads into /opt is still
    // recognised.
    return FolderIsUsersOwn(folder.canonicalFilePath(), folder.isWritable(),
                            folder.ownerId() == geteuid());
}

QString FileDialogStartFolder(const QString& appDir) {
    if (ProgramFolderIsUsersOwn(appDir))
        return appDir;
    QString home = QDir::homePath();
    if (!home.endsWith(u'/'))
        home += u'/';
    return home;
}
