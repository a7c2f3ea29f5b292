/*
 * Common steps for the game operations: checks that come before a job or a tool run, and the
 * queuing itself. The checks show their own warnings, so a caller that is turned down only has to
 * return. Nothing here keeps state; the methods work on the objects the struct refers to.
 */
#include "operations/gui/OperationServices.h"

#include "app/gui/frmMain.h"
#include "config/SettingsStore.h"
#include "devices/gui/TargetSelection.h"
#include "devices/gui/TocSafetyNet.h"
#include "interpret/TextRules.h"
#include "jobs/JobQueue.h"
#include "jobs/gui/JobQueueHandler.h"
#include "operations/GameJobs.h"
#include "platform/gui/Dialogs.h"

#include <QRadioButton>
#include <QTreeWidget>

void OperationServices::balloon(const QString& text) const {
    // An empty std::function throws when called, so a missing balloon handler is tested for first.
    if (BalloonsOn(settings) && showBalloon)
        showBalloon(text);
}

bool OperationServices::refused(ArgumentKind kind, const QString& text) const {
    const QString problem = ArgumentProblem(kind, text);
    if (problem.isEmpty())
        return false;
    dialogs.warn(problem);
    return true;
}

std::optional<QString> OperationServices::deviceReference() const {
    const QString reference = target.DeviceReference();
    // Only a console's address is checked here; with another target the reference is returned as
    // it is.
    if (window.optLAN->isChecked() && refused(ArgumentKind::ConsoleAddress, reference))
        return std::nullopt;
    return reference;
}

bool OperationServices::queueFull(int jobs) const {
    return !QueueHasRoom(queue, dialogs, jobs);
}

int OperationServices::addJob(const QString& task, const QString& source,
                              const QString& destination, const QString& name,
                              const QString& command) const {
    // Room in the queue is not checked here; queueFull is the separate test for that.
    const int row = queue.AddJob(task, source, destination, name, QString(), QString(), QString());
    queue.setJobCommand(row, command);
    return row;
}

QTreeWidgetItem* ChosenGame(QTreeWidget& lstHD, Dialogs& dialogs) {
    if (lstHD.topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem* current = lstHD.currentItem();
    // Qt can leave an item current after Ctrl+click has deselected it, so being current is not
    // enough.
    if (!current || !current->isSelected())
        return nullptr;
    if (lstHD.selectedItems().size() >= 2) {
        dialogs.warn(MultipleGamesMessage());
        return nullptr;
    }
    return current;
}

QStringList SelectedGameNames(const QTreeWidget& lstHD) {
    QStringList names;
    // Walking the rows gives list order, which selectedItems() does not promise.
    for (int row = 0; row < lstHD.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = lstHD.topLevelItem(row);
        if (item->isSelected())
            names << item->text(0);
    }
    return names;
}

bool OperationServices::backUpBeforeWrite(const QString& device) const {
    return !safetyNet || safetyNet->BackUpBeforeWrite(device);
}
