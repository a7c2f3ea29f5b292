#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes as the whole content of a file: beside it first, then renamed over it, so the
// old file stays whole until the new one is complete, and a failed write leaves it untouched.
// Every write is checked (unbuffered, so a full disk is seen here and not in a late flush).
// Empty on success, otherwise the system's account of what went wrong.
QString WriteFileReplacing(const QString& path, const QByteArray& bytes);
