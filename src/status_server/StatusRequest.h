#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What a viewer of the status page asks for, read from the bytes its connection has sent.
// Pure: no sockets.

// What a request asks for.
enum class StatusRequest {
    Incomplete, // no "GET" yet, or its request line has not ended
    Page,
    Json,
};

// A request with its target read: the page, or the JSON answer and the first job row it lists
// ("/status.json?from=N", rows counted from 1; 1 when the query names none or no number).
struct StatusTarget {
    StatusRequest request = StatusRequest::Incomplete;
    int fromRow = 1;
    bool operator==(const StatusTarget&) const = default;
};

// "GET" (case-sensitive, anywhere) followed by the end of its line makes a request; `ended`
// says the connection has ended, which ends the line too. Its target "/status.json" (a query
// after "?" allowed) asks for the JSON answer, any other the page.
StatusTarget ReadStatusRequest(QByteArrayView received, bool ended = false);

// Reads one connection's request as its bytes arrive. The decision depends only on the bytes,
// never on how they were split into reads: it is the one reached at the first byte that
// decides it. A request line holding "GET" that ends is answered; a head that ends without
// "GET", or more than the byte limit without a decision, is dropped; when the connection ends
// first, a "GET" received so far is answered as a request line that ended there. At most the
// limit is kept.
class StatusRequestReader {
public:
    enum class State { Reading, Answer, Drop };

    explicit StatusRequestReader(int limitBytes) : m_limit(limitBytes) {}

    // The next bytes received; once decided, further bytes change nothing.
    State add(QByteArrayView bytes);
    // The peer has closed its side: nothing more will come.
    State end();

    State state() const { return m_state; }
    // What to answer, once the state is Answer.
    const StatusTarget& target() const { return m_target; }
    qsizetype buffered() const { return m_received.size(); }

private:
    int m_limit;
    State m_state = State::Reading;
    StatusTarget m_target;
    QByteArray m_received;
    qsizetype m_get = -1;     // where the first "GET" begins
    qsizetype m_lineEnd = -1; // the line feed that ends its line
    qsizetype m_headEnd = -1; // the position after the first empty line
};
