/*
 * Supports writing a file under a temporary name and then giving it its final one. A caller takes
 * a name from UnusedPathBeside, has the file written there, and finishes with ReplaceFile or
 * MoveFileToFreeName, or drops it with RemoveFileBeside. Apart from UnusedPathBeside and
 * IsPathBeside, the functions return an empty string for success and a reason for failure.
 */
#include "devices/FileBeside.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString RandomPart() {
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    // The - 1 leaves out the literal's closing NUL, and bounded excludes its upper limit, so the
    // index runs from 0 to 35.
    for (int i = 0; i < 8; ++i)
        part += QLatin1Char(
            Alphabet[QRandomGenerator::global()->bounded(static_cast<int>(sizeof Alphabet - 1))]);
    return part;
}

} // namespace

QString UnusedPathBeside(const QString& target) {
    const QFileInfo info(target);
    // Cutting off the file name keeps the folder as typed: "/home/u/hdltoc.bak" leaves "/home/u/",
    // and a bare "hdltoc.bak" leaves nothing, so the candidate stays relative too. Sharing the
    // folder matters because a rename cannot cross file systems.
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

bool IsPathBeside(const QString& path) {
    // Must stay in step with RandomPart and the ".part" ending: a change to the alphabet or the
    // length of eight there would make RemoveFileBeside refuse the program's own files.
    static const QRegularExpression Form(QStringLiteral("^\\..+\\.[a-z0-9]{8}\\.part$"));
    return Form.match(QFileInfo(path).fileName()).hasMatch();
}

QString RemoveFileBeside(const QString& path) {
    if (!IsPathBeside(path))
        return QStringLiteral("it is not a file this program wrote");
    // A file that is already gone counts as removed, so a repeated call succeeds.
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString MoveFileToFreeName(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    // The kernel checks and renames in one step, so no file can appear under the target name in
    // between.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return {};
    // These two codes mean the flag or the call is not supported here. Any other error, such as
    // EEXIST for a taken name, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return QString::fromLocal8Bit(std::strerror(errno));
    // File systems without renameat2: a hard link fails when the name is taken.
    if (::link(source.constData(), target.constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::unlink(source.constData());
    return {};
}

QString ReplaceFile(const QString& from, const QString& to) {
    // rename swaps the name atomically: anyone opening the target gets either the old file or the
    // complete new one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}
