/*
 * Queues the job that saves an installed game as an image file on the computer. One click runs
 * through choosing the game, finding its disk, checking the queue and asking for a file, and
 * leaves silently or after a message at the first step that fails. Nothing is queued before every
 * step has passed.
 */
#include "operations/gui/BackupToPcHandler.h"

#include "app/gui/frmMain.h"
#include "config/SettingsStore.h"
#include "jobs/JobQueue.h"
#include "operations/GameJobs.h"
#include "platform/gui/Dialogs.h"

#include <QPushButton>
#include <QTreeWidget>

// The services are held by reference, so they must outlive this handler.
BackupToPcHandler::BackupToPcHandler(const OperationServices& services, QObject* parent)
    : QObject(parent), m_services(services) {
    connect(m_services.window.cmdBackupPC, &QPushButton::clicked, this,
            &BackupToPcHandler::cmdBackupPC_Click);
}

void BackupToPcHandler::cmdBackupPC_Click() {
    const OperationServices& s = m_services;
    QTreeWidgetItem* game = ChosenGame(*s.window.lstHD, s.dialogs);
    if (!game)
        return;
    const QString name = game->text(0);
    if (s.refused(ArgumentKind::GameName, name))
        return;
    const std::optional<QString> device = s.deviceReference();
    // The full queue is tested before the save dialog opens, so the user does not pick a file in
    // vain.
    if (!device || s.queueFull())
        return;

    FileDialogRequest request;
    request.filter = BackupImageFilter();
    request.defaultExt = BackupImageDefaultExtension();
    request.fileName = ProposedImageFileName(name);
    request.initialDir = s.settings.read(QStringLiteral("DefaultISO"));
    // The tool refuses to write over an existing file, and says so when the job runs.
    request.confirmOverwrite = false;
    const std::optional<QString> path = s.dialogs.saveFile(request);
    // No path means that the dialog was cancelled; an empty one is treated the same way.
    if (!path || path->isEmpty())
        return;
    // The path is known only now, so its check cannot be made together with that of the name.
    if (s.refused(ArgumentKind::FilePath, *path))
        return;

    s.addJob(BackupToPcTask(), *device, *path, name, ExtractArguments(*device, name, *path));
    s.balloon(JobAddedBalloon());
}
