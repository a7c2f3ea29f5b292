#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The texts of the status web page: what it shows, the page and its JSON twin as complete HTTP
// responses, and the messages around starting the server. Pure functions, no sockets.

// One row of the job queue as the JSON answer lists it. A viewer on another computer sees
// what it needs to recognise a job: its state, task and game, and of the files it reads or
// writes only their names, never the folders they are in.
struct StatusJobRow {
    QString result;
    QString task;
    QString source;
    QString destination;
    QString name;
};

// The values the page shows, read from the status window and the job queue at the moment of
// the request.
struct StatusPageValues {
    QString task;           // the running job's description
    QString currentPercent; // the current bar's tag text
    QString currentElapsed;
    QString remaining;      // the remaining-time caption as shown ("Time Remaining: ...")
    QString speed;          // already cut with SpeedFromCaption
    QString overallPercent; // the overall bar's tag text
    int jobNumber = 0;
    int jobCount = 0;
    QString overallElapsed;
    // The JSON answer only: the run's state and one page of the queue's rows, the rows from
    // job number jobsFrom on out of jobsTotal.
    bool paused = false;
    bool stopping = false;
    bool stopsAfterJob = false; // the page's job status says so too
    QList<StatusJobRow> jobs;
    int jobsFrom = 1;
    int jobsTotal = 0;
};

// The most job rows one JSON answer lists; "/status.json?from=N" asks for the rows from N on.
inline constexpr int StatusJsonPageRows = 100;

inline constexpr quint16 DefaultStatusPort = 80;
inline constexpr const char* StatusServerCaptionSuffix = " - [HTTP Server Active]";
inline constexpr const char* StatusJsonPath = "/status.json";
// After the job status while the run stops once the running job has finished.
inline constexpr const char* StopsAfterJobNote = " - the run stops after this job";

// The speed caption from the second character after its first ":" ("Speed: 5.20 MB/sec" gives
// "5.20 MB/sec"); without a ":" it is the caption from its second character.
QString SpeedFromCaption(const QString& caption);

// Text made safe for HTML: & < > " ' become entities, and every control character (below 0x20,
// and 0x7F) and every character outside ASCII a numeric character reference, so the page reads
// the same whatever character set the browser assumes and no raw control byte reaches it.
QString HtmlEscape(const QString& text);

// The page's body: its twenty parts, each value HTML-escaped. Pure ASCII.
QByteArray StatusPageBody(const StatusPageValues& values);

// The complete response: the fixed HTTP/1.0 header (Content-Length counts the body's bytes)
// followed by the body.
QByteArray BuildStatusPage(const StatusPageValues& values);

// The same values as a small JSON object (UTF-8), as a complete response with
// "Content-Type: application/json".
QByteArray StatusJsonBody(const StatusPageValues& values);
QByteArray BuildStatusJson(const StatusPageValues& values);

// The port from the StatusPort setting: 80 when the key is empty or missing, the number when it
// is a whole number from 1 to 65535 (blanks around it allowed), nullopt for anything else.
std::optional<quint16> StatusPortFrom(const QString& setting);

// The address a browser on this computer opens: "http://localhost/", with ":port" when the port
// is not 80.
QString StatusLocalAddress(quint16 port);

// The notice when the server could not be started on the port, for the reason given.
QString StatusServerFailureText(quint16 port, const QString& reason);
// The notice when the StatusPort setting holds no port number.
QString StatusPortSettingText(const QString& setting);

// The Test button's instructions for the port in use.
QString StatusTestText(quint16 port);
