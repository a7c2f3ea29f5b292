/*
 * Runs the settings store on real files in one temporary folder and checks the functions that
 * choose where the settings and the file dialogs live. Most store tests put bytes on disk, act
 * through a Settings object and then look at the bytes again or read them through a second object,
 * so that a value held only in memory does not pass for a stored one. Two tests block reading or
 * writing on purpose and follow what the object then keeps for the run and how often it reports
 * the problem. The location checks mostly pass plain values in, so their rows do not depend on the
 * machine.
 */
#include "config/SettingsStore.h"
#include "platform/ProgramFolder.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

class TestSettingsStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // One folder serves the whole class, and init() clears only config.cfg in it. A test that uses
    // another name has to remove its own leftovers.
    QString path(const QString& name = QStringLiteral("config.cfg")) const {
        return m_dir.filePath(name);
    }

private slots:
    // Runs before each test function and again before each data row. With no file there, remove()
    // just returns false, which is ignored.
    void init() { QFile::remove(path()); }

    // The same object is asked before and after the write, so the answer of fileExists() must not
    // be fixed at construction.
    void freshFileListsTheDefaultsInOrder() {
        const Settings settings(path());
        QVERIFY(!settings.fileExists());
        settings.writeDefaults();
        QVERIFY(settings.fileExists());
        // The layout of a fresh file, written out here rather than taken from the program's
        // own table, so that a wrong default or a wrong order is caught.
        const QByteArray expected = "[hdl_dump]\n"
                                    "DefaultISO=\n"
                                    "ClosePS2=0\n"
                                    "TurnOffPC=0\n"
                                    "StandbyPC=0\n"
                                    "TurnOffPS2=0\n"
                                    "IP=192.168.0.10\n"
                                    "StayOnTop=1\n"
                                    "ViewOutput=0\n"
                                    "BalloonTips=0\n"
                                    "Backcolor=-2147483633\n"
                                    "Forecolor=-2147483630\n"
                                    "UseColor=0\n"
                                    "Font=Tahoma,8,False,False,\n"
                                    "StatusServer=0\n"
                                    "CloseStatus=1\n"
                                    "TaskSound=[none selected]\n"
                                    "TasksSound=[none selected]";
        // Line ends are folded to LF and the outer white space is dropped, so this compares keys,
        // values and order, not the line-end style or a last newline.
        QByteArray text = ReadFileBytes(path());
        text.replace("\r\n", "\n");
        QCOMPARE(text.trimmed(), expected);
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
        // A missing key in a readable file gives an empty text, the same as "IP=" does, and not
        // the default 192.168.0.10. Defaults are answered by read() only when the file itself
        // cannot be read, as a later test shows.
        QTest::newRow("missing key") << QByteArray("[hdl_dump]\nTaskSound=a.wav\n") << "IP"
                                     << "";
        QTest::newRow("other section only") << QByteArray("[other]\nIP=1.2.3.4\n") << "IP"
                                            << "";
        QTest::newRow("CR LF lines") << QByteArray("[hdl_dump]\r\nIP=1.2.3.4\r\n") << "IP"
                                     << "1.2.3.4";
        // With 300 characters the value does not fit a buffer of 255, so a reader with such a
        // limit would return it cut.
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

    // The write names the key "ip" while the file holds "IP". QByteArray::count() minds the case,
    // so a count of one shows that the line kept its spelling and was not doubled under it.
    // ViewOutput is not in the file yet and has to be added without losing the comment line.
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

    void unreadableFileIsNeverWrittenOver_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder in its place") << "folder";
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("link to an endless device") << "zero";
        QTest::newRow("far too large") << "large";
        QTest::newRow("no read permission (0200)") << "0200";
        QTest::newRow("write-only (0222)") << "0222";
    }
    // Each row puts something different at the same path, and the same steps then run on it: reads
    // answer with defaults, writes stay in the object, the path is left as it was and the problem
    // is told once.
    void unreadableFileIsNeverWrittenOver() {
        QFETCH(QString, kind);
        const QString file = path(QStringLiteral("unreadable.cfg"));
        // A failed check returns from the function before the clean-up at its end, so leftovers
        // are cleared here too. The first call handles files, pipes and links, the second a
        // folder.
        QFile::remove(file);
        QDir(file).removeRecursively();
        const QByteArray content = "[hdl_dump]\nIP=10.1.2.3\nTaskSound=mine.wav\n";
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(file));
        } else if (kind == QLatin1String("fifo")) {
            // Opening a pipe for reading normally waits until someone writes to it. A store that
            // simply opened the path would hang here.
            QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            // The device never reports an end, so reading the link to its end would not finish.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
        } else if (kind == QLatin1String("large")) {
            WriteFileBytes(file, content + QByteArray(kMaxSettingsFileBytes, '#'));
        } else {
            if (geteuid() == 0)
                QSKIP("permissions do not stop the superuser from reading");
            WriteFileBytes(file, content);
            // In both modes the owner may still write. The system would let a save through, so
            // only the store's own refusal keeps content it could not read.
            QFile::setPermissions(file,
                                  kind == QLatin1String("0200")
                                      ? QFile::WriteOwner
                                      : QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
        }
        // QFileInfo keeps what it has looked up, so a second object is made for the state
        // afterwards. Folder, pipe and device are not regular files and take -1 in place of a
        // size.
        const QFileInfo before(file);
        const qint64 sizeBefore = before.isFile() ? before.size() : -1;

        Settings settings(file);
        QStringList told;
        // Set before the first read, since reading is already enough to meet the problem.
        settings.setProblemHandler([&told](const QString& text) { told << text; });
        // The run goes on with the defaults ...
        QCOMPARE(settings.read(QStringLiteral("IP")), QStringLiteral("192.168.0.10"));
        QCOMPARE(settings.read(QStringLiteral("StayOnTop")), QStringLiteral("1"));
        // There is no default for this key, so even the fallback has nothing to give.
        QCOMPARE(settings.read(QStringLiteral("ApplicationData")), QString());
        // ... and what the user changes lasts for the run, without touching the file.
        settings.write(QStringLiteral("ViewOutput"), QStringLiteral("1"));
        // The order matters for the checks below: ViewOutput goes to 1 and is put back to 0 by the
        // defaults, while IP is set after them and stays 127.0.0.2. Defaults thus also replace
        // values that are held in memory only.
        settings.writeDefaults();
        settings.write(QStringLiteral("IP"), QStringLiteral("127.0.0.2"));
        QCOMPARE(settings.read(QStringLiteral("ip")), QStringLiteral("127.0.0.2"));
        QCOMPARE(settings.read(QStringLiteral("ViewOutput")), QStringLiteral("0"));

        const QFileInfo after(file);
        // A save that puts a new file in place of the path would show up here, for example by
        // turning the link into a plain file.
        QCOMPARE(after.isDir(), kind == QLatin1String("folder"));
        QCOMPARE(after.isSymLink(), kind == QLatin1String("zero"));
        QCOMPARE(after.isFile() ? after.size() : -1, sizeBefore);
        QCOMPARE(told.size(), 1); // once, naming the file and why
        QVERIFY2(told.constFirst().contains(file), qPrintable(told.constFirst()));
        QVERIFY2(told.constFirst().contains(QLatin1String("cannot be read")),
                 qPrintable(told.constFirst()));
        if (kind == QLatin1String("0200") || kind == QLatin1String("0222"))
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(file);
        QDir(file).removeRecursively();
    }

    void failedWriteLastsForTheRunAndCatchesUp() {
        // A settings folder that cannot be made: its place is taken by a file.
        const QString blocker = path(QStringLiteral("blocker"));
        WriteFileBytes(blocker, "x");
        // The path runs through a regular file, so the folder cannot be created, not even by root.
        const QString file = blocker + QStringLiteral("/kestova/config.cfg");
        Settings settings(file);
        QStringList told;
        settings.setProblemHandler([&told](const QString& text) { told << text; });
        settings.write(QStringLiteral("IP"), QStringLiteral("127.0.0.2"));
        settings.write(QStringLiteral("ViewOutput"), QStringLiteral("1"));
        // Nothing has reached the disk, so this answer comes from the object. Two writes have
        // failed by now but only one message was given.
        QCOMPARE(settings.read(QStringLiteral("IP")), QStringLiteral("127.0.0.2"));
        QCOMPARE(told.size(), 1);
        QVERIFY(told.constFirst().contains(QLatin1String("cannot be written")));

        // Once the folder can be made, the next write stores what was kept too.
        QVERIFY(QFile::remove(blocker));
        settings.write(QStringLiteral("TaskSound"), QStringLiteral("a.wav"));
        // A second object knows nothing of the values kept by the first, so all three must have
        // come from the file.
        const Settings fresh(file);
        QCOMPARE(fresh.read(QStringLiteral("IP")), QStringLiteral("127.0.0.2"));
        QCOMPARE(fresh.read(QStringLiteral("ViewOutput")), QStringLiteral("1"));
        QCOMPARE(fresh.read(QStringLiteral("TaskSound")), QStringLiteral("a.wav"));
        QCOMPARE(told.size(), 1);
        QDir(blocker).removeRecursively();
    }

    void nulByteKeepsTheLinesAfterIt() {
        // The literal holds a NUL inside the font name. sizeof counts past it, and the minus one
        // drops only the terminator; building the array from the bare pointer would end it at
        // "Ari".
        static const char file[] = "[hdl_dump]\nFont=Ari\0al,9,False,False,\nIP=1.2.3.4\n"
                                   "TaskSound=a.wav\n";
        static const char font[] = "Ari\0al,9,False,False,";
        const QByteArray fontValue(font, sizeof(font) - 1);
        WriteFileBytes(path(), QByteArray(file, sizeof(file) - 1));
        const Settings settings(path());
        // Writing another key makes the store carry the existing lines over, which is where text
        // after the NUL could get lost.
        settings.write(QStringLiteral("ViewOutput"), QStringLiteral("1"));
        const QByteArray text = ReadFileBytes(path());
        QVERIFY(text.contains("Font=" + fontValue + '\n'));
        QCOMPARE(settings.read(QStringLiteral("IP")), QStringLiteral("1.2.3.4"));
        QCOMPARE(settings.read(QStringLiteral("TaskSound")), QStringLiteral("a.wav"));
        QCOMPARE(settings.read(QStringLiteral("ViewOutput")), QStringLiteral("1"));
        QCOMPARE(settings.read(QStringLiteral("Font")), QString::fromUtf8(fontValue));
    }

    // A writable program folder comes first, then XDG_CONFIG_HOME, then .config in the home
    // folder. A relative XDG_CONFIG_HOME counts as unset, as the XDG base directory rules require.
    void settingsFileLocation_data() {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("program folder the user can write") << true << "/xdg"
                                                           << "/opt/kestova/config.cfg";
        QTest::newRow("installed, XDG_CONFIG_HOME set") << false << "/xdg"
                                                        << "/xdg/kestova/config.cfg";
        QTest::newRow("installed, XDG_CONFIG_HOME with a trailing slash")
            << false << "/xdg/"
            << "/xdg/kestova/config.cfg";
        QTest::newRow("installed, XDG_CONFIG_HOME unset") << false << ""
                                                          << "/home/u/.config/kestova/config.cfg";
        QTest::newRow("installed, XDG_CONFIG_HOME relative")
            << false << "xdg"
            << "/home/u/.config/kestova/config.cfg";
    }
    void settingsFileLocation() {
        QFETCH(bool, writable);
        QFETCH(QString, configHome);
        QFETCH(QString, expected);
        QCOMPARE(SettingsFileLocation(QStringLiteral("/opt/kestova/"), writable, configHome,
                                      QStringLiteral("/home/u")),
                 expected);
    }

    // Settings and dialogs stay out of an installed program's folder, also when root runs it
    // and could write there.
    void programFolderIsUsersOwn_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("owned");
        QTest::addColumn<bool>("own");
        QTest::newRow("build folder") << "/home/u/kestova/build" << true << true << true;
        // Both flags are true for root, so only the path can decide here.
        QTest::newRow("installed, run by root") << "/usr/lib/kestova" << true << true << false;
        QTest::newRow("installed under /usr/local")
            << "/usr/local/lib/kestova" << true << true << false;
        QTest::newRow("installed under /opt") << "/opt/kestova" << true << true << false;
        // The prefix has to match whole folder names: /usrdata starts with the letters of /usr but
        // is not inside it.
        QTest::newRow("a tree that only begins like /usr")
            << "/usrdata/kestova" << true << true << true;
        QTest::newRow("not writable") << "/home/u/kestova" << false << true << false;
        QTest::newRow("another user's folder") << "/srv/shared/kestova" << true << false << false;
    }
    void programFolderIsUsersOwn() {
        QFETCH(QString, folder);
        QFETCH(bool, writable);
        QFETCH(bool, owned);
        QFETCH(bool, own);
        QCOMPARE(FolderIsUsersOwn(folder, writable, owned), own);
    }

    // Folders are passed and returned with a trailing slash. QDir::homePath() has none unless the
    // home is the root folder, hence the test before adding one.
    void fileDialogsStartInTheHomeFolderOutsideTheUsersOwn() {
        QCOMPARE(FileDialogStartFolder(m_dir.path() + u'/'), m_dir.path() + u'/');
        QString home = QDir::homePath();
        if (!home.endsWith(u'/'))
            home += u'/';
        QCOMPARE(FileDialogStartFolder(QStringLiteral("/usr/lib/kestova/")), home);
        QCOMPARE(FileDialogStartFolder(QStringLiteral("/nonexistent/kestova/")), home);
    }

    void programFolderOrConfigFolder() {
        // The program's own folder when the user can write it, as a build folder.
        QCOMPARE(SettingsFilePath(m_dir.path() + u'/'), path());
        // Elsewhere the first write makes the settings folder.
        const QString file = SettingsFileLocation(QStringLiteral("/usr/lib/kestova/"), false,
                                                  m_dir.path() + QStringLiteral("/xdg"),
                                                  QStringLiteral("/nonexistent"));
        Settings(file).writeDefaults();
        QVERIFY(QFileInfo(file).isFile());
        QCOMPARE(Settings(file).read(QStringLiteral("IP")), QStringLiteral("192.168.0.10"));
    }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
