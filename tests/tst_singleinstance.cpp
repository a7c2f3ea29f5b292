// One program at a time: what a second start hands over and how, the socket's name, and two
// real program processes in temporary folders, where the second start gives its image to the
// first and ends.
#include "app/SingleInstance.h"
#include "app/StartArguments.h"
#include "support/FakeTool.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket file that nobody listens on any more, as a program that was killed leaves behind.
bool LeaveDeadSocket(const QString& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof address.sun_path)) {
        close(fd);
        return false;
    }
    memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound && QFileInfo::exists(path);
}

// A program folder of its own: a copy of the program (it finds its folder through its real
// path, so a link would not do), the fake tool as its hdl_dump, and a config.cfg whose console
// is on the loopback address.
struct ProgramFolder {
    ProgramFolder() {
        const QString program = tool.path() + QStringLiteral("kestova");
        ok = tool.isValid() && QFile::copy(QStringLiteral(KESTOVA_BUILD_DIR "/kestova"), program) &&
             QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteFileBytes(tool.path() + QStringLiteral("config.cfg"), "[hdl_dump]\nIP=127.0.0.2\n");
        // Whatever the tool is asked, it answers something, so nothing is run again.
        tool.setScript({QStringLiteral("print:no disc here\\r\\n")});
        QVERIFY(QDir().mkpath(runtime()));
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~ProgramFolder() {
        for (QProcess* p : started) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
    }
    QString runtime() const { return home.path() + QStringLiteral("/run"); }
    QString socketPath() const {
        return SingleInstance::ServerName(runtime(), QDir::cleanPath(tool.path()));
    }

    QProcess* start(const QStringList& arguments, const QString& workingFolder = QString()) {
        auto* p = new QProcess;
        started << p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        // Neither bus of the machine is reached from here.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=/nonexistent/session_bus"));
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                   QStringLiteral("unix:path=/nonexistent/system_bus"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(workingFolder.isEmpty() ? home.path() : workingFolder);
        p->start(tool.path() + QStringLiteral("kestova"), arguments);
        return p;
    }

    QStringList discInfoRuns() const {
        QStringList runs;
        for (const QString& run : tool.runs())
            if (run.startsWith(QLatin1String("cdvd_info2\t")))
                runs << run;
        return runs;
    }

    FakeToolFolder tool;
    QTemporaryDir home;
    QList<QProcess*> started;
    bool ok = false;
};

// Whether a program answers on the socket.
bool Listening(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(path);
    return socket.waitForConnected(200);
}

// A first program in folders of its own, and a connection to it from this process.
struct Listener {
    QTemporaryDir runtime;
    QTemporaryDir settings;
    SingleInstance instance{runtime.path(), settings.path()};
    QSignalSpy received{&instance, &SingleInstance::filesReceived};
    QLocalSocket client;

    bool connect() {
        client.connectToServer(instance.serverName());
        return client.waitForConnected(5000);
    }
};

// A second start's whole run: it must end by itself, successfully.
bool EndsByItself(QProcess* p, QString* output) {
    const bool finished = p->waitForFinished(30000);
    *output = QString::fromLocal8Bit(p->readAllStandardOutput() + p->readAllStandardError());
    return finished && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void filesTravelWhole_data() {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("none: only brought forward") << QStringList{};
        QTest::newRow("one image") << QStringList{"/games/Alpha Quest.iso"};
        QTest::newRow("several, with odd characters")
            << QStringList{"/games/a.iso", "/games/ä \"b\"\n.nrg", "/games/c.cue"};
    }
    void filesTravelWhole() {
        QFETCH(QStringList, files);
        const QByteArray message = SingleInstance::EncodeFiles(files);
        QStringList decoded{QStringLiteral("untouched")};
        QVERIFY(SingleInstance::DecodeFiles(message, &decoded));
        QCOMPARE(decoded, files);
        // A message that has not fully arrived, or one with more behind it, is not taken.
        QStringList partial;
        QVERIFY(!SingleInstance::DecodeFiles(message.left(message.size() - 1), &partial));
        QVERIFY(!SingleInstance::DecodeFiles(message + 'x', &partial));
    }

    void foreignMessagesAreRefused_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("open /etc/passwd\n");
        QByteArray otherVersion = SingleInstance::EncodeFiles({QStringLiteral("/a.iso")});
        otherVersion[7] = 2;
        QTest::newRow("another version") << otherVersion;
    }
    void foreignMessagesAreRefused() {
        QFETCH(QByteArray, message);
        QStringList files;
        QVERIFY(!SingleInstance::DecodeFiles(message, &files));
        QVERIFY(files.isEmpty());
    }

    // One socket per settings folder, whichever way the folder is written.
    void socketNameFollowsTheSettingsFolder() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("one"))));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("two"))));
        QVERIFY(
            QFile::link(dir.filePath(QStringLiteral("one")), dir.filePath(QStringLiteral("link"))));
        const auto name = [&](const QString& folder) {
            return SingleInstance::ServerName(QStringLiteral("/run/user/1000"),
                                              dir.filePath(folder));
        };
        QVERIFY(name(QStringLiteral("one")).startsWith(QLatin1String("/run/user/1000/kestova-")));
        QVERIFY(name(QStringLiteral("one")) != name(QStringLiteral("two")));
        QCOMPARE(name(QStringLiteral("link")), name(QStringLiteral("one")));
        QCOMPARE(name(QStringLiteral("one/")), name(QStringLiteral("one")));
    }

    void argumentsBecomeAbsolutePaths_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("relative") << QStringList{"game.iso", "../other/b.cue"}
                                  << QStringList{"/home/u/games/game.iso", "/home/u/other/b.cue"};
        QTest::newRow("absolute") << QStringList{"/srv/x/./a.iso"} << QStringList{"/srv/x/a.iso"};
        QTest::newRow("file URL") << QStringList{"file:///srv/My%20Games/a.iso"}
                                  << QStringList{"/srv/My Games/a.iso"};
        QTest::newRow("empty argument") << QStringList{""} << QStringList{};
    }
    void argumentsBecomeAbsolutePaths() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, paths);
        QCOMPARE(ImagePathsFromArguments(arguments, QStringLiteral("/home/u/games")), paths);
    }

    // A socket left behind by a program that was killed does not keep the next one from
    // listening.
    void aDeadSocketIsReplaced() {
        QTemporaryDir runtime;
        QTemporaryDir settings;
        SingleInstance first(runtime.path(), settings.path());
        QVERIFY(LeaveDeadSocket(first.serverName()));
        QCOMPARE(first.start({}), SingleInstance::Start::First);
        QVERIFY2(first.problem().isEmpty(), qPrintable(first.problem()));
    }

    // The first program takes a message however it arrives, answers, and passes the files on.
    void theFirstProgramTakesTheFilesAndAnswers() {
        Listener first;
        QCOMPARE(first.instance.start({}), SingleInstance::Start::First);
        QVERIFY(first.connect());
        QLocalSocket& client = first.client;
        QSignalSpy& received = first.received;
        const QStringList files{QStringLiteral("/games/a.iso"), QStringLiteral("/games/b c.cue")};
        const QByteArray message = SingleInstance::EncodeFiles(files);
        client.write(message.left(7)); // in two pieces
        QVERIFY(client.waitForBytesWritten(5000));
        QTest::qWait(50);
        QCOMPARE(received.size(), 0);
        client.write(message.mid(7));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), files);
        QTRY_VERIFY(client.bytesAvailable() > 0);
        char answer = 0;
        QVERIFY(client.getChar(&answer));
        QCOMPARE(answer, 'K');
    }

    // Anything far larger than a list of files is cut off unread.
    void anOversizedMessageIsCutOff() {
        Listener first;
        QCOMPARE(first.instance.start({}), SingleInstance::Start::First);
        QVERIFY(first.connect());
        QLocalSocket& client = first.client;
        QSignalSpy& received = first.received;
        client.write(QByteArray(SingleInstance::MaxMessageBytes + 4096, 'x'));
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QLocalSocket::UnconnectedState, 20000);
        QCOMPARE(received.size(), 0);
    }

    void aRuntimeFolderThatCannotBeMadeStartsAlone() {
        QTemporaryDir dir;
        WriteFileBytes(dir.filePath(QStringLiteral("file")), "not a folder");
        SingleInstance instance(dir.filePath(QStringLiteral("file/run")), dir.path());
        QCOMPARE(instance.start({}), SingleInstance::Start::Alone);
        QVERIFY(!instance.problem().isEmpty());
    }

    // Two real programs: the second start hands its image (named relative to where it was
    // started) to the first, which opens it as Browse would; a start without files only
    // brings the first forward. After the first was killed, its socket is taken over.
    void aSecondStartHandsItsImageToTheFirst() {
        ProgramFolder folder;
        QVERIFY(folder.ok);
        QProcess* first = folder.start({});
        QVERIFY(first->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(Listening(folder.socketPath()), 30000);

        const QString images = folder.home.path() + QStringLiteral("/images");
        QVERIFY(QDir().mkpath(images));
        WriteFileBytes(images + QStringLiteral("/Alpha Quest.iso"), QByteArray(2048, '\0'));
        QString output;
        QVERIFY2(EndsByItself(folder.start({QStringLiteral("Alpha Quest.iso")}, images), &output),
                 qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("already running")), qPrintable(output));
        QTRY_COMPARE_WITH_TIMEOUT(folder.discInfoRuns(),
                                  QStringList{"cdvd_info2\t" + images + "/Alpha Quest.iso"}, 30000);

        QVERIFY2(EndsByItself(folder.start({}), &output), qPrintable(output));
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(folder.discInfoRuns().size(), 1);

        first->kill();
        QVERIFY(first->waitForFinished());
        QVERIFY(QFileInfo::exists(folder.socketPath())); // left behind
        QProcess* next = folder.start({});
        QVERIFY(next->waitForStarted());
        // The next program listens again: a later start hands over to it and ends.
        QTRY_VERIFY_WITH_TIMEOUT(Listening(folder.socketPath()), 30000);
        QVERIFY2(EndsByItself(folder.start({}), &output), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("already running")), qPrintable(output));
        QCOMPARE(next->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
