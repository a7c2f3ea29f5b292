/*
 * Deletes the selected games, either at once through the tool or later as queued jobs, as chosen
 * from a menu under the button. Both paths collect the selected names, pass them through
 * checkedTarget and ask for confirmation before changing anything. The immediate path then runs
 * one tool command per name and refreshes the target; the queued path adds one job per name.
 */
#include "operations/gui/DeleteHandler.h"

#include "app/gui/frmMain.h"
#include "devices/gui/BusyPointer.h"
#include "devices/gui/TargetSelection.h"
#include "interpret/ToolFailure.h"
#include "jobs/JobQueue.h"
#include "operations/DeleteRename.h"
#include "platform/Waits.h"
#include "platform/gui/Dialogs.h"
#include "tool/gui/ToolDispatch.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

DeleteHandler::DeleteHandler(const OperationServices& services, QObject* parent)
    : QObject(parent), m_services(services) {
    frmMain& w = m_services.window;
    connect(w.cmdDelete, &QPushButton::clicked, this, &DeleteHandler::cmdDelete_Click);
    connect(w.mnuDeleteNow, &QAction::triggered, this, &DeleteHandler::mnuDeleteNow_Click);
    connect(w.mnuDeleteQueue, &QAction::triggered, this, &DeleteHandler::mnuDeleteQueue_Click);
}

void DeleteHandler::cmdDelete_Click() {
    QPushButton* button = m_services.window.cmdDelete;
    m_services.window.mnuDelete->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// One refused name rejects the whole selection: if the second of three is refused, the third is
// not looked at and nothing is deleted or queued. An empty selection passes and yields just the
// device reference.
std::optional<QString> DeleteHandler::checkedTarget(const QStringList& names) const {
    for (const QString& name : names)
        if (m_services.refused(ArgumentKind::GameName, name))
            return std::nullopt;
    return m_services.deviceReference();
}

void DeleteHandler::mnuDeleteNow_Click() {
    const OperationServices& s = m_services;
    if (!s.tool.ToolPresent()) {
        s.tool.ShowToolMissing();
        return;
    }
    const QStringList names = SelectedGameNames(*s.window.lstHD);
    const std::optional<QString> device = checkedTarget(names);
    if (!device)
        return;
    if (s.dialogs.message(DeleteNowQuestion(names), MessageIcon::Exclamation,
                          MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // Runs once for the whole selection, after the user has agreed; a false result ends the action
    // with no game deleted. An empty selection writes nothing and skips it.
    if (!names.isEmpty() && !s.backUpBeforeWrite(*device))
        return;

    // If B alone fails among A, B and C, failures holds B and lastDeleted ends as C, so both the
    // warning and the balloon appear.
    QString lastDeleted;
    QList<DeleteFailure> failures;
    {
        BusyPointer busy;
        // A pause of up to 1 * 1000 = 1000 ms follows each delete, including the last, so the
        // refresh also waits for it.
        for (const QString& name : names) {
            // The tool prints nothing when it has deleted the game.
            const QString failure =
                ToolFailureText(s.tool.HDL_Execute(DeleteArguments(*device, name)));
            if (failure.isEmpty())
                lastDeleted = name;
            else
                failures << DeleteFailure{name, failure};
            // Exit ends the pause, and no delete runs after it.
            if (WaitUntil([&] { return s.tool.refusesCommands(); },
                          static_cast<int>(PauseAfterDeleteSeconds * 1000)))
                break;
        }
        // Reached after failures and after an early break too, so the list is read again whatever
        // the loop managed to delete.
        s.target.RefreshTarget();
    }
    if (!failures.isEmpty())
        s.dialogs.warn(DeleteFailedMessage(failures));
    if (!lastDeleted.isEmpty())
        s.balloon(DeletedBalloon(lastDeleted));
}

void DeleteHandler::mnuDeleteQueue_Click() {
    const OperationServices& s = m_services;
    const QStringList names = SelectedGameNames(*s.window.lstHD);
    const std::optional<QString> device = checkedTarget(names);
    if (!device)
        return;
    // Room is asked for the whole selection at once and before the question, so it is never queued
    // in part for lack of room.
    if (s.queueFull(static_cast<int>(names.size())))
        return;
    if (s.dialogs.message(DeleteQueueQuestion(names), MessageIcon::Exclamation,
                          MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    for (const QString& name : names)
        s.addJob(DeleteTask(), *device, QString(), name, DeleteArguments(*device, name));
    // The queue's buttons follow every added job; they are enabled even when none was added.
    for (QPushButton* button : {s.window.cmdStart, s.window.cmdRemove, s.window.cmdClear})
        button->setEnabled(true);
    if (!names.isEmpty())
        s.balloon(DeleteQueuedBalloon(names));
}
