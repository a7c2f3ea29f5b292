// The status page's texts, the request reader, the answers built once per change, and the
// server on a free loopback port: what one client, several clients, clients that close their
// side early and misbehaving clients get.
#include "jobs/JobQueue.h"
#include "jobs/RunProgress.h"
#include "platform/Waits.h"
#include "status_server/StatusAnswers.h"
#include "status_server/StatusPage.h"
#include "status_server/StatusPageServer.h"
#include "status_server/StatusRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>
#include <sys/socket.h>

namespace {

// The fields hold bare values, and the builders add the wording around them: currentPercent "45"
// appears as "45%" in the expected body, and jobNumber 1 with jobCount 5 as "Job 1 of 5". A change
// here must be matched in kExampleBody, which spells out the same values by hand.
StatusPageValues ExampleValues() {
    StatusPageValues v;
    v.task = QStringLiteral("Install Game");
    v.currentPercent = QStringLiteral("45");
    v.currentElapsed = QStringLiteral("00:10:00");
    v.remaining = QStringLiteral("Time remaining: n/a");
    // Runs the caption through the real parser, so the expected body shows "5.20 MB/sec" without
    // the "Speed: " label. A fault in SpeedFromCaption would therefore also fail the byte-for-byte
    // page test.
    v.speed = SpeedFromCaption(QStringLiteral("Speed: 5.20 MB/sec"));
    v.overallPercent = QStringLiteral("20");
    v.jobNumber = 1;
    v.jobCount = 5;
    v.overallElapsed = QStringLiteral("00:12:30");
    return v;
}

// The page of the example values, as a browser receives it.
const QByteArray kExampleBody =
    "<html>\r\n\r\n<body bgcolor=black>\r\n\r\n\r\n\r\n\r\n"
    "<TABLE BORDER=2 CELLPADDING=4 BGCOLOR=gray BORDERCOLORDARK=black BORDERCOLORLIGHT=white>"
    "\r\n\r\n"
    "<TR> <TH COLSPAN=2 BGCOLOR=\"#3232FF\">Current Task</TH> </TR>\r\n\r\n"
    "<TR> <TD>Current Task</TD>      <TD>Install Game</TD> </TR>\r\n\r\n"
    "<TR> <TD>Percent Complete</TD>  <TD>45%</TD> </TR>\r\n\r\n"
    "<TR> <TD>Elapsed Time</TD>      <TD>00:10:00</TD> </TR>\r\n\r\n"
    "<TR> <TD>Time Remaining</TD>    <TD>Time remaining: n/a</TD> </TR>\r\n\r\n"
    "<TR> <TD>Transfer Speed</TD>    <TD>5.20 MB/sec</TD> </TR>\r\n\r\n"
    "<TR> <TH COLSPAN=2 BGCOLOR=\"#3232FF\">Overall</TH> </TR>\r\n\r\n"
    "<TR> <TD>Percent Complete</TD>  <TD>20%</TD> </TR>\r\n\r\n"
    "<TR> <TD>Job Status</TD>        <TD>Job 1 of 5</TD> </TR>\r\n\r\n"
    "<TR> <TD>Elapsed Time</TD>      <TD>00:12:30</TD> </TR>\r\n\r\n"
    "</TABLE>\r\n\r\n\r\n"
    "</body>\r\n\r\n"
    "</html>\r\n";

// The first blank line ends the header, and the 4 bytes of "\r\n\r\n" stay with it. It has to be
// the first match, because the page body holds blank lines of its own, the earliest right after
// "<html>".
QByteArray HeaderOf(const QByteArray& response) {
    return response.left(response.indexOf("\r\n\r\n") + 4);
}
QByteArray BodyOf(const QByteArray& response) {
    return response.mid(response.indexOf("\r\n\r\n") + 4);
}
// Reads the length the response declares, so tests can compare it with the body that really
// follows. The 16 is the length of "Content-Length: ", and the number runs up to the next '\r'.
// Without that header the result is -1, which no body size can equal.
int ContentLength(const QByteArray& response) {
    const QByteArray header = HeaderOf(response);
    const qsizetype at = header.indexOf("Content-Length: ");
    return at < 0 ? -1 : header.mid(at + 16, header.indexOf('\r', at) - at - 16).toInt();
}

// The server's answers for the example values.
QByteArray ExampleAnswer(const StatusTarget& target) {
    // Every request kind except Json gets the page, and the target's fromRow plays no part. The
    // values are created afresh on each call, so a test can build the expected bytes itself and
    // compare them with what came over the socket.
    return target.request == StatusRequest::Json ? BuildStatusJson(ExampleValues())
                                                 : BuildStatusPage(ExampleValues());
}

// A free port on the loopback address.
quint16 FreePort() {
    // Listening on port 0 lets the system choose a free port. The probe is destroyed on return,
    // which releases the port for the server under test. A result of 0 means that listening
    // failed, and init() checks for it.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A client of the loopback server. Waits run the event loop, so the server in this thread
// answers meanwhile.
struct Client {
    // from: the loopback address the client connects from.
    explicit Client(quint16 port, const QHostAddress& from = QHostAddress()) {
        // Binding before connecting fixes the source address the server sees, which lets one
        // process act as viewers from different addresses. With the default null address the
        // system picks the source itself.
        if (!from.isNull())
            socket.bind(from);
        socket.connectToHost(QHostAddress::LocalHost, port);
        // The handlers capture this, so a Client has to stay where it was constructed. Tests that
        // need many clients therefore keep them in unique_ptr, where a growing vector moves only
        // the pointers.
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
    }
    // A connected socket shows only that the system completed the handshake, not that the server
    // has already accepted the connection. Tests that depend on the server's side also wait for
    // openConnections().
    bool connected() {
        return WaitUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; },
                         5000);
    }
    // write() only fills Qt's own buffer, and the flush hands the bytes to the system at once
    // instead of at the next turn of the event loop. That keeps two send() calls apart and lets
    // halfClose() follow directly.
    void send(const QByteArray& data) {
        socket.write(data);
        socket.flush();
    }
    // Closes the client's sending side; it goes on reading.
    void halfClose() {
        // shutdown() acts on the descriptor behind Qt's back, so bytes still in Qt's buffer could
        // no longer be sent afterwards. Flushing first lets the request go out ahead of the end of
        // the stream.
        socket.flush();
        ::shutdown(static_cast<int>(socket.socketDescriptor()), SHUT_WR);
    }
    // The closing of the connection marks the end of an answer here, since the client does not
    // interpret Content-Length. Tests therefore look at received only after this has returned
    // true. False means the time ran out with the connection still open.
    bool waitClosed(int ms = 5000) {
        return WaitUntil([this] { return closed; }, ms);
    }
    QTcpSocket socket;
    // Collects everything that arrived over the connection's life, so a second answer sent by
    // mistake would make the comparison with a single expected response fail.
    QByteArray received;
    bool closed = false;
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. init() and cleanup() run around each of those runs, so every test and every
// row starts with a fresh server whose counters and limits carry nothing over.
class TestStatusPage : public QObject {
    Q_OBJECT
private slots:
    void exampleValuesGiveThePageByteForByte() {
        const QByteArray response = BuildStatusPage(ExampleValues());
        // The expected Date is a fixed text, not the current time. This is also what lets the
        // server tests compare a received response with one built a moment later and demand equal
        // bytes.
        QCOMPARE(HeaderOf(response),
                 QByteArray("HTTP/1.0 200 OK\r\n"
                            "Date: Fri, 31 Dec 1999 23:59:59 GMT\r\n"
                            "Content-Type: text/html\r\n"
                            "Content-Length: " +
                            QByteArray::number(kExampleBody.size()) + "\r\n\r\n"));
        QCOMPARE(BodyOf(response), kExampleBody);
    }

