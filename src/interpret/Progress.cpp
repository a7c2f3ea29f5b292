#include "interpret/Progress.h"

#include "interpret/TextRules.h"
#include "interpret/ToolWords.h"

#include <QStringBuilder>
#include <QStringMatcher>
#include <algorithm>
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

// Whether the text holds nothing but line breaks (or nothing at all).
bool onlyLineBreaks(QStringView text) {
    return std::all_of(text.begin(), text.end(), isLineBreak);
}

// The percentage as written: the text before the first "%" without its leading blanks (and
// without a line break left at its start by the line before).
QString percentText(QStringView text) {
    QStringView before = text.left(text.indexOf(QLatin1Char('%')));
    while (!before.isEmpty() && (before.front() == QLatin1Char(' ') || isLineBreak(before.front())))
        before = before.mid(1);
    return before.toString();
}

const QString CRLF = QStringLiteral("\r\n");

// The words looked for in every progress line a job prints, each with its search table made
// once: the table lets a search step over most of the line.
const QStringMatcher RemainingWord(u"remaining");
const QStringMatcher SpeedUnit(u"MB/");
const QStringMatcher SpeedPerSecond(u"MB/sec");

bool contains(const QString& text, const QStringMatcher& word) {
    return word.indexIn(text) >= 0;
}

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
    if (SaysContentsDiffer(text))
        return QStringLiteral("Error (contents differ)");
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
    if (onlyLineBreaks(text))
        return progress;
    if (!text.contains(QLatin1Char('%'))) {
        progress.kind = ProgressText::Kind::Result;
        progress.result = JobResultText(text);
        return progress;
    }
    progress.kind = ProgressText::Kind::Progress;
    if (contains(text, RemainingWord)) {
        const qsizetype firstComma = InStr(text, u",");
        const qsizetype speedUnit = SpeedUnit.indexIn(text) + 1; // as InStr: 0 when absent
        if (speedUnit > 0) {
            const qsizetype speedComma = InStrRev(text, u",", speedUnit);
            const qsizetype length = speedComma - (firstComma + 2);
            if (firstComma > 0 && length >= 0)
                progress.remaining = Mid(text, firstComma + 2, length);
        }
    }
    if (contains(text, SpeedPerSecond)) {
        const qsizetype lastComma = InStrRev(text, u",");
        progress.speed = QString(u"Speed: " % withoutTrailingLineBreaks(Mid(text, lastComma + 2)));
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

// The tips and captions are made anew for every progress line: each is put together in one
// piece (QStringBuilder's %) instead of one new text per "+".

QString ProgressTip(const QString& percent, const QString& overall, int job, int jobCount,
                    const QString& speedCaption) {
    return u"Current: " % percent % u'%' % CRLF % u"Overall: " % overall % u'%' % CRLF % u"Job " %
           QString::number(job) % u" of " % QString::number(jobCount) % CRLF % speedCaption;
}

QString SingleJobTip(const QString& percent, const QString& speedCaption) {
    return percent % u'%' % CRLF % speedCaption;
}

QString MinimizedCaption(const QString& percent, const QString& overall, int job, int jobCount) {
    return percent % u"% - " % overall % u"% - Job " % QString::number(job) % u" / " %
           QString::number(jobCount);
}

QString SingleJobMinimizedCaption(const QString& percent, const QString& speedCaption) {
    return percent % u"% Complete [" % Mid(speedCaption, 8);
}
