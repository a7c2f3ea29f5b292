#include "config/SettingsStore.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestSettingsStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name = QStringLiteral("config.cfg")) const {
        return m_dir.filePath(name);
    }

private slots:
    void init() { QFile::remove(path()); }

    void freshFileListsTheDefaultsInOrder() {
        const Settings settings(path());
        QVERIFY(!settings.fileExists());
        settings.writeDefaults();
        QVERIFY(settings.fileExists());
        const QList<QByteArray> lines = ReadFileBytes(path()).trimmed().split('\n');
        QCOMPARE(lines.size(), 18);
        QCOMPARE(lines[0].trimmed(), QByteArray("[hdl_dump]"));
        for (size_t i = 0; i < kDefaultSettings.size(); ++i)
            QCOMPARE(lines[int(i) + 1].trimmed(),
                     QByteArray(kDefaultSettings[i].key) + '=' + kDefaultSettings[i].value);
        QVERIFY(!ReadFileBytes(path()).contains("ApplicationData"));
    }

    void read_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("key in other case")
            << QByteArray("[hdl_dump]\nviewoutput=1\n") << "ViewOutput"
            << "1";
        QTest::newRow("section in other case") << QByteArray("[HDL_DUMP]\nIP=10.0.0.2\n") << "IP"
                                               << "10.0.0.2";
        QTest::newRow("empty value") << QByteArray("[hdl_dump]\nIP=\n") << "IP"
                                     << "";
        QTest::newRow("missing key") << QByteArray("[hdl_dump]\nTaskSound=a.wav\n") << "IP"
                                     << "";
        QTest::newRow("other section only") << QByteArray("[other]\nIP=1.2.3.4\n") << "IP"
                                            << "";
        QTest::newRow("CR LF lines") << QByteArray("[hdl_dump]\r\nIP=1.2.3.4\r\n") << "IP"
                                     << "1.2.3.4";
        const QByteArray longValue(300, 'x');
        QTest::newRow("long value read whole")
            << QByteArray("[hdl_dump]\nDefaultISO=") + longValue + "\n"
            << "DefaultISO" << QString::fromLatin1(longValue);
    }
    void read() {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        WriteFileBytes(path(), content);
        const QString value = Settings(path()).read(key);
        QCOMPARE(value, expected);
    }

    void writeReplacesOnlyItsKey() {
        WriteFileBytes(path(), "[hdl_dump]\nIP=1.2.3.4\n; kept comment\nTaskSound=a.wav\n");
        const Settings settings(path());
        settings.write(QStringLiteral("ip"), QStringLiteral("127.0.0.2"));
        settings.write(QStringLiteral("ViewOutput"), QStringLiteral("1"));
        QCOMPARE(settings.read(QStringLiteral("IP")), QStringLiteral("127.0.0.2"));
        QCOMPARE(settings.read(QStringLiteral("TaskSound")), QStringLiteral("a.wav"));
        QCOMPARE(settings.read(QStringLiteral("ViewOutput")), QStringLiteral("1"));
        const QByteArray text = ReadFileBytes(path());
        QVERIFY(text.contains("; kept comment"));
        QCOMPARE(text.count("IP="), 1);
    }

    void defaultsKeepApplicationData() {
        WriteFileBytes(path(), "[hdl_dump]\nApplicationData=/home/u/\nIP=1.2.3.4\n");
        Settings(path()).writeDefaults();
        QCOMPARE(Settings(path()).read(QStringLiteral("ApplicationData")),
                 QStringLiteral("/home/u/"));
        QCOMPARE(Settings(path()).read(QStringLiteral("IP")), QStringLiteral("192.168.0.10"));
    }

    void unreadableFileReadsAsEmpty() {
        // A folder where the file should be cannot be read or replaced.
        const QString folder = path(QStringLiteral("folder.cfg"));
        QVERIFY(QDir().mkpath(folder));
        const Settings settings(folder);
        QCOMPARE(settings.read(QStringLiteral("IP")), QString());
        settings.write(QStringLiteral("IP"), QStringLiteral("1.2.3.4"));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(!settings.fileExists());
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