    void insertedValuesAreEscaped_data() {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QByteArray>("cell");
        QTest::newRow("markup") << QStringLiteral("<script>alert(1)</script>")
                                << QByteArray("&lt;script&gt;alert(1)&lt;/script&gt;");
        QTest::newRow("ampersand and quotes")
            << QStringLiteral("Tom & Jerry \"War\" 'Zone'")
            << QByteArray("Tom &amp; Jerry &quot;War&quot; &#39;Zone&#39;");
        // Characters outside ASCII become decimal references to their code point: é is U+00E9,
        // which is 233. The page can then stay plain ASCII and needs no charset in its
        // Content-Type.
        QTest::newRow("accented") << QStringLiteral("Pok\u00e9mon") << QByteArray("Pok&#233;mon");
        // This character is U+1F3AE, held in a QString as two surrogate halves. The expected
        // result is one reference, 127918, so an escaper that went through the string one QChar at
        // a time would fail this row.
        QTest::newRow("beyond the basic plane")
            << QString::fromUtf8("Game \xF0\x9F\x8E\xAE") << QByteArray("Game &#127918;");
        // A line break inside a value is escaped too, as &#13;&#10;, so the only raw line ends in
        // the page are those of the template. The test relies on that when it strips "\r\n" before
        // checking the remaining bytes.
        QTest::newRow("control characters")
            << QStringLiteral("a\tb\r\nc") + QChar(0x1B) + QChar(0x7F) + QChar(0x01)
            << QByteArray("a&#9;b&#13;&#10;c&#27;&#127;&#1;");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void insertedValuesAreEscaped() {
        QFETCH(QString, task);
        QFETCH(QByteArray, cell);
        StatusPageValues v = ExampleValues();
        // The same text goes into two cells, since each inserted value has to be escaped, not just
        // the task name. The speed is set directly here, without SpeedFromCaption, which would cut
        // off its beginning.
        v.task = task;
        v.speed = task;
        const QByteArray response = BuildStatusPage(v);
        QVERIFY(response.contains("<TD>Current Task</TD>      <TD>" + cell + "</TD>"));
        QVERIFY(response.contains("<TD>Transfer Speed</TD>    <TD>" + cell + "</TD>"));
        // The length has to be taken after escaping: "<" is one character in the value but four
        // bytes, "&lt;", in the body. A length counted earlier would make clients cut the page
        // short.
        QCOMPARE(ContentLength(response), BodyOf(response).size());
        // Pure ASCII, and the only control characters are the page's own line ends.
        const QByteArray withoutLineEnds = QByteArray(response).replace("\r\n", "");
        for (const char c : withoutLineEnds) {
            // Where char is signed, the byte 0xE9 would read as -23. The cast keeps it at 233, so
            // the range check compares real byte values and the failure message names the byte
            // that was found.
            const auto byte = static_cast<unsigned char>(c);
            QVERIFY2(byte >= 0x20 && byte < 0x7F, qPrintable(QString::number(byte)));
        }
    }

    void speedIsTakenAfterTheColon_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("speed");
        QTest::newRow("tool speed") << "Speed: 5.20 MB/sec"
                                    << "5.20 MB/sec";
        QTest::newRow("not known") << "Speed: n/a"
                                   << "n/a";
        QTest::newRow("first colon counts") << "Speed: 1:2"
                                            << "1:2";
        // The expected results fit a cut two characters after the first colon. In "Speed: n/a" the
        // colon is at 5 and the text starts at 7; with no colon the index is -1, the cut falls at
        // 1, and "peed" is left. The row pins this behaviour, so a different treatment of captions
        // without a colon shows up here.
        QTest::newRow("no colon") << "Speed"
                                  << "peed";
        QTest::newRow("empty") << ""
                               << "";
    }
    void speedIsTakenAfterTheColon() {
        QFETCH(QString, caption);
        QFETCH(QString, speed);
        QCOMPARE(SpeedFromCaption(caption), speed);
    }

