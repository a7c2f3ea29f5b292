/*
 * Checks the path before opening it, then reads with a limit; every failure goes through one
 * lambda that fills in the reason if the caller wants it.
 */
#include "platform/OrdinaryFile.h"

#include <QFile>
#include <QFileInfo>

std::optional<QByteArray> ReadOrdinaryFile(const QString& path, qint64 maxBytes, QString* reason) {
    const auto fail = [reason](const QString& why) -> std::optional<QByteArray> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("it does not exist"));
    if (!info.isFile())
        return fail(QStringLiteral("it is not an ordinary file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // One byte beyond the limit tells a full file from an oversized one: with maxBytes 100,
    // reading 101 bytes means too large.
    QByteArray data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (data.size() > maxBytes)
        return fail(QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
    return data;
}
