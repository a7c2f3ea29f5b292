#include "devices/FileBeside.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString RandomPart() {
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    for (int i = 0; i < 8; ++i)
        part += QLatin1Char(
            Alphabet[QRandomGenerator::global()->bounded(static_cast<int>(sizeof Alphabet - 1))]);
    return part;
}

} // namespace

QString UnusedPathBeside(const QString& target) {
    const QFileInfo info(target);
    const QString folder = target.left(target.size() - info.fileName().size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            folder + u'.' + info.fileName() + u'.' + RandomPart() + QStringLiteral(".part");
        // A dangling link counts as taken too: the tool would write through it.
        if (!QFileInfo(candidate).exists() && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
    return {};
}

QString ReplaceFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}
