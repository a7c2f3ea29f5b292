#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// The bridge as the program runs it.
inline QString Bridge() {
    return QStringLiteral(KESTOVA_BUILD_DIR "/bridge/hdl_dump");
}

struct Run {
    int exitCode = -1;
    QString output;
};

// A temporary system: root/sys/block and root/dev, a config folder with the disk image list.
class FakeSystem {
public:
    FakeSystem() { QDir(m_dir.path()).mkpath(QStringLiteral("root/sys/block")); }

    QString root() const { return m_dir.path() + QStringLiteral("/root"); }
    // Lets every user into the folders, and lets them keep disk names (for runs as another
    // user).
    void openToAll() const {
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther |
                                                QFile::ReadGroup | QFile::ExeGroup);
        const QString names = path(QStringLiteral("config/kestova"));
        QDir().mkpath(names);
        for (const QString& folder : {path(QStringLiteral("config")), names})
            QFile::setPermissions(folder, QFile::Permissions(0x7777));
    }
    QString path(const QString& name) const { return m_dir.path() + u'/' + name; }

    // A block device: its size in 512-byte sectors, and its device file (a regular file here)
    // holding a PS2 partition table or not. extra: further files inside its folder.
    void device(const QString& name, qint64 sectors, bool apa,
                const QStringList& extra = {}) const {
        const QString sys = root() + QStringLiteral("/sys/block/") + name;
        QDir().mkpath(sys);
        write(sys + QStringLiteral("/size"), QByteArray::number(sectors) + '\n');
        for (const QString& file : extra) {
            const qsizetype eq = file.indexOf(u'=');
            const QString rel = eq < 0 ? file : file.left(eq);
            QDir().mkpath(QFileInfo(sys + u'/' + rel).path());
            write(sys + u'/' + rel, eq < 0 ? QByteArray() : file.mid(eq + 1).toUtf8() + '\n');
        }
        QDir().mkpath(root() + QStringLiteral("/dev"));
        write(root() + QStringLiteral("/dev/") + name, Sector(apa));
    }

    // Takes the device away, as unplugging it does.
    void remove(const QString& name) const {
        QDir(root() + QStringLiteral("/sys/block/") + name).removeRecursively();
        QFile::remove(root() + QStringLiteral("/dev/") + name);
    }

    // A file of the fake system, such as "proc/self/mountinfo".
    void file(const QString& relative, const QByteArray& data) const {
        QDir().mkpath(QFileInfo(root() + u'/' + relative).path());
        write(root() + u'/' + relative, data);
    }

    QString namesFile() const { return path(QStringLiteral("config/kestova/disk-names")); }

    void images(const QStringList& lines) const {
        QDir().mkpath(path(QStringLiteral("config/kestova")));
        write(path(QStringLiteral("config/kestova/disk-images")), lines.join(u'\n').toUtf8());
    }

    static QByteArray Sector(bool apa) {
        QByteArray sector(512, '\0');
        if (apa)
            sector.replace(4, 4, QByteArray("APA\0", 4));
        return sector;
    }

    static void write(const QString& file, const QByteArray& data) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    // unprivileged: as a user without special rights (root runs it as "nobody").
    Run run(const QStringList& arguments, const QMap<QString, QString>& env = {},
            bool unprivileged = false) const {
        return runAs(Bridge(), arguments, env, unprivileged);
    }
    // The same with another program of ours: a copy of the bridge, the privileged step.
    Run runAs(const QString& program, const QStringList& arguments,
              const QMap<QString, QString>& env = {}, bool unprivileged = false) const {
        QProcess process;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("KESTOVA_SYSTEM_ROOT"), root());
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        e.remove(QStringLiteral("KESTOVA_REAL_HDL_DUMP"));
        for (auto it = env.begin(); it != env.end(); ++it)
            e.insert(it.key(), it.value());
        process.setProcessEnvironment(e);
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (unprivileged && ::geteuid() == 0)
            process.start(QStringLiteral("setpriv"),
                          QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} +
                              arguments);
        else
            process.start(program, arguments);
        Run r;
        if (!process.waitForFinished(30000))
            return r;
        r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.output = QString::fromLocal8Bit(process.readAll());
        return r;
    }

private:
    QTemporaryDir m_dir;
};
