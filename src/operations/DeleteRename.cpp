/*
 * Builds the texts for deleting and renaming games: the tool's arguments, the questions, the
 * balloons and the failure messages. Nothing here runs the tool or shows a window; each function
 * only returns a value made from its arguments. Both questions share DeleteConfirmationList, so
 * they list the games alike.
 */
#include "operations/DeleteRename.h"

#include "tool/ToolLocation.h"

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

QString DeleteTask() {
    return QStringLiteral("Delete");
}

QString DeleteArguments(const QString& deviceReference, const QString& gameName) {
    // The name is quoted because it may contain spaces, which would otherwise split it into
    // several arguments.
    return QStringLiteral("delete ") + deviceReference + QLatin1Char(' ') + QuoteArg(gameName);
}

QString ModifyArguments(const QString& deviceReference, const QString& oldName,
                        const QString& newName) {
    // The old name comes first; swapping the two would ask the tool to rename the wrong game.
    return QStringLiteral("modify ") + deviceReference + QLatin1Char(' ') + QuoteArg(oldName) +
           QLatin1Char(' ') + QuoteArg(newName);
}

QString DeleteConfirmationList(const QStringList& gameNames) {
    QString list;
    for (const QString& name : gameNames)
        list += name + CrLf;
    return list;
}

QString DeleteNowQuestion(const QStringList& gameNames) {
    return QStringLiteral("Are you sure you would like to permanently delete the following "
                          "game(s)?") +
           CrLf + CrLf + DeleteConfirmationList(gameNames);
}

QString DeleteQueueQuestion(const QStringList& gameNames) {
    return QStringLiteral("Are you sure you would like to add the following game(s) to the job "
                          "queue for deletion?") +
           CrLf + CrLf + DeleteConfirmationList(gameNames);
}

QString DeletedBalloon(const QString& gameName) {
    return gameName + QStringLiteral(" deleted from HDD");
}

QString DeleteQueuedBalloon(const QStringList& gameNames) {
    return QStringLiteral("Delete ") + gameNames.join(QStringLiteral(", ")) +
           QStringLiteral(" job(s) has been added to the job queue");
}

QString DeleteFailedMessage(const QList<DeleteFailure>& failures) {
    // Each failure brings its own line break in front, so a blank line follows the heading and the
    // text ends without a break.
    QString text = QStringLiteral("The following game(s) could not be deleted:") + CrLf;
    for (const DeleteFailure& failure : failures)
        text += CrLf + failure.gameName + QStringLiteral(": ") + failure.toolText;
    return text;
}

bool IsCaseOnlyRename(const QString& oldName, const QString& newName) {
    // "Ico" and "ICO" both become "ico", so this is true, as it is for an unchanged name; "Ico 2"
    // differs and gives false.
    return newName.toLower() == oldName.toLower();
}

QString CaseOnlyRenameMessage() {
    return QStringLiteral("This command does not work for changing the case of character(s) in "
                          "a game name. The name must be *different* in some way for it to "
                          "work.");
}

QString RenameFailedMessage(const QString& oldName, const QString& newName,
                            const QString& toolText) {
    return QStringLiteral("The game \"") + oldName +
           QStringLiteral("\" could not be renamed to \"") + newName + QStringLiteral("\":") +
           CrLf + CrLf + toolText;
}
