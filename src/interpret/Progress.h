#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What one progress or result text of a running job says:
//   "  50%, 3 min remaining, 5.20 MB/sec"   or   "Interrupted."
struct ProgressText {
    enum class Kind {
        Empty,    // nothing (or only line breaks): ignored
        Result,   // a text without "%": the job's result
        Progress, // a progress line
    };
    Kind kind = Kind::Empty;
    QString result; // Result: the job's result text ("Aborted", "Error (...)")
    // Progress: the percentage as written (leading blanks removed), its value, and the
    // remaining time and speed captions when the text gives them.
    QString percent;
    double percentValue = 0;
    std::optional<QString> remaining; // "3 min remaining"
    std::optional<QString> speed;     // "Speed: 5.20 MB/sec"
    bool complete = false;            // the percentage is exactly "100"
};

ProgressText ParseProgress(const QString& text);

// The result text for a job's text without "%".
QString JobResultText(const QString& text);

// The tool lost (or never got) its connection to the console.
bool IsLostConnection(const QString& text);
inline const QString LostConnectionResult =
    QStringLiteral("Error (Could not connect to PS2, restart hdld_svr.elf)");

// The further progress lines of a text: the pieces after the first line break (CR or LF),
// without empty ones. The first piece is read with the whole text.
QStringList FurtherProgressPieces(const QString& text);

// Whole-run progress while job `job` (1-based) of `jobCount` runs: the share of the finished
// jobs (rounded, halves to even) plus this job's share, rounded down.
double OverallPercent(double currentPercent, int jobCount, int job);

// The notification-area tip while a job reports progress.
QString ProgressTip(const QString& percent, const QString& overall, int job, int jobCount,
                    const QString& speedCaption);
QString SingleJobTip(const QString& percent, const QString& speedCaption);

// The status window's caption while it is minimized.
QString MinimizedCaption(const QString& percent, const QString& overall, int job, int jobCount);
QString SingleJobMinimizedCaption(const QString& percent, const QString& speedCaption);
