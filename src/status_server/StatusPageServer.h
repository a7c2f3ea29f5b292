#pragma once

#include "status_server/StatusPage.h"

#include <QHostAddress>
#include <QObject>
#include <functional>

class QTcpServer;
class QTcpSocket;

// Serves the status page on one TCP port, in the thread that owns it (the user-interface
// thread): every connection is served on its own, answered once when its request holds "GET"
// and closed after the response. A request is held in a bounded buffer; a connection that
// sends too much, never completes a request, or takes too long is dropped.
class StatusPageServer final : public QObject {
    Q_OBJECT
public:
    using ValuesSource = std::function<StatusPageValues()>;

    struct Limits {
        int requestBytes = 8192;     // a request head larger than this is dropped
        int requestTimeoutMs = 5000; // from the connection to its complete request
        int lingerMs = 2000;         // after the response, for the client to finish and close
        int maxConnections = 256;    // more wait in the listen backlog
    };

    explicit StatusPageServer(ValuesSource values, QObject* parent = nullptr);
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

    int openConnections() const { return m_open; }
    qint64 answered() const { return m_answered; }

private:
    void acceptPending();
    void serve(QTcpSocket* socket);
    void finished(QTcpSocket* socket);

    ValuesSource m_values;
    Limits m_limits;
    QTcpServer* m_server;
    QString m_errorText;
    int m_open = 0;
    qint64 m_answered = 0;
};
