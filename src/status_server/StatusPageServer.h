#pragma once

#include "status_server/StatusRequest.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <functional>

class QTcpServer;

// Serves the status page on one TCP port, in the thread that owns it (the user-interface
// thread). Every connection is served on its own: its request is read (StatusRequestReader,
// within a byte limit), answered once, and the whole answer is delivered before the connection
// is closed, also when the client has already closed its sending side. A connection that sends
// too much, never completes a request or takes too long is dropped. One address (an IPv6
// client: its /64 network) holds a few connections at most, so that others are always served;
// beyond the total limit, connections wait their turn.
class StatusPageServer final : public QObject {
    Q_OBJECT
public:
    // The complete response to a request.
    using Responder = std::function<QByteArray(const StatusTarget&)>;

    struct Limits {
        int requestBytes = 8192;     // a request head larger than this is dropped
        int requestTimeoutMs = 5000; // to receive the request, and again to deliver the answer
        int lingerMs = 2000;         // after the answer, for the client to finish and close
        int maxConnections = 256;    // served at once; as many more wait their turn
        int connectionsPerAddress = 8;
    };

    explicit StatusPageServer(Responder responder, QObject* parent = nullptr);
    ~StatusPageServer() override;

    void setLimits(const Limits& limits) { m_limits = limits; }

    // Opens the port; false with errorText() when it cannot be opened.
    bool listen(const QHostAddress& address, quint16 port);
    // Closes the port and every open connection.
    void close();
    bool isListening() const;
    quint16 port() const;
    // Why the last listen() failed, in words for the user.
    QString errorText() const { return m_errorText; }

    // Connections being served or waiting their turn.
    int openConnections() const {
        return static_cast<int>(m_connections.size() + m_waiting.size());
    }
    qint64 answered() const { return m_answered; }
    // Connections closed at once because their address held its share already, or too many
    // were waiting.
    qint64 refused() const { return m_refused; }

private:
    class Listener;
    class Connection;
    friend class Listener;
    friend class Connection;

    struct Waiting {
        int descriptor;
        QByteArray peer;
    };

    void incoming(int descriptor);
    void serve(int descriptor, const QByteArray& peer);
    void finished(Connection* connection);

    Responder m_responder;
    Limits m_limits;
    Listener* m_listener;
    QString m_errorText;
    QList<Connection*> m_connections;
    QList<Waiting> m_waiting;
    QHash<QByteArray, int> m_perPeer; // connections held by each address
    qint64 m_answered = 0;
    qint64 m_refused = 0;
};