    void jsonAnswersTheSameValuesInUtf8() {
        StatusPageValues v = ExampleValues();
        v.task = QStringLiteral("Install \"Pok\u00e9mon\"");
        // The order of the initialisers matters: the first is read back below as "result" and the
        // last as "name". The second job leaves one field empty and has markup as its name, to
        // show that neither upsets the JSON.
        v.jobs = {{QStringLiteral("Active"), QStringLiteral("Install Game"),
                   QStringLiteral("/isos/a.iso"), QStringLiteral("hdd1:"),
                   QStringLiteral("Pok\u00e9mon")},
                  {QStringLiteral("Error (file not found)"), QStringLiteral("Delete Game"),
                   QStringLiteral("hdd1:"), QString(), QStringLiteral("<b>")}};
        const QByteArray response = BuildStatusJson(v);
        QVERIFY(HeaderOf(response).contains("\r\nContent-Type: application/json\r\n"));
        const QByteArray body = BodyOf(response);
        QCOMPARE(ContentLength(response), body.size());
        // Each é takes two bytes in UTF-8 but is one character once decoded, so the body must be
        // longer than its decoded text. A builder that wrote é as an ASCII escape would give equal
        // sizes and fail.
        QVERIFY(body.size() > QString::fromUtf8(body).size()); // counted in bytes, not characters
        QJsonParseError error{};
        const QJsonObject o = QJsonDocument::fromJson(body, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o[QStringLiteral("task")].toString(), v.task);
        QCOMPARE(o[QStringLiteral("currentPercent")].toString(), QStringLiteral("45"));
        QCOMPARE(o[QStringLiteral("speed")].toString(), QStringLiteral("5.20 MB/sec"));
        QCOMPARE(o[QStringLiteral("remaining")].toString(), QStringLiteral("Time remaining: n/a"));
        QCOMPARE(o[QStringLiteral("jobNumber")].toInt(), 1);
        QCOMPARE(o[QStringLiteral("jobCount")].toInt(), 5);
        const QJsonArray jobs = o[QStringLiteral("jobs")].toArray();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs[1].toObject()[QStringLiteral("result")].toString(),
                 QStringLiteral("Error (file not found)"));
        // The name comes back as "<b>", not "&lt;b&gt;". HTML escaping belongs to the page alone,
        // and a JSON reader has to escape the values itself if it puts them into markup.
        QCOMPARE(jobs[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("<b>"));
    }

    // Default values stand for a run with nothing loaded. The page keeps its layout, with a lone
    // "%" where the number is empty, and the JSON still carries "jobs" as an empty array, so a
    // reader can loop over it without first checking that it exists.
    void emptyQueueGivesZeroJobs() {
        const QByteArray page = BuildStatusPage(StatusPageValues{});
        QVERIFY(page.contains("<TD>Job 0 of 0</TD>"));
        QVERIFY(page.contains("<TD>Percent Complete</TD>  <TD>%</TD>"));
        QCOMPARE(ContentLength(page), BodyOf(page).size());
        const QJsonObject o =
            QJsonDocument::fromJson(BodyOf(BuildStatusJson(StatusPageValues{}))).object();
        QVERIFY(o[QStringLiteral("jobs")].isArray());
        QCOMPARE(o[QStringLiteral("jobs")].toArray().size(), 0);
    }

    void requestsAreClassified_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<int>("request");
        // The enum values travel through the table as int, a type Qt Test can store in a column
        // and print when a comparison fails. The test casts the actual result in the same way.
        const int incomplete = int(StatusRequest::Incomplete), page = int(StatusRequest::Page),
                  json = int(StatusRequest::Json);
        QTest::newRow("browser") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n") << page;
        QTest::newRow("any other target") << QByteArray("GET /favicon.ico HTTP/1.1\r\n") << page;
        QTest::newRow("json") << QByteArray("GET /status.json HTTP/1.1\r\n") << json;
        QTest::newRow("json with a query") << QByteArray("GET /status.json?t=1 HTTP/1.0\n") << json;
        // The path has to match as a whole: "/status.json" followed by a blank or "?" is JSON,
        // while "/status.jsonx" is a target like any other and gets the page.
        QTest::newRow("json as a prefix only")
            << QByteArray("GET /status.jsonx HTTP/1.0\r\n") << page;
        QTest::newRow("bare line") << QByteArray("GET\r\n") << page;
        // Nothing is decided before the line ends, even though the JSON path is already complete
        // here. Deciding early could misread a target whose remaining bytes are still on their
        // way.
        QTest::newRow("line not ended yet") << QByteArray("GET /status.json HTT") << incomplete;
        QTest::newRow("method only so far") << QByteArray("GET") << incomplete;
        QTest::newRow("lower case") << QByteArray("get / HTTP/1.0\r\n\r\n") << incomplete;
        QTest::newRow("other method") << QByteArray("POST / HTTP/1.0\r\n\r\n") << incomplete;
        // The method is searched for anywhere in the text and in upper case only. This row
        // therefore counts as a page request, while "get /" in the row above does not.
        QTest::newRow("anywhere in the text") << QByteArray("xxGETyy\r\n") << page;
    }
    void requestsAreClassified() {
        QFETCH(QByteArray, received);
        QFETCH(int, request);
        QCOMPARE(int(ReadStatusRequest(received).request), request);
    }

