/*
 * Turns a set of status values into a complete HTTP response, either an HTML table or compact
 * JSON, and supplies the port parsing and user messages for the server. For both answers the body
 * is built first and then handed to response(), because the header must state its final length.
 * HTML values pass through cell(), which escapes them before they are reduced to single bytes,
 * while JSON values go in raw and are quoted by Qt's JSON writer. The functions keep no state
 * between calls.
 */
#include "status_server/StatusPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

QByteArray ascii(const QString& text) {
    return text.toLatin1(); // only ever called on escaped text: pure ASCII
}

// Only the value is escaped; row and after are copied as they are, so they must be fixed markup
// and never text from a job. With "%" as after, a value of 42 ends as "42%</TD> </TR>".
QByteArray cell(const char* row, const QString& value, const char* after = "") {
    return QByteArray(row) + ascii(HtmlEscape(value)) + after + "</TD> </TR>";
}

// The fixed header of both answers; the body's length is counted in bytes.
QByteArray response(const char* contentType, const QByteArray& body) {
    // The second CR LF in a row makes the empty line that ends the header. The size is taken from
    // the encoded bytes, so an "é" in the UTF-8 JSON body counts as two.
    return QByteArrayLiteral("HTTP/1.0 200 OK\r\n"
                             "Date: Fri, 31 Dec 1999 23:59:59 GMT\r\n") +
           "Content-Type: " + contentType + kCrLf +
           "Content-Length: " + QByteArray::number(body.size()) + kCrLf + kCrLf + body;
}

} // namespace

// In "Speed: 5.20 MB/sec" the colon is at 5, so the value is taken from 7. Without a colon
// indexOf() gives -1 and the cut starts at 1. A caption that ends at its colon gives an empty
// string.
QString SpeedFromCaption(const QString& caption) {
    // The character after the colon is a blank; the value starts after it. Without a colon the
    // position is that of a colon at 0.
    return caption.mid(caption.indexOf(u':') + 2);
}

QString HtmlEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Going by code points rather than UTF-16 units keeps a surrogate pair together: U+1F600
    // becomes the single reference &#128512; instead of two references to surrogates, which HTML
    // does not allow.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'&':
            out += QLatin1String("&amp;");
            break;
        case U'<':
            out += QLatin1String("&lt;");
            break;
        case U'>':
            out += QLatin1String("&gt;");
            break;
        case U'"':
            out += QLatin1String("&quot;");
            break;
        case U'\'':
            out += QLatin1String("&#39;");
            break;
        default:
            // Control characters and everything outside ASCII as numeric references.
            if (c >= 0x20 && c < 0x7F)
                out += QChar(static_cast<char16_t>(c));
            else
                out += QLatin1String("&#") + QString::number(static_cast<uint>(c)) + u';';
        }
    }
    return out;
}

QByteArray StatusPageBody(const StatusPageValues& v) {
    // The word "Job " comes from the table row below, so this holds only "2 of 5", plus the note
    // when the run is to stop.
    QString jobStatus =
        QString::number(v.jobNumber) + QLatin1String(" of ") + QString::number(v.jobCount);
    if (v.stopsAfterJob)
        jobStatus += QLatin1String(StopsAfterJobNote);
    // The array size is fixed at the number of parts. One part too many does not compile, but one
    // too few leaves an empty element at the end, which would still add a CR LF to the body.
    const std::array<QByteArray, 20> parts = {
        "<html>",
        "<body bgcolor=black>",
        "",
        "",
        "",
        "<TABLE BORDER=2 CELLPADDING=4 BGCOLOR=gray BORDERCOLORDARK=black BORDERCOLORLIGHT=white>",
        "<TR> <TH COLSPAN=2 BGCOLOR=\"#3232FF\">Current Task</TH> </TR>",
        cell("<TR> <TD>Current Task</TD>      <TD>", v.task),
        cell("<TR> <TD>Percent Complete</TD>  <TD>", v.currentPercent, "%"),
        cell("<TR> <TD>Elapsed Time</TD>      <TD>", v.currentElapsed),
        cell("<TR> <TD>Time Remaining</TD>    <TD>", v.remaining),
        cell("<TR> <TD>Transfer Speed</TD>    <TD>", v.speed),
        "<TR> <TH COLSPAN=2 BGCOLOR=\"#3232FF\">Overall</TH> </TR>",
        cell("<TR> <TD>Percent Complete</TD>  <TD>", v.overallPercent, "%"),
        cell("<TR> <TD>Job Status</TD>        <TD>Job ", jobStatus),
        cell("<TR> <TD>Elapsed Time</TD>      <TD>", v.overallElapsed),
        "</TABLE>",
        "",
        "</body>",
        "</html>",
    };
    // Every non-empty part ends with CR LF, and the parts are joined with CR LF.
    QByteArray body;
    // Two neighbouring non-empty parts are therefore separated by two CR LFs, which is a blank
    // line, while an empty part adds just the joining one. The three empty parts after the body
    // tag put five CR LFs before the table, and the body ends with a single one after "</html>".
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            body += kCrLf;
        body += parts[i];
        if (!parts[i].isEmpty())
            body += kCrLf;
    }
    return body;
}

