#include "jobs/InstallVerify.h"

#include "config/SettingsStore.h"
#include "interpret/Progress.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueRules.h"
#include "tool/ToolLocation.h"

#include <QRegularExpression>
#include <QStringList>

bool VerifyInstallsOn(const Settings& settings) {
    return settings.read(QStringLiteral("VerifyInstalls")) == u"1";
}

std::optional<InstallCommandParts> InstallParts(const QString& installCommand) {
    const QStringList t = SplitCommandLine(installCommand);
    if (t.size() < 4 || (t.at(0) != u"inject_cd" && t.at(0) != u"inject_dvd"))
        return std::nullopt;
    return InstallCommandParts{t.at(1), t.at(2), t.at(3)};
}

QString VerifyCommand(const QString& installCommand) {
    const std::optional<InstallCommandParts> parts = InstallParts(installCommand);
    if (!parts)
        return {};
    return QStringLiteral("compare_iin ") + QuoteArg(parts->source) + u' ' +
           QuoteArg(parts->name + u'@' + parts->target);
}

QString VerifyingJobText(const InstallCommandParts& parts) {
    return QStringLiteral("Verifying [") + parts.name + QStringLiteral("] on Device [") +
           parts.target + u']';
}

QString VerifyResult(const ToolRun& compare, bool stopped) {
    QString result;
    bool reachedEnd = false;
    // Progress lines end in a lone CR, messages in a line break.
    const QStringList pieces =
        compare.output.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        // The dispatcher's answer for a tool that printed nothing is a lone NUL character.
        const QString text = QString(piece).remove(QChar(0));
        if (text.trimmed().isEmpty())
            continue;
        const ProgressText progress = ParseProgress(text);
        if (progress.kind == ProgressText::Kind::Result)
            result = progress.result;
        else if (progress.kind == ProgressText::Kind::Progress && progress.complete)
            reachedEnd = true;
    }
    // A compare that finished and found the copy equal has done its work: a Stop that came
    // after it does not undo that.
    if (reachedEnd && result.isEmpty() && compare.end.succeeded())
        return JobVerified;
    if (stopped)
        return JobAborted;
    if (IsLostConnection(compare.output))
        return LostConnectionResult;
    if (!result.isEmpty())
        return result;
    if (!compare.end.succeeded())
        return EndedJobResult(JobActive, compare.end);
    return VerifyUnfinishedResult;
}

QString ContentsDifferBalloon(const InstallCommandParts& parts) {
    return QStringLiteral("The installed copy of ") + parts.name + QStringLiteral(" on ") +
           parts.target + QStringLiteral(" differs from its source.");
}
