#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Deleting installed games (at once or through the job queue) and renaming one: the command
// lines, the questions, the balloons and the messages.

QString DeleteTask();

// "delete <device> <name>": the device reference bare, the name quoted with QuoteArg.
QString DeleteArguments(const QString& deviceReference, const QString& gameName);

// "modify <device> <old> <new>": the device reference bare, both names quoted with QuoteArg.
QString ModifyArguments(const QString& deviceReference, const QString& oldName,
                        const QString& newName);

// Each name followed by CR LF, in the given order; empty for no names.
QString DeleteConfirmationList(const QStringList& gameNames);

// The Yes/No questions of "Delete Now" and "Add Delete to Job Queue".
QString DeleteNowQuestion(const QStringList& gameNames);
QString DeleteQueueQuestion(const QStringList& gameNames);

// The balloons: one deleted game, and the delete jobs added to the queue.
QString DeletedBalloon(const QString& gameName);
QString DeleteQueuedBalloon(const QStringList& gameNames);

// A game the tool could not delete, with the text the tool gave for it.
struct DeleteFailure {
    QString gameName;
    QString toolText;
};
// One message for every game of a "Delete Now" that the tool did not delete.
QString DeleteFailedMessage(const QList<DeleteFailure>& failures);

// Whether a new name differs from the old one only in the case of its letters (or not at
// all), which the tool cannot tell apart from the old name.
bool IsCaseOnlyRename(const QString& oldName, const QString& newName);
QString CaseOnlyRenameMessage();

// The tool's account of a rename it did not carry out.
QString RenameFailedMessage(const QString& oldName, const QString& newName,
                            const QString& toolText);
