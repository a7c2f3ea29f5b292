#include "status_server/StatusRequest.h"

#include "status_server/StatusPage.h"

#include <algorithm>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The first row of "from=N" in a query ("a=1&from=101"): N when it is a whole number from 1
// on, written with at most nine digits; 1 otherwise.
int fromRowOf(QByteArrayView query) {
    while (!query.isEmpty()) {
        const qsizetype amp = query.indexOf('&');
        const QByteArrayView pair = amp < 0 ? query : query.first(amp);
        query = amp < 0 ? QByteArrayView() : query.sliced(amp + 1);
        if (!pair.startsWith("from="))
            continue;
        const QByteArrayView digits = pair.sliced(5);
        if (digits.isEmpty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 1;
        return std::max(1, digits.toInt());
    }
    return 1;
}

// Where the head ends (the position after its first empty line) at or after `from`, -1 when
// it has not ended.
qsizetype headEndFrom(QByteArrayView received, qsizetype from) {
    const qsizetype lf = received.indexOf("\n\n", std::max<qsizetype>(0, from - 1));
    const qsizetype crlf = received.indexOf("\r\n\r\n", std::max<qsizetype>(0, from - 3));
    if (lf < 0)
        return crlf < 0 ? -1 : crlf + 4;
    return crlf < 0 ? lf + 2 : std::min(lf + 2, crlf + 4);
}

} // namespace

StatusTarget ReadStatusRequest(QByteArrayView received, bool ended) {
    const qsizetype get = received.indexOf("GET");
    if (get < 0)
        return {};
    qsizetype lineEnd = received.indexOf('\n', get);
    if (lineEnd < 0) {
        if (!ended)
            return {};
        lineEnd = received.size();
    }
    // The target: the word after the method.
    qsizetype start = get + 3;
    while (start < lineEnd && !isBlank(received[start]))
        ++start; // the rest of the method's word
    while (start < lineEnd && isBlank(received[start]))
        ++start;
    qsizetype end = start;
    while (end < lineEnd && !isBlank(received[end]) && received[end] != '\r' &&
           received[end] != '?')
        ++end;
    if (received.sliced(start, end - start) != QByteArrayView(StatusJsonPath))
        return {StatusRequest::Page, 1};
    qsizetype queryEnd = end;
    if (end < lineEnd && received[end] == '?') {
        queryEnd = end + 1;
        while (queryEnd < lineEnd && !isBlank(received[queryEnd]) && received[queryEnd] != '\r')
            ++queryEnd;
    }
    const QByteArrayView query =
        queryEnd > end ? received.sliced(end + 1, queryEnd - end - 1) : QByteArrayView();
    return {StatusRequest::Json, fromRowOf(query)};
}

StatusRequestReader::State StatusRequestReader::add(QByteArrayView bytes) {
    if (m_state != State::Reading)
        return m_state;
    const qsizetype old = m_received.size();
    // One byte past the limit is enough to know the limit is passed.
    m_received.append(bytes.first(std::min<qsizetype>(bytes.size(), m_limit + 1 - old)));
    if (m_get < 0)
        m_get = m_received.indexOf("GET", std::max<qsizetype>(0, old - 2));
    if (m_get >= 0 && m_lineEnd < 0)
        m_lineEnd = m_received.indexOf('\n', std::max(m_get + 3, old));
    if (m_headEnd < 0)
        m_headEnd = headEndFrom(m_received, old);

    // The decision is the one reached first, counted in bytes received.
    const qsizetype answerAt = m_lineEnd >= 0 && m_lineEnd < m_limit ? m_lineEnd + 1 : -1;
    // A head that ended before any "GET" was whole.
    const qsizetype unansweredAt =
        m_headEnd >= 0 && (m_get < 0 || m_get + 3 > m_headEnd) ? m_headEnd : -1;
    const qsizetype tooMuchAt = m_received.size() > m_limit ? m_limit + 1 : -1;
    qsizetype dropAt = unansweredAt;
    if (tooMuchAt >= 0 && (dropAt < 0 || tooMuchAt < dropAt))
        dropAt = tooMuchAt;
    if (answerAt >= 0 && (dropAt < 0 || answerAt < dropAt)) {
        m_target = ReadStatusRequest(QByteArrayView(m_received).first(answerAt));
        m_state = State::Answer;
    } else if (dropAt >= 0) {
        m_state = State::Drop;
    }
    return m_state;
}

StatusRequestReader::State StatusRequestReader::end() {
    if (m_state != State::Reading)
        return m_state;
    if (m_get >= 0) {
        m_target = ReadStatusRequest(m_received, true);
        m_state = State::Answer;
    } else {
        m_state = State::Drop;
    }
    return m_state;
}
