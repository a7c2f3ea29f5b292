/*
 * Decides at start whether this program serves a settings folder or passes its files to one that
 * already does. Under a lock file, start tries the socket and then either sends the files through
 * handOver or begins to listen; accept later takes such messages and emits filesReceived. Both
 * ends rely on the same encoding and on a single answer byte. start blocks while it waits, whereas
 * the receiving side works through signals and needs a running event loop.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint32 Magic = 0x4b535456; // "KSTV"
constexpr quint32 Version = 1;
constexpr char Taken = 'K';
constexpr int ConnectTimeoutMs = 2000;
constexpr int DecisionLockTimeoutMs = 10000;

// The user id of the program at the other end of a local socket; -1 when it cannot be told.
long PeerUserId(qintptr descriptor) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    // The kernel recorded these credentials when the connection was made; they are not something
    // the peer sends.
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return long(credentials.uid);
}

} // namespace

SingleInstance::SingleInstance(const QString& runtimeFolder, const QString& settingsFolder,
                               QObject* parent)
    : QObject(parent), m_runtimeFolder(runtimeFolder),
      m_name(ServerName(runtimeFolder, settingsFolder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName(const QString& runtimeFolder, const QString& settingsFolder) {
    const QFileInfo folder(settingsFolder);
    const QString canonical = folder.canonicalFilePath();
    // The canonical path resolves links, so two spellings of one folder give the same name. It is
    // empty for a folder that does not exist, hence the absolute path.
    const QString key =
        QDir::cleanPath(canonical.isEmpty() ? folder.absoluteFilePath() : canonical);
    // Sixteen hex digits keep the name short, as the path of a local socket has a small length
    // limit.
    const QByteArray digest =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QDir::cleanPath(runtimeFolder) + QStringLiteral("/kestova-") +
           QString::fromLatin1(digest);
}

QByteArray SingleInstance::EncodeFiles(const QStringList& files) {
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        // The fixed version keeps the layout the same between programs running with different Qt 6
        // releases.
        out.setVersion(QDataStream::Qt_6_0);
        out << files;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    // The header takes 12 bytes, and the size counts the body alone, which lets the receiver tell
    // when the message is complete.
    out << Magic << Version << quint32(body.size());
    message += body;
    return message;
}

bool SingleInstance::DecodeFiles(const QByteArray& message, QStringList* files) {
    QDataStream in(message);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint32 version = 0;
    quint32 size = 0;
    in >> magic >> version >> size;
    constexpr qsizetype header = 3 * sizeof(quint32);
    if (in.status() != QDataStream::Ok || magic != Magic || version != Version ||
        message.size() - header != qsizetype(size))
        return false;
    QStringList list;
    in >> list;
    // Bytes left over after the list are refused too, and the caller's list is changed only once
    // every check has passed.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return false;
    *files = list;
    return true;
}

SingleInstance::Start SingleInstance::start(const QStringList& files) {
    m_problem.clear();
    if (!QDir().mkpath(m_runtimeFolder)) {
        m_problem = QStringLiteral("the folder %1 could not be made").arg(m_runtimeFolder);
        return Start::Alone;
    }
    // Two programs started at the same moment decide one after the other, so only one of
    // them listens and the other hands its files to it.
    QLockFile decision(m_name + QStringLiteral(".lock"));
    decision.setStaleLockTime(0); // a lock is stale only when its program has gone
    // The lock is held until decision goes out of scope on return, so a first program already
    // listens when the next one tries to connect.
    if (!decision.tryLock(DecisionLockTimeoutMs)) {
        m_problem =
            QStringLiteral("the lock %1 is held by another program").arg(decision.fileName());
        return Start::Alone;
    }
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (socket.waitForConnected(ConnectTimeoutMs)) {
        if (handOver(socket, files))
            return Start::HandedOver;
        // The socket is left in place, since a program still listens on it.
        m_problem = QStringLiteral("the Kestova that is running did not answer");
        return Start::Alone;
    }
    // Nobody listens: a socket left behind by a program that ended without removing it is
    // taken away.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    // Must be set before listen, which applies the access rights as it creates the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        m_problem = QStringLiteral("the socket %1 could not be made: %2")
                        .arg(m_name, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return Start::Alone;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return Start::First;
}

bool SingleInstance::handOver(QLocalSocket& socket, const QStringList& files) {
    socket.write(EncodeFiles(files));
    // The timeout applies to each wait on its own, not to the whole exchange.
    if (!socket.waitForBytesWritten(AnswerTimeoutMs))
        return false;
    // The running program answers once it has taken the files.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(AnswerTimeoutMs))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == Taken;
}

void SingleInstance::accept() {
    // One signal may stand for several waiting connections, so the loop takes them all.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (PeerUserId(socket->socketDescriptor()) != long(geteuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The message so far lives as long as the connection that reads it.
        auto received = std::make_shared<QByteArray>();
        // A message may arrive in pieces; each one is appended and the whole is decoded again from
        // its start.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received] {
            *received += socket->readAll();
            if (received->size() > MaxMessageBytes) {
                socket->abort();
                return;
            }
            QStringList files;
            if (!DecodeFiles(*received, &files))
                return; // not all there yet
            // The answer goes out before the signal is emitted, so the other program does not wait
            // for the files to be opened.
            socket->putChar(Taken);
            socket->flush();
            // Closes only after pending bytes are written; disconnected then deletes the socket.
            socket->disconnectFromServer();
            emit filesReceived(files);
        });
    }
}