QByteArray BuildStatusPage(const StatusPageValues& values) {
    return response("text/html", StatusPageBody(values));
}

// Percentages and times stay the strings the window shows, while job numbers are JSON numbers and
// the run's states are booleans. The element at index i of jobs is job number jobsFrom + i; with
// no rows the array is empty but still present.
QByteArray StatusJsonBody(const StatusPageValues& v) {
    QJsonArray jobs;
    for (const StatusJobRow& row : v.jobs)
        jobs.append(QJsonObject{{QStringLiteral("result"), row.result},
                                {QStringLiteral("task"), row.task},
                                {QStringLiteral("source"), row.source},
                                {QStringLiteral("destination"), row.destination},
                                {QStringLiteral("name"), row.name}});
    // QJsonObject sorts its keys, so the order written here does not appear in the output.
    const QJsonObject object{
        {QStringLiteral("task"), v.task},
        {QStringLiteral("currentPercent"), v.currentPercent},
        {QStringLiteral("currentElapsed"), v.currentElapsed},
        {QStringLiteral("remaining"), v.remaining},
        {QStringLiteral("speed"), v.speed},
        {QStringLiteral("overallPercent"), v.overallPercent},
        {QStringLiteral("jobNumber"), v.jobNumber},
        {QStringLiteral("jobCount"), v.jobCount},
        {QStringLiteral("overallElapsed"), v.overallElapsed},
        {QStringLiteral("paused"), v.paused},
        {QStringLiteral("stopping"), v.stopping},
        {QStringLiteral("stopsAfterJob"), v.stopsAfterJob},
        {QStringLiteral("jobs"), jobs},
        {QStringLiteral("jobsFrom"), v.jobsFrom},
        {QStringLiteral("jobsTotal"), v.jobsTotal},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray BuildStatusJson(const StatusPageValues& values) {
    return response("application/json", StatusJsonBody(values));
}

std::optional<quint16> StatusPortFrom(const QString& setting) {
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return DefaultStatusPort;
    bool ok = false;
    // Base 10 is fixed, so "0080" is read as 80 and "0x50" is refused.
    const uint port = text.toUInt(&ok, 10);
    // The range is checked before the number is narrowed to 16 bits; otherwise 65616 would wrap
    // round to port 80. toUInt() accepts a leading plus sign, so "+80" has to be turned away
    // separately.
    if (!ok || port < 1 || port > 65535 || text.startsWith(u'+'))
        return std::nullopt;
    return static_cast<quint16>(port);
}

QString StatusLocalAddress(quint16 port) {
    // Browsers assume port 80 for http, so the address needs no port then.
    if (port == DefaultStatusPort)
        return QStringLiteral("http://localhost/");
    return QStringLiteral("http://localhost:%1/").arg(port);
}

QString StatusServerFailureText(quint16 port, const QString& reason) {
    // The reason is filled in last because it can be free text from the system: a "%" followed by
    // a digit in it is then not taken for a place marker.
    return QStringLiteral("The remote status web page could not be started on port %1: %2.\r\n"
                          "Choose another port (for example 8080) beside \"Enable Remote Status "
                          "HTTP Server\" on the GUI tab of Settings & Tools, or set StatusPort "
                          "in config.cfg. Ports below 1024 need administrator rights.")
        .arg(port)
        .arg(reason);
}

// The setting is quoted exactly as passed in, so a slip such as "80a" can be recognised in the
// message.
QString StatusPortSettingText(const QString& setting) {
    return QStringLiteral("The remote status web page was not started: the StatusPort setting "
                          "\"%1\" in config.cfg is not a port number from 1 to 65535.\r\n"
                          "Choose a port beside \"Enable Remote Status HTTP Server\" on the GUI "
                          "tab of Settings & Tools.")
        .arg(setting);
}

// Each arg() applies to its own literal before the pieces are joined, so both can use %1: the
// first receives the whole local address, the last the bare port number.
QString StatusTestText(quint16 port) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Leave this messagebox open during the test process.") + crlf + crlf +
           QStringLiteral("1. Open a web browser, type \"%1\" into the address field and press "
                          "enter.")
               .arg(StatusLocalAddress(port)) +
           crlf + QStringLiteral("2. Click OK to close this box.") + crlf + crlf +
           QStringLiteral("If you can see the status webpage then it is working. To view it from "
                          "outside your LAN you must use your internet IP address, which a "
                          "service such as https://www.whatismyip.com will tell you.") +
           crlf + crlf +
           QStringLiteral("If your browser fails to connect then you may have to configure your "
                          "router to allow the port %1 connection.")
               .arg(port);
}
