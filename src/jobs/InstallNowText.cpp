/*
 * Builds the balloon texts of an install by joining fixed wording with the game name. The failure
 * text also takes its reason from the tool's output, falls back on how the run ended, and closes
 * with a plain full stop when neither gives one.
 */
#include "jobs/InstallNowText.h"

#include "interpret/Progress.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The tool's last message that is not a progress line, as a job row would show it, without
// the row's "Error (...)" wrapping.
QString FailureReason(const QString& output) {
    QString last;
    for (const QString& piece : output.split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
        const QString text = piece.trimmed();
        // A percent sign marks a progress line, so a message holding one is passed over too. A
        // lone NUL needs its own test because trimming does not remove it.
        if (!text.isEmpty() && !text.contains(u'%') && text != QString(QChar(0)))
            last = text;
    }
    if (last.isEmpty())
        return QString();
    QString reason = JobResultText(last);
    const QString prefix = QStringLiteral("Error (");
    // Both ends must match before the wrapping is cut: "Error (disk full)" becomes "disk full",
    // while other texts pass unchanged.
    if (reason.startsWith(prefix) && reason.endsWith(u')'))
        reason = reason.mid(prefix.size()).chopped(1);
    return reason;
}

} // namespace

QString InstallingBalloon(const QString& gameName) {
    return QStringLiteral("Installing ") + gameName;
}

QString InstallingToBalloon(const QString& gameName, const QString& target) {
    return QStringLiteral("Installing [") + gameName + QStringLiteral("] to [") + target + u']';
}

QString InstallCompleteBalloon(const QString& gameName) {
    return QStringLiteral("Installation of ") + gameName + QStringLiteral(" complete!");
}

QString InstallFailedBalloon(const QString& gameName, const ToolRun& run) {
    QString reason = FailureReason(run.output);
    if (reason.isEmpty())
        reason = RunEndText(run.end);
    const QString failed =
        QStringLiteral("Installation of ") + gameName + QStringLiteral(" failed");
    return reason.isEmpty() ? failed + u'.' : failed + QStringLiteral(": ") + reason;
}
