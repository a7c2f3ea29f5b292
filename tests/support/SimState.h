#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// The bytes the stand-in's unfinished transfers have written on one device so far: an install
// copies into a hidden folder beside the device's games and renames it only once it is done.
// gamesFolder: <state folder>/devices/<device>/games.
inline qint64 UnfinishedGameBytes(const QString& gamesFolder) {
    qint64 size = 0;
    const QDir games(gamesFolder);
    for (const QFileInfo& part :
         games.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (part.fileName().startsWith(u'.'))
            size += QFileInfo(part.filePath() + QStringLiteral("/data.iso")).size();
    return size;
}
