#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a small file whole. Only an ordinary file is read (links are followed): a pipe would
// block and a device such as /dev/zero would never end. A file larger than maxBytes is not
// read. On failure, reason (when given) says why in words for the user.
std::optional<QByteArray> ReadOrdinaryFile(const QString& path, qint64 maxBytes,
                                           QString* reason = nullptr);
