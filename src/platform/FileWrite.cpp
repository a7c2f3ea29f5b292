/*
 * Writes through QSaveFile, whose temporary file takes the target's name only in commit().
 */
#include "platform/FileWrite.h"

#include <QSaveFile>

QString WriteFileReplacing(const QString& path, const QByteArray& bytes) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return out.errorString();
    if (out.write(bytes) != bytes.size()) {
        const QString error = out.errorString();
        // The error text is copied before cancelling, so it describes the failed write.
        out.cancelWriting();
        return error;
    }
    if (!out.commit())
        return out.errorString();
    return {};
}
