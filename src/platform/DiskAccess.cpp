/*
 * Runs the privileged step through pkexec, waits for it to end and turns its result into words for
 * the user. An empty string means success all the way through, so each way of failing must yield
 * some text.
 */
#include "platform/DiskAccess.h"

#include "platform/Waits.h"

#include <QProcess>
#include <QStandardPaths>

QString DiskAccessFailure(int exitStatus, bool crashed, const QString& output) {
    if (crashed)
        return QStringLiteral("the authorisation step ended unexpectedly");
    if (exitStatus == 0)
        return {};
    const QString said = output.trimmed();
    if (exitStatus == 126)
        return QStringLiteral("the authorisation was cancelled");
    // Status 127 with output falls through to the last return, which shows that output instead of
    // this general sentence.
    if (exitStatus == 127 && said.isEmpty())
        return QStringLiteral("the authorisation was refused");
    return said.isEmpty()
               ? QStringLiteral("the authorisation step failed (exit status %1)").arg(exitStatus)
               : said;
}

QString PkexecDiskAccess::grant(const QString& kernelName) {
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty())
        return QStringLiteral("pkexec is not installed (package polkitd or pkexec)");
    QProcess step;
    // Error output is merged in, so the readAll below also picks up what was written to stderr.
    step.setProcessChannelMode(QProcess::MergedChannels);
    step.start(pkexec, {m_helperPath, kernelName});
    if (!step.waitForStarted())
        return QStringLiteral("pkexec could not be started: ") + step.errorString();
    step.closeWriteChannel();
    // The user answers the authorisation dialog meanwhile; the windows stay responsive.
    WaitUntil([&step] { return step.state() == QProcess::NotRunning; }, -1);
    return DiskAccessFailure(step.exitCode(), step.exitStatus() != QProcess::NormalExit,
                             QString::fromLocal8Bit(step.readAll()));
}
