#include "status_server/StatusPageServer.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString reasonFor(const QTcpServer& server) {
    switch (server.serverError()) {
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("the port is already in use by another program");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("this user has no right to open it");
    default:
        return server.errorString();
    }
}

// Who a connection comes from, as the per-address limit counts it: an IPv4 address (also one
// written as IPv6), or the /64 network of an IPv6 address, which one client holds whole.
QByteArray peerOf(int descriptor) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        return QByteArray(reinterpret_cast<const char*>(&v4.sin_addr), 4);
    }
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        const auto* bytes = reinterpret_cast<const char*>(&v6.sin6_addr);
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr))
            return QByteArray(bytes + 12, 4);
        return QByteArray(bytes, 8);
    }
    return {};
}

} // namespace

// The listening socket; each accepted connection goes to the server as a plain descriptor.
class StatusPageServer::Listener final : public QTcpServer {
public:
    explicit Listener(StatusPageServer& server) : QTcpServer(&server), m_server(server) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        m_server.incoming(static_cast<int>(descriptor));
    }

private:
    StatusPageServer& m_server;
};

// One connection, from its request to its close.
class StatusPageServer::Connection final : public QObject {
public:
    Connection(StatusPageServer& server, int descriptor, QByteArray peer)
        : QObject(&server), m_server(server), m_descriptor(descriptor), m_peer(std::move(peer)),
          m_reader(server.m_limits.requestBytes),
          m_read(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)),
          m_write(new QSocketNotifier(descriptor, QSocketNotifier::Write, this)),
          m_deadline(new QTimer(this)) {
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
        m_write->setEnabled(false);
        connect(m_read, &QSocketNotifier::activated, this, &Connection::readable);
        connect(m_write, &QSocketNotifier::activated, this, &Connection::send);
        // One deadline for the whole request, so a client that trickles bytes cannot hold the
        // connection longer than a silent one; then one to deliver the answer, then the linger.
        m_deadline->setSingleShot(true);
        connect(m_deadline, &QTimer::timeout, this, &Connection::close);
        m_deadline->start(server.m_limits.requestTimeoutMs);
        // A request that came with the connection is read at once.
        QTimer::singleShot(0, this, &Connection::readable);
    }

    ~Connection() override {
        delete m_read;
        delete m_write;
        ::close(m_descriptor);
    }

    const QByteArray& peer() const { return m_peer; }

    // Ends the connection now, whatever it was doing.
    void close() {
        if (m_closed)
            return;
        m_closed = true;
        m_read->setEnabled(false);
        m_write->setEnabled(false);
        m_deadline->stop();
        m_server.finished(this);
    }

private:
    void readable() {
        char buffer[4096];
        while (!m_closed && !m_peerClosed) {
            const ssize_t n = ::recv(m_descriptor, buffer, sizeof buffer, 0);
            if (n > 0) {
                // After the answer, the rest of the request is read and dropped: closing with
                // unread bytes would reset the connection and could lose the answer.
                if (m_reader.state() == StatusRequestReader::State::Reading)
                    decide(m_reader.add(QByteArrayView(buffer, n)));
                continue;
            }
            if (n == 0) {
                // The client has closed its sending side; it may still be reading.
                m_peerClosed = true;
                m_read->setEnabled(false);
                if (m_reader.state() == StatusRequestReader::State::Reading)
                    decide(m_reader.end());
                else if (m_answer.isEmpty())
                    close(); // everything has been delivered
                return;
            }
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                close(); // reset by the client
            return;
        }
    }

    void decide(StatusRequestReader::State state) {
        if (state == StatusRequestReader::State::Drop) {
            close();
        } else if (state == StatusRequestReader::State::Answer) {
            m_answer =
                m_server.m_responder ? m_server.m_responder(m_reader.target()) : QByteArray();
            ++m_server.m_answered;
            m_deadline->start(m_server.m_limits.requestTimeoutMs);
            send();
        }
    }

    void send() {
        while (!m_closed && m_sent < m_answer.size()) {
            const ssize_t n = ::send(m_descriptor, m_answer.constData() + m_sent,
                                     static_cast<size_t>(m_answer.size() - m_sent), MSG_NOSIGNAL);
            if (n > 0) {
                m_sent += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                m_write->setEnabled(true); // the rest once the client has read some
                return;
            }
            close(); // the client has gone
            return;
        }
        if (m_closed)
            return;
        m_write->setEnabled(false);
        m_answer.clear();
        // All of the answer is on its way: no more to say. The connection stays until the
        // client closes it, or the linger time ends.
        ::shutdown(m_descriptor, SHUT_WR);
        if (m_peerClosed) {
            close();
            return;
        }
        m_deadline->start(m_server.m_limits.lingerMs);
    }

    StatusPageServer& m_server;
    int m_descriptor;
    QByteArray m_peer;
    StatusRequestReader m_reader;
    QSocketNotifier* m_read;
    QSocketNotifier* m_write;
    QTimer* m_deadline;
    QByteArray m_answer; // what is still being sent
    qsizetype m_sent = 0;
    bool m_peerClosed = false;
    bool m_closed = false;
};

StatusPageServer::StatusPageServer(Responder responder, QObject* parent)
    : QObject(parent), m_responder(std::move(responder)), m_listener(new Listener(*this)) {
    // A failed accept (no descriptor left, for one) stops the listener from accepting; it
    // accepts again a moment later rather than never.
    connect(m_listener, &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(100, this, [this] {
            if (m_listener->isListening())
                m_listener->resumeAccepting();
        });
    });
}

StatusPageServer::~StatusPageServer() {
    close();
}

bool StatusPageServer::listen(const QHostAddress& address, quint16 port) {
    if (m_listener->isListening())
        return true;
    m_errorText.clear();
    m_listener->setListenBacklogSize(128);
    if (m_listener->listen(address, port))
        return true;
    m_errorText = reasonFor(*m_listener);
    return false;
}

void StatusPageServer::close() {
    m_listener->close();
    const QList<Connection*> open = m_connections;
    m_connections.clear();
    for (Connection* connection : open)
        delete connection;
    for (const Waiting& w : m_waiting)
        ::close(w.descriptor);
    m_waiting.clear();
    m_perPeer.clear();
}

bool StatusPageServer::isListening() const {
    return m_listener->isListening();
}

quint16 StatusPageServer::port() const {
    return m_listener->serverPort();
}

void StatusPageServer::incoming(int descriptor) {
    const QByteArray peer = peerOf(descriptor);
    int& held = m_perPeer[peer];
    // Connections waiting their turn are bounded too.
    if (held >= m_limits.connectionsPerAddress ||
        m_waiting.size() >= qsizetype(m_limits.maxConnections)) {
        if (held == 0)
            m_perPeer.remove(peer);
        ::close(descriptor);
        ++m_refused;
        return;
    }
    ++held;
    if (m_connections.size() >= m_limits.maxConnections)
        m_waiting.append({descriptor, peer});
    else
        serve(descriptor, peer);
}

void StatusPageServer::serve(int descriptor, const QByteArray& peer) {
    m_connections.append(new Connection(*this, descriptor, peer));
}

void StatusPageServer::finished(Connection* connection) {
    if (!m_connections.removeOne(connection))
        return;
    if (int& held = m_perPeer[connection->peer()]; --held <= 0)
        m_perPeer.remove(connection->peer());
    connection->deleteLater();
    while (!m_waiting.isEmpty() && m_connections.size() < m_limits.maxConnections) {
        const Waiting next = m_waiting.takeFirst();
        serve(next.descriptor, next.peer);
    }
}
