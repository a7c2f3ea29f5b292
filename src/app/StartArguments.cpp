/*
 * Turns command line arguments into absolute paths, keeping their order and duplicates and not
 * checking that the files exist.
 */
#include "app/StartArguments.h"

#include <QDir>
#include <QUrl>

QStringList ImagePathsFromArguments(const QStringList& arguments, const QString& workingFolder) {
    QStringList paths;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        QString path = argument;
        if (argument.startsWith(QLatin1String("file:"))) {
            const QUrl url(argument);
            if (url.isLocalFile())
                path = url.toLocalFile();
        }
        // An argument that is already absolute passes through absoluteFilePath without using
        // workingFolder.
        paths << QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
    }
    return paths;
}
