#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

// A whole file's bytes; empty when it cannot be read.
inline QByteArray ReadFileBytes(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Writes the bytes as the whole file; a file that cannot be opened fails the test.
inline void WriteFileBytes(const QString& path, const QByteArray& data) {
    QFile out(path);
    QVERIFY2(out.open(QIODevice::WriteOnly), qPrintable(path));
    out.write(data);
}

// A temporary folder holding the program's config.cfg and a home folder that HOME points at
// (where the tool keeps .hdl_dump.conf). reset() empties it for the next test.
struct SettingsFolders {
    QTemporaryDir dir;
    QString home;   // no trailing "/"
    QString config; // config.cfg

    QString homeFolder() const { return home + QLatin1Char('/'); }
    QString confPath() const { return homeFolder() + QLatin1String(".hdl_dump.conf"); }

    bool reset() {
        QDir(dir.path()).removeRecursively();
        home = dir.path() + QLatin1String("/home");
        config = dir.path() + QLatin1String("/config.cfg");
        qputenv("HOME", home.toLocal8Bit());
        return QDir().mkpath(home);
    }
};
