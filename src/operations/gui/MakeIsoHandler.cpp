/*
 * Turns a click into a queued job: the checks come first, and each failed one leaves without
 * adding anything. The save dialog opens only once the tool, the name and the queue have passed,
 * so nobody picks a file for a job that has no room. The handler copies nothing itself; the job
 * carries the command line.
 */
#include "operations/gui/MakeIsoHandler.h"

#include "app/gui/frmMain.h"
#include "config/SettingsStore.h"
#include "devices/gui/SourceSelection.h"
#include "interpret/TextRules.h"
#include "jobs/JobQueue.h"
#include "operations/DiscImage.h"
#include "operations/GameJobs.h"
#include "platform/gui/Dialogs.h"
#include "tool/ToolLocation.h"
#include "tool/gui/ToolDispatch.h"

#include <QLineEdit>
#include <QPushButton>

MakeIsoHandler::MakeIsoHandler(const OperationServices& services, QObject* parent)
    : QObject(parent), m_services(services) {
    connect(m_services.window.cmdMakeISO, &QPushButton::clicked, this,
            &MakeIsoHandler::cmdMakeISO_Click);
}

void MakeIsoHandler::cmdMakeISO_Click() {
    const OperationServices& s = m_services;
    if (!s.tool.ToolPresent()) {
        s.tool.ShowToolMissing();
        return;
    }
    const QString name = s.window.txtGameName->text();
    // Trimming serves this test only: a name of blanks is turned away, while other names keep
    // their outer spaces in the suggested file name and the job.
    if (Trim(name).isEmpty()) {
        s.dialogs.warn(EnterGameNameMessage());
        return;
    }
    if (s.queueFull())
        return;

    FileDialogRequest request;
    request.filter = DiscImageFilter();
    request.defaultExt = DiscImageDefaultExtension();
    request.fileName = name + QStringLiteral(".iso");
    request.initialDir = s.settings.read(QStringLiteral("DefaultISO"));
    request.confirmOverwrite = true;
    const std::optional<QString> path = s.dialogs.saveFile(request);
    if (!path || path->isEmpty())
        return;
    if (s.refused(ArgumentKind::FilePath, *path))
        return;

    // An existing file the user agreed to replace stays until the job has made its successor:
    // removing the job, a job that never starts or one that fails keeps it.
    const bool replaceExisting = FileExists(*path);
    const QString device = s.source.SelectedOpticalDevice();
    const int row = s.addJob(MakeIsoTask(), device, *path, name, DumpArguments(device, *path));
    // The mark needs the row that addJob returned, so it can only follow the adding.
    if (replaceExisting)
        s.queue.setJobReplaceableFile(row, *path);
    s.balloon(JobAddedBalloon());
}
