/*
 * Writes the rows of the game list to a text file the user chooses. The click handler asks for the
 * path, then for a line format, turns the rows into text and bytes, and replaces the file.
 * Cancelling the file dialog ends it before the format is asked for, and a failed write is
 * reported in a warning.
 */
#include "operations/gui/ExportListHandler.h"

#include "app/gui/frmMain.h"
#include "operations/GameListExport.h"
#include "platform/FileWrite.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/Dialogs.h"
#include "tool/ToolLocation.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

// Copies the first five columns of each top-level row in the list's current order, so a sorted
// list is exported sorted. An empty list gives no rows.
QList<GameRow> ListedGames(const QTreeWidget& lstHD) {
    QList<GameRow> games;
    games.reserve(lstHD.topLevelItemCount());
    for (int row = 0; row < lstHD.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = lstHD.topLevelItem(row);
        games << GameRow{item->text(0), item->text(1), item->text(2), item->text(3), item->text(4)};
    }
    return games;
}

} // namespace

ExportListHandler::ExportListHandler(const OperationServices& services, QObject* parent)
    : QObject(parent), m_services(services) {
    connect(m_services.window.cmdSaveList, &QPushButton::clicked, this,
            &ExportListHandler::cmdSaveList_Click);
}

void ExportListHandler::cmdSaveList_Click() {
    const OperationServices& s = m_services;
    FileDialogRequest request;
    request.filter = ExportFileFilter();
    request.defaultExt = ExportDefaultExtension();
    request.fileName = ExportDefaultFileName();
    request.initialDir = FileDialogStartFolder(AppDir());
    request.confirmOverwrite = true;
    const std::optional<QString> path = s.dialogs.saveFile(request);
    if (!path || path->isEmpty())
        return;
    // A cancelled format box exports the padded names alone.
    const QString format =
        s.dialogs.input(ExportFormatPrompt(), ExportFormatTitle(), QString()).value_or(QString());
    // The list is read only after both dialogs have closed, so the rows are those present at that
    // moment.
    const QString text = GameListText(ListedGames(*s.window.lstHD), format);
    // The old file stays whole until the new one is complete.
    if (const QString error = WriteFileReplacing(*path, GameListBytes(text)); !error.isEmpty())
        s.dialogs.warn(ExportFailedMessage(*path, error));
}
