#include "status_server/StatusPageServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>

namespace {

const char* kReceivedProperty = "statusReceived";
const char* kAnsweredProperty = "statusAnswered";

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

} // namespace

StatusPageServer::StatusPageServer(ValuesSource values, QObject* parent)
    : QObject(parent), m_values(std::move(values)), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &StatusPageServer::acceptPending);
}

StatusPageServer::~StatusPageServer() {
    close();
}

bool StatusPageServer::listen(const QHostAddress& address, quint16 port) {
    if (m_server->isListening())
        return true;
    m_errorText.clear();
    m_server->setListenBacklogSize(128);
    if (m_server->listen(address, port)) {
        if (m_open >= m_limits.maxConnections)
            m_server->pauseAccepting();
        return true;
    }
    m_errorText = reasonFor(*m_server);
    return false;
}

void StatusPageServer::close() {
    m_server->close();
    const QList<QTcpSocket*> sockets = findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        delete socket;
    }
    m_open = 0;
}

bool StatusPageServer::isListening() const {
    return m_server->isListening();
}

quint16 StatusPageServer::port() const {
    return m_server->serverPort();
}

void StatusPageServer::acceptPending() {
    while (m_open < m_limits.maxConnections && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        socket->setParent(this);
        ++m_open;
        serve(socket);
    }
    if (m_open >= m_limits.maxConnections)
        m_server->pauseAccepting();
}

void StatusPageServer::serve(QTcpSocket* socket) {
    // One deadline for the whole request, so a client that trickles bytes cannot hold the
    // connection longer than a silent one; after the answer, the linger time.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, socket] { finished(socket); });
    deadline->start(m_limits.requestTimeoutMs);

    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { finished(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        // The peer's close is seen as an error too; disconnected() follows for a connected
        // socket, but not always for one that never got that far.
        if (socket->state() != QAbstractSocket::ConnectedState)
            finished(socket);
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [socket] {
        // All of the answer has left: no more to say. The client may still be sending the rest
        // of its request; reading on until it closes keeps the answer from being lost to a
        // reset.
        if (socket->bytesToWrite() == 0 && socket->property(kAnsweredProperty).toBool())
            ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, deadline] {
        if (socket->property(kAnsweredProperty).toBool()) {
            socket->readAll(); // the rest of an answered request, dropped
            return;
        }
        QByteArray received = socket->property(kReceivedProperty).toByteArray();
        const qint64 room = m_limits.requestBytes - received.size();
        received += socket->read(room + 1);
        if (received.size() > m_limits.requestBytes) {
            finished(socket); // too much for a request
            return;
        }
        const StatusRequest request = ClassifyStatusRequest(received);
        if (request == StatusRequest::Incomplete) {
            if (IsUnansweredRequestHead(received))
                finished(socket);
            else
                socket->setProperty(kReceivedProperty, received);
            return;
        }
        socket->setProperty(kReceivedProperty, QVariant());
        socket->setProperty(kAnsweredProperty, true);
        const StatusPageValues values = m_values ? m_values() : StatusPageValues{};
        socket->write(request == StatusRequest::Json ? BuildStatusJson(values)
                                                     : BuildStatusPage(values));
        ++m_answered;
        deadline->start(m_limits.lingerMs);
    });
    if (socket->bytesAvailable() > 0)
        emit socket->readyRead();
}

void StatusPageServer::finished(QTcpSocket* socket) {
    if (socket->property("statusFinished").toBool())
        return;
    socket->setProperty("statusFinished", true);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    --m_open;
    if (m_server->isListening() && m_open < m_limits.maxConnections) {
        m_server->resumeAccepting();
        acceptPending();
    }
}