    void requestTargets_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("fromRow");
        const int incomplete = int(StatusRequest::Incomplete), page = int(StatusRequest::Page),
                  json = int(StatusRequest::Json);
        // Row numbers start at 1, and a missing or unusable "from" falls back to 1 instead of
        // failing the request. The query is searched by parameter, so "t=5&from=7&x" gives 7.
        QTest::newRow("json, first rows")
            << QByteArray("GET /status.json HTTP/1.0\r\n") << false << json << 1;
        QTest::newRow("json from row 101")
            << QByteArray("GET /status.json?from=101 HTTP/1.0\r\n") << false << json << 101;
        QTest::newRow("among other parameters")
            << QByteArray("GET /status.json?t=5&from=7&x HTTP/1.1\r\n") << false << json << 7;
        QTest::newRow("not a number")
            << QByteArray("GET /status.json?from=abc\r\n") << false << json << 1;
        QTest::newRow("zero") << QByteArray("GET /status.json?from=0\r\n") << false << json << 1;
        QTest::newRow("signed") << QByteArray("GET /status.json?from=+5\r\n") << false << json << 1;
        // The fallback here is not a matter of overflow, as 1234567890 would still fit into a
        // 32-bit int. The number of digits alone rules it out.
        QTest::newRow("ten digits")
            << QByteArray("GET /status.json?from=1234567890\r\n") << false << json << 1;
        // With ended set, the close of the connection stands in for the missing line end, so the
        // same bytes that give row 3 here are Incomplete in the next row, where more could still
        // arrive.
        QTest::newRow("line ended by the connection")
            << QByteArray("GET /status.json?from=3") << true << json << 3;
        QTest::newRow("line not ended, connection open")
            << QByteArray("GET /status.json?from=3") << false << incomplete << 1;
        QTest::newRow("bare method ended by the connection")
            << QByteArray("GET") << true << page << 1;
        QTest::newRow("no GET before the end")
            << QByteArray("PUT / HTTP/1.0") << true << incomplete << 1;
    }
    void requestTargets() {
        QFETCH(QByteArray, received);
        QFETCH(bool, ended);
        QFETCH(int, request);
        QFETCH(int, fromRow);
        const StatusTarget target = ReadStatusRequest(received, ended);
        QCOMPARE(int(target.request), request);
        QCOMPARE(target.fromRow, fromRow);
    }

    // The reader's decision is the one the first deciding byte makes, however the bytes were
    // split into reads: whole, byte by byte, or in three pieces.
    void readerDecidesAlikeHoweverTheBytesAreSplit_data() {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<bool>("ended"); // the client closes its side after the bytes
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("fromRow");
        const int reading = int(StatusRequestReader::State::Reading),
                  answer = int(StatusRequestReader::State::Answer),
                  drop = int(StatusRequestReader::State::Drop);
        const int none = int(StatusRequest::Incomplete), page = int(StatusRequest::Page),
                  json = int(StatusRequest::Json);
        // The limit is 64 bytes.
        QTest::newRow("browser") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n") << false
                                 << answer << page << 1;
        QTest::newRow("json page") << QByteArray("GET /status.json?from=2 HTTP/1.0\r\n\r\n")
                                   << false << answer << json << 2;
        // The request line itself holds no "GET", but a later header line does, and that is enough
        // for the page as long as the blank line ending the head has not come yet. In the next row
        // the blank line comes first, and the GET after it no longer counts.
        QTest::newRow("GET in a header line")
            << QByteArray("HEAD / HTTP/1.0\r\nX: GET\r\n\r\n") << false << answer << page << 1;
        QTest::newRow("head ended before any GET")
            << QByteArray("POST / HTTP/1.0\r\n\r\nGET / HTTP/1.0\r\n") << false << drop << none
            << 1;
        // "GET /" is 5 bytes, so with 58 letters and the line end the request is exactly 64 bytes
        // and is answered. One more letter in the next row makes the line end the 65th byte, and
        // the reader drops the request.
        QTest::newRow("line ends on the last byte allowed") << "GET /" + QByteArray(58, 'a') + '\n'
                                                            << false << answer << page << 1;
        QTest::newRow("line ends one byte too far") << "GET /" + QByteArray(59, 'a') + '\n'
                                                    << false << drop << none << 1;
        // The line ends at byte 17, well inside the limit, so the decision is made before the 200
        // further bytes count. When all 217 bytes arrive in one piece, the reader must still not
        // drop the request for its size.
        QTest::newRow("answered before the limit, more after")
            << "GET /status.json\n" + QByteArray(200, 'z') << false << answer << json << 1;
        QTest::newRow("request line ended by the connection")
            << QByteArray("GET /status.json HTTP/1.0") << true << answer << json << 1;
        QTest::newRow("no GET when the connection ends")
            << QByteArray("GE") << true << drop << none << 1;
        QTest::newRow("nothing at all") << QByteArray() << true << drop << none << 1;
        QTest::newRow("request line not ended yet")
            << QByteArray("GET /status.json HTTP/1.0") << false << reading << none << 1;
    }
    void readerDecidesAlikeHoweverTheBytesAreSplit() {
        QFETCH(QByteArray, received);
        QFETCH(bool, ended);
        QFETCH(int, state);
        QFETCH(int, request);
        QFETCH(int, fromRow);
        // The division rounds down and the last piece takes the rest: 25 bytes split into 8, 8 and
        // 9. For "GE" a third is 0, so the reader is also given two empty pieces, which must
        // change nothing.
        const qsizetype third = received.size() / 3;
        const QList<QList<QByteArray>> splits = {
            {received},
            [&] {
                // For an empty request this list stays empty, so add() is not called at all and
                // end() alone has to bring the reader to its decision.
                QList<QByteArray> bytes;
                for (const char c : received)
                    bytes << QByteArray(1, c);
                return bytes;
            }(),
            {received.left(third), received.mid(third, third), received.mid(2 * third)},
        };
        for (const QList<QByteArray>& pieces : splits) {
            StatusRequestReader reader(64);
            for (const QByteArray& piece : pieces)
                reader.add(piece);
            if (ended)
                reader.end();
            QCOMPARE(int(reader.state()), state);
            QCOMPARE(int(reader.target().request), request);
            QCOMPARE(reader.target().fromRow, fromRow);
            // 65 is the limit plus one byte, enough to notice that the limit was passed. The bound
            // holds even when a far longer piece is added at once, so a client cannot make the
            // reader's buffer grow with what it sends.
            QVERIFY(reader.buffered() <= 65);
        }
    }

    // The answers come from the run's progress and the queue: built once, and again only after
    // a change; the JSON answer lists a page of rows, with file names but not their folders.
    void answersAreBuiltOncePerChange() {
        RunProgress progress;
        JobQueue queue;
        for (int i = 1; i <= 250; ++i) {
            // Odd rows install from a Unix path, even rows back up to a Windows path, so both
            // kinds of folder separator occur, on the source side and on the destination side.
            // AddJob returns the new row's number, which counts from 1.
            const int row = queue.AddJob(
                i % 2 ? QStringLiteral("Install") : QStringLiteral("Backup to PC"),
                i % 2 ? QStringLiteral("/home/me/My Games/game %1.iso").arg(i)
                      : QStringLiteral("hdd1:"),
                i % 2 ? QStringLiteral("hdd1:") : QStringLiteral("C:\\Backups\\g%1.iso").arg(i),
                QStringLiteral("Game %1").arg(i), QString(), QString(), QString());
            QCOMPARE(row, i);
        }
        progress.setTask(QStringLiteral("Installing [Game 1] onto Device [hdd1:]"));
        StatusAnswers answers(progress, queue);

        const QByteArray page = answers.answer({StatusRequest::Page, 1});
        QVERIFY(page.contains("<TD>Installing [Game 1] onto Device [hdd1:]</TD>"));
        QCOMPARE(answers.answer({StatusRequest::Page, 1}), page);
        // Two requests for the page have cost one build. The first JSON request comes only after
        // this check, because it may add builds of its own.
        QCOMPARE(answers.builds(), 1);

        const auto json = [&](int from) {
            return QJsonDocument::fromJson(BodyOf(answers.answer({StatusRequest::Json, from})))
                .object();
        };
        const QJsonObject first = json(1);
        QCOMPARE(first[QStringLiteral("jobsTotal")].toInt(), 250);
        QCOMPARE(first[QStringLiteral("jobsFrom")].toInt(), 1);
        const QJsonArray rows = first[QStringLiteral("jobs")].toArray();
        QCOMPARE(rows.size(), StatusJsonPageRows);
        // Only the file name is left of "/home/me/My Games/game 1.iso". The Windows path of row 2
        // is cut at its backslash in the same way, to "g2.iso", while a device such as "hdd1:" has
        // no folder and stays whole.
        QCOMPARE(rows[0].toObject()[QStringLiteral("source")].toString(),
                 QStringLiteral("game 1.iso"));
        QCOMPARE(rows[0].toObject()[QStringLiteral("destination")].toString(),
                 QStringLiteral("hdd1:"));
        QCOMPARE(rows[1].toObject()[QStringLiteral("source")].toString(), QStringLiteral("hdd1:"));
        QCOMPARE(rows[1].toObject()[QStringLiteral("destination")].toString(),
                 QStringLiteral("g2.iso"));
        QCOMPARE(rows[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Game 2"));
        // Searches the entire response, header included, so a folder name that slipped into a
        // field other than source or destination would be found too.
        QVERIFY(!answers.answer({StatusRequest::Json, 1}).contains("My Games"));
        // Rows 201 to 250 remain, so the last page is short with 50 entries. Starting at 251, one
        // past the end, gives an empty list and not an error, so a client can page on until
        // nothing comes.
        QCOMPARE(json(201)[QStringLiteral("jobs")].toArray().size(), 50);
        QCOMPARE(json(201)[QStringLiteral("jobs")]
                     .toArray()[0]
                     .toObject()[QStringLiteral("name")]
                     .toString(),
                 QStringLiteral("Game 201"));
        QCOMPARE(json(251)[QStringLiteral("jobs")].toArray().size(), 0);
        // The count is taken after several different pages were requested. Asking for the first
        // page again must leave it unchanged, so having served rows 201 and 251 in between does
        // not cost a rebuild.
        const qint64 built = answers.builds();
        json(1);
        QCOMPARE(answers.builds(), built);

        // A change of the progress, of a row, or a queue put back: built anew.
        progress.setTask(QStringLiteral("Installing [Game 2] onto Device [hdd1:]"));
        QVERIFY(answers.answer({StatusRequest::Page, 1}).contains("[Game 2]"));
        queue.setJobResult(1, JobComplete);
        QCOMPARE(json(1)[QStringLiteral("jobs")]
                     .toArray()[0]
                     .toObject()[QStringLiteral("result")]
                     .toString(),
                 JobComplete);
        // Replaces the whole queue with an empty one. The answer has to follow this as it follows
        // a change to a single row, or viewers would go on seeing jobs that no longer exist.
        queue.restoreJobs({});
        QCOMPARE(json(1)[QStringLiteral("jobsTotal")].toInt(), 0);
        // Three changes were made since the count was taken: the task, one result and the queue.
        // Each was followed by a request, so at least three more builds are required.
        QVERIFY(answers.builds() > built + 2);
    }

    void portSetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("port"); // -1: no port number
        // An empty or blank setting means the default port 80, whereas text that is present but
        // wrong gives no port at all. The caller can thus tell "not set" from "set wrongly" and
        // need not fall back silently.
        QTest::newRow("missing") << "" << 80;
        QTest::newRow("blank") << "  " << 80;
        QTest::newRow("number") << "8080" << 8080;
        QTest::newRow("blanks around") << " 8081 " << 8081;
        QTest::newRow("highest") << "65535" << 65535;
        // Stored in a quint16, 65536 would wrap round to 0, so the range has to be checked before
        // the value is narrowed.
        QTest::newRow("too high") << "65536" << -1;
        QTest::newRow("zero") << "0" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("plus sign") << "+80" << -1;
        QTest::newRow("words") << "eighty" << -1;
        QTest::newRow("trailing text") << "80x" << -1;
    }
    void portSetting() {
        QFETCH(QString, setting);
        QFETCH(int, port);
        const std::optional<quint16> parsed = StatusPortFrom(setting);
        // The missing value is mapped to -1, which lies outside the range of quint16 and so cannot
        // be mistaken for a parsed port.
        QCOMPARE(parsed ? int(*parsed) : -1, port);
    }

    void testTextNamesThePortInUse() {
        // Port 80 is the default of HTTP, so the address is shown without it. Any other port has
        // to appear in the address, as 8080 does below, or a browser would try port 80.
        QVERIFY(StatusTestText(80).contains(QStringLiteral("\"http://localhost/\"")));
        QVERIFY(StatusTestText(80).endsWith(QStringLiteral("allow the port 80 connection.")));
        const QString other = StatusTestText(8080);
        QVERIFY(other.startsWith(
            QStringLiteral("Leave this messagebox open during the test process.\r\n\r\n1. ")));
        QVERIFY(other.contains(QStringLiteral("\"http://localhost:8080/\"")));
        QVERIFY(other.contains(QStringLiteral("\r\n2. Click OK to close this box.\r\n\r\n")));
        QVERIFY(other.endsWith(QStringLiteral("allow the port 8080 connection.")));
    }

    // The server.

    void init() {
        // Qt Test calls this before every test function and every data row, including those that
        // do not use the server. If a check fails here, the test itself is not run.
        port = FreePort();
        QVERIFY(port != 0);
        server = std::make_unique<StatusPageServer>(ExampleAnswer);
        QVERIFY2(server->listen(QHostAddress::LocalHost, port), qPrintable(server->errorText()));
    }
    // Runs after failed tests too, so the server and its port are released before the next init().
    void cleanup() { server.reset(); }

    void oneClientGetsOneResponseAndTheConnectionCloses() {
        Client client(port);
        QVERIFY(client.connected());
        client.send("GET / HTTP/1.0\r\n\r\n");
        QVERIFY(client.waitClosed());
        QCOMPARE(client.received, BuildStatusPage(ExampleValues()));
        QCOMPARE(server->answered(), 1);
        // The client can notice the close before the server has finished with its own end, so the
        // count is waited for and not compared at once.
        QVERIFY(WaitUntil([this] { return server->openConnections() == 0; }, 5000));
    }

    void jsonIsServedBesideThePage() {
        Client client(port);
        QVERIFY(client.connected());
        client.send("GET /status.json HTTP/1.1\r\nHost: localhost\r\n\r\n");
        QVERIFY(client.waitClosed());
        QCOMPARE(client.received, BuildStatusJson(ExampleValues()));
    }

    void clientsAtOnceAreAllAnswered() {
        // Every client connects before any sends, so all are open together.
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < 5; ++i) {
            clients.push_back(std::make_unique<Client>(port));
            QVERIFY(clients.back()->connected());
        }
        // Waits until the server has accepted all five; before that, some could still sit in the
        // system's queue, and the test would not cover connections that are open together.
        QVERIFY(WaitUntil([this] { return server->openConnections() == 5; }, 5000));
        // Sending in the reverse order of connecting shows that an answer depends on a client's
        // own request, not on its place in the line.
        for (auto it = clients.rbegin(); it != clients.rend(); ++it)
            (*it)->send("GET / HTTP/1.0\r\n\r\n");
        for (auto& client : clients) {
            QVERIFY(client->waitClosed());
            QCOMPARE(client->received, BuildStatusPage(ExampleValues()));
        }
        QCOMPARE(server->answered(), 5);
    }

    void splitRequestIsAnsweredOnce_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        // The first piece already decides the request. The "GET: y" in the second arrives after
        // that and must not bring a second answer.
        QTest::newRow("request line first")
            << QByteArray("GET / HTTP/1.1\r\n") << QByteArray("Host: x\r\nGET: y\r\n\r\n");
        QTest::newRow("split inside the method")
            << QByteArray("GE") << QByteArray("T / HTTP/1.0\r\n\r\n");
    }
    void splitRequestIsAnsweredOnce() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        Client client(port);
        QVERIFY(client.connected());
        client.send(first);
        // Without a gap the two writes could reach the server in a single read, and the split
        // would go untested.
        PauseMilliseconds(50);
        client.send(second);
        QVERIFY(client.waitClosed());
        QCOMPARE(client.received, BuildStatusPage(ExampleValues()));
        QCOMPARE(server->answered(), 1);
    }

    void misbehavingClientsAreDroppedAndServingGoesOn_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("no GET") << QByteArray("POST / HTTP/1.0\r\nHost: x\r\n\r\n");
        QTest::newRow("oversized") << QByteArray(20000, 'A');
        QTest::newRow("oversized line holding GET") << "GET /" + QByteArray(20000, 'a');
        // A client that sends nothing, or never ends its line, gives the reader nothing to decide
        // on. Only the request timeout ends such a connection, which is why the test shortens it
        // to 300 ms.
        QTest::newRow("silent") << QByteArray();
        QTest::newRow("never ends its line") << QByteArray("GET /");
    }
    void misbehavingClientsAreDroppedAndServingGoesOn() {
        QFETCH(QByteArray, request);
        StatusPageServer::Limits limits;
        limits.requestTimeoutMs = 300;
        server->setLimits(limits);
        Client bad(port);
        QVERIFY(bad.connected());
        if (!request.isEmpty())
            bad.send(request);
        QVERIFY(bad.waitClosed());
        QVERIFY(bad.received.isEmpty());
        QCOMPARE(server->answered(), 0);

        // The second client shows that a dropped connection leaves nothing behind that blocks the
        // next one. The final wait makes sure that both connections are gone.
        Client good(port);
        QVERIFY(good.connected());
        good.send("GET / HTTP/1.0\r\n\r\n");
        QVERIFY(good.waitClosed());
        QCOMPARE(good.received, BuildStatusPage(ExampleValues()));
        QVERIFY(WaitUntil([this] { return server->openConnections() == 0; }, 5000));
    }

    void connectionsBeyondTheLimitWaitTheirTurn() {
        StatusPageServer::Limits limits;
        limits.maxConnections = 2;
        limits.requestTimeoutMs = 300;
        server->setLimits(limits);
        // The clients connect in the order they are declared, so the two silent ones take both
        // places and the third has to wait. Its request is answered after a silent one reaches the
        // 300 ms timeout and frees a place.
        Client silent1(port), silent2(port), waiting(port);
        QVERIFY(silent1.connected() && silent2.connected() && waiting.connected());
        waiting.send("GET / HTTP/1.0\r\n\r\n");
        QVERIFY(waiting.waitClosed());
        QCOMPARE(waiting.received, BuildStatusPage(ExampleValues()));
        QVERIFY(silent1.waitClosed() && silent2.waitClosed());
        QVERIFY(silent1.received.isEmpty());
    }

    // A client that closes its sending side right after its request (as "nc -N" does) still
    // gets the whole answer, also one that ended its request line only with the connection,
    // and one larger than the socket's buffers.
    void halfClosedClientGetsTheWholeAnswer_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("answerBytes"); // 0: the example page or JSON
        QTest::newRow("whole request") << QByteArray("GET / HTTP/1.0\r\n\r\n") << 0;
        QTest::newRow("request line without its end") << QByteArray("GET / HTTP/1.0") << 0;
        QTest::newRow("json without a line end") << QByteArray("GET /status.json") << 0;
        QTest::newRow("answer larger than the buffers")
            << QByteArray("GET / HTTP/1.0\r\n\r\n") << 8 * 1024 * 1024;
    }
    void halfClosedClientGetsTheWholeAnswer() {
        QFETCH(QByteArray, request);
        QFETCH(int, answerBytes);
        const QByteArray large(answerBytes, 'x');
        // The handler returns large by reference capture, so large is declared first and outlives
        // the server. In the rows with 0 bytes this second server never listens.
        StatusPageServer big([&](const StatusTarget&) { return large; });
        StatusPageServer* serving = server.get();
        if (answerBytes > 0) {
            // The fixture's server holds the port, so it has to close before the second one can
            // listen there.
            server->close();
            QVERIFY(big.listen(QHostAddress::LocalHost, port));
            serving = &big;
        }
        Client client(port);
        QVERIFY(client.connected());
        client.send(request);
        client.halfClose();
        QVERIFY(client.waitClosed(20000));
        // The expected answer is chosen by reading the request as ended, the state the half-close
        // puts it in. "GET /status.json" without a line end then means JSON; read as still open,
        // it would be Incomplete and the page would be expected.
        const QByteArray expected =
            answerBytes > 0 ? large : ExampleAnswer(ReadStatusRequest(request, true));
        // The sizes are compared first, so a truncated answer is reported with the number of bytes
        // that got through.
        QCOMPARE(client.received.size(), expected.size());
        QVERIFY(client.received == expected);
        QCOMPARE(serving->answered(), 1);
        QVERIFY(WaitUntil([&] { return serving->openConnections() == 0; }, 5000));
    }

    // One address holding many connections that send nothing keeps only its share: the rest
    // are closed at once, and a viewer from another address is answered straight away.
    void oneAddressCannotCrowdOutOthers() {
        StatusPageServer::Limits limits;
        // The share of 4 is below the overall limit of 10, so it is the address that stops the
        // flood. Of the 40 connections 4 stay and 36 are refused; the long timeout rules out that
        // any of them closed for being silent.
        limits.connectionsPerAddress = 4;
        limits.maxConnections = 10;
        limits.requestTimeoutMs = 60000; // longer than this test waits
        server->setLimits(limits);
        std::vector<std::unique_ptr<Client>> flood;
        for (int i = 0; i < 40; ++i) {
            flood.push_back(std::make_unique<Client>(port));
            QVERIFY(flood.back()->connected());
        }
        QVERIFY(WaitUntil([this] { return server->refused() == 36; }, 5000));
        QCOMPARE(server->openConnections(), 4);
        const auto closed = [&] {
            return std::count_if(flood.begin(), flood.end(), [](auto& c) { return c->closed; });
        };
        QVERIFY(WaitUntil([&] { return closed() == 36; }, 5000));
        QVERIFY(!flood.front()->closed);

        Client other(port, QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(other.connected());
        other.send("GET / HTTP/1.0\r\n\r\n");
        QVERIFY(other.waitClosed(2000));
        QCOMPARE(other.received, BuildStatusPage(ExampleValues()));
        // Once one of its connections ends, the first address is served again.
        flood.front()->send("GET / HTTP/1.0\r\n\r\n");
        QVERIFY(flood.front()->waitClosed());
        QCOMPARE(flood.front()->received, BuildStatusPage(ExampleValues()));
        // The answered connection leaves three of the four, which gives the first address one free
        // place. The next client connects from that address and would be refused if the share were
        // not given back.
        QVERIFY(WaitUntil([this] { return server->openConnections() == 3; }, 5000));
        Client again(port);
        QVERIFY(again.connected());
        again.send("GET / HTTP/1.0\r\n\r\n");
        QVERIFY(again.waitClosed());
        QCOMPARE(again.received, BuildStatusPage(ExampleValues()));
    }

    // As many connections as are served may wait; one more is closed at once.
    void waitingConnectionsAreBounded() {
        StatusPageServer::Limits limits;
        limits.maxConnections = 1;
        limits.requestTimeoutMs = 300;
        server->setLimits(limits);
        Client silent(port), waiting(port);
        QVERIFY(silent.connected() && waiting.connected());
        // openConnections() counts the waiting connection as well as the served one. Reaching 2
        // first makes sure that the next client is the one too many, whatever order the
        // connections are accepted in.
        QVERIFY(WaitUntil([this] { return server->openConnections() == 2; }, 5000));
        Client turnedAway(port);
        QVERIFY(turnedAway.connected());
        QVERIFY(turnedAway.waitClosed());
        QCOMPARE(server->refused(), 1);
        waiting.send("GET / HTTP/1.0\r\n\r\n");
        QVERIFY(waiting.waitClosed());
        QCOMPARE(waiting.received, BuildStatusPage(ExampleValues()));
        QVERIFY(silent.received.isEmpty());
    }

    void takenPortIsReportedWithItsReason() {
        QTcpServer other;
        // The fixture's server is still listening, so the system picks a port other than its own,
        // and the refusal below comes from the other listener alone.
        const quint16 taken = FreePort();
        QVERIFY(other.listen(QHostAddress::LocalHost, taken));
        StatusPageServer second(ExampleAnswer);
        QVERIFY(!second.listen(QHostAddress::LocalHost, taken));
        QVERIFY(!second.isListening());
        QCOMPARE(second.errorText(),
                 QStringLiteral("the port is already in use by another program"));
    }

    void closingEndsOpenConnections() {
        Client client(port);
        QVERIFY(client.connected());
        // Closing before the server has accepted the client would leave it no open connection to
        // end, and the count of 0 below would prove nothing.
        QVERIFY(WaitUntil([this] { return server->openConnections() == 1; }, 5000));
        server->close();
        QVERIFY(!server->isListening());
        // The count has to be 0 as soon as close() returns, with no turn of the event loop in
        // between. The client learns of it only through the loop, hence the wait that follows.
        QCOMPARE(server->openConnections(), 0);
        QVERIFY(client.waitClosed());
    }

private:
    quint16 port = 0;
    // Held by pointer so that init() can create a new server for each run and cleanup() can
    // destroy it at a fixed moment, before the next one listens.
    std::unique_ptr<StatusPageServer> server;
};

// Supplies a main() with a QCoreApplication, whose event loop the sockets need, and without a GUI,
// so the tests run on a machine that has no display.
QTEST_GUILESS_MAIN(TestStatusPage)
#include "tst_statuspage.moc"
