#include "interpret/Progress.h"

#include "interpret/TextRules.h"
#include "interpret/ToolWords.h"

#include <cmath>

namespace {

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

QString withoutTrailingLineBreaks(QString text) {
    while (!text.isEmpty() && isLineBreak(text.back()))
        text.chop(1);
    return text;
}

// The percentage as written: the text before the first "%" without its leading blanks (and
// without a line break left at its start by the line before).
QString percentText(const QString& text) {
    const QString before = text.left(text.indexOf(QLatin1Char('%')));
    qsizetype start = 0;
    while (start < before.size() &&
           (before[start] == QLatin1Char(' ') || isLineBreak(before[start])))
        ++start;
    return before.mid(start);
}

const QString CRLF = QStringLiteral("\r\n");

} // namespace

bool IsLostConnection(const QString& text) {
    return SaysConnectionLost(text);
}

QString JobResultText(const QString& text) {
    if (text.contains(QStringLiteral("Interrupted.")))
        return QStringLiteral("Aborted");
    if (text.contains(QStringLiteral("Input or output is unsupported.")))
        return QStringLiteral("Error (Input or output is unsupported)");
    if (SaysFileExists(text))
        return QStringLiteral("Error (File already exists)");
    if (SaysNoSpace(text))
        return QStringLiteral("Error (Insufficient disk space)");
    if (text.contains(QStringLiteral("The parameter is incorrect.")))
        return QStringLiteral("Error (The parameter is incorrect)");
    if (text.contains(QStringLiteral("SPTI error:"))) {
        // The word after "SPTI error: "; without a blank after it, the rest of the line.
        const qsizetype blank = InStr(text, u" ", 14);
        const QString word =
            blank > 0 ? Mid(text, 13, blank - 13) : withoutTrailingLineBreaks(Mid(text, 13));
        return QStringLiteral("SPTI Error (") + word + QLatin1Char(')');
    }
    return QStringLiteral("Error (") + withoutTrailingLineBreaks(text) + QLatin1Char(')');
}

ProgressText ParseProgress(const QString& text) {
    ProgressText progress;
    if (withoutTrailingLineBreaks(text).isEmpty())
        return progress;
    if (!text.contains(QLatin1Char('%'))) {
        progress.kind = ProgressText::Kind::Result;
        progress.result = JobResultText(text);
        return progress;
    }
    progress.kind = ProgressText::Kind::Progress;
    if (text.contains(QStringLiteral("remaining"))) {
        const qsizetype firstComma = InStr(text, u",");
        const qsizetype speedUnit = InStr(text, u"MB/");
        if (speedUnit > 0) {
            const qsizetype speedComma = InStrRev(text, u",", speedUnit);
            const qsizetype length = speedComma - (firstComma + 2);
            if (firstComma > 0 && length >= 0)
                progress.remaining = Mid(text, firstComma + 2, length);
        }
    }
    if (text.contains(QStringLiteral("MB/sec"))) {
        const qsizetype lastComma = InStrRev(text, u",");
        progress.speed =
            QStringLiteral("Speed: ") + withoutTrailingLineBreaks(Mid(text, lastComma + 2));
    }
    progress.percent = percentText(text);
    progress.percentValue = value(progress.percent);
    progress.complete = progress.percent == QStringLiteral("100");
    return progress;
}

QStringList FurtherProgressPieces(const QString& text) {
    QStringList pieces;
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        if (start >= 0 && i > start)
            pieces << text.mid(start, i - start);
        start = i + 1;
    }
    if (start >= 0 && start < text.size())
        pieces << text.mid(start);
    return pieces;
}

double OverallPercent(double currentPercent, int jobCount, int job) {
    if (jobCount <= 0)
        return 0;
    const double base = RoundHalfEven(100.0 / jobCount * (job - 1));
    return std::floor(currentPercent / jobCount + base);
}

QString ProgressTip(const QString& percent, const QString& overall, int job, int jobCount,
                    const QString& speedCaption) {
    return QStringLiteral("Current: ") + percent + QLatin1Char('%') + CRLF +
           QStringLiteral("Overall: ") + overall + QLatin1Char('%') + CRLF +
           QStringLiteral("Job ") + QString::number(job) + QStringLiteral(" of ") +
           QString::number(jobCount) + CRLF + speedCaption;
}

QString SingleJobTip(const QString& percent, const QString& speedCaption) {
    return percent + QLatin1Char('%') + CRLF + speedCaption;
}

QString MinimizedCaption(const QString& percent, const QString& overall, int job, int jobCount) {
    return percent + QStringLiteral("% - ") + overall + QStringLiteral("% - Job ") +
           QString::number(job) + QStringLiteral(" / ") + QString::number(jobCount);
}

QString SingleJobMinimizedCaption(const QString& percent, const QString& speedCaption) {
    return percent + QStringLiteral("% Complete [") + Mid(speedCaption, 8);
}
