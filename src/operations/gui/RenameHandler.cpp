#include "operations/gui/RenameHandler.h"

#include "app/AppState.h"
#include "app/gui/frmMain.h"
#include "devices/gui/BusyPointer.h"
#include "devices/gui/TargetSelection.h"
#include "interpret/TextRules.h"
#include "interpret/ToolFailure.h"
#include "operations/DeleteRename.h"
#include "platform/gui/Dialogs.h"
#include "tool/gui/ToolDispatch.h"

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The game list's editor: only the name column can be edited. The edit never writes the new
// text itself; once the editor has closed, the rename decides what the list shows (the work
// runs the tool and rebuilds the list, which must not happen inside the editor's own
// handling).
class GameNameDelegate final : public QStyledItemDelegate {
public:
    GameNameDelegate(RenameHandler& handler, QObject* parent)
        : QStyledItemDelegate(parent), m_handler(&handler) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() != 0)
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        const auto* line = qobject_cast<const QLineEdit*>(editor);
        if (!line)
            return;
        const QString text = line->text();
        const QPersistentModelIndex edited(index);
        QTimer::singleShot(0, m_handler, [handler = m_handler, edited, text] {
            if (handler && edited.isValid())
                handler->AfterLabelEdit(edited.row(), text);
        });
    }

private:
    QPointer<RenameHandler> m_handler;
};

} // namespace

RenameHandler::RenameHandler(const OperationServices& services, QObject* parent)
    : QObject(parent), m_services(services) {
    QTreeWidget* list = m_services.window.lstHD;
    list->setItemDelegate(new GameNameDelegate(*this, list));
}

bool RenameHandler::AfterLabelEdit(int row, const QString& newText) {
    const OperationServices& s = m_services;
    QTreeWidgetItem* item = s.window.lstHD->topLevelItem(row);
    if (!item)
        return false;
    if (Trim(newText).isEmpty() || s.state.blnRunningQueueJob || s.state.blnRunningInstallNow)
        return false;
    const QString oldName = item->text(0);
    if (IsCaseOnlyRename(oldName, newText)) {
        s.dialogs.warn(CaseOnlyRenameMessage());
        return false;
    }
    if (!s.tool.ToolPresent()) {
        s.tool.ShowToolMissing();
        return false;
    }
    if (s.refused(ArgumentKind::GameName, oldName) || s.refused(ArgumentKind::GameName, newText))
        return false;
    const std::optional<QString> device = s.deviceReference();
    if (!device || !s.backUpBeforeWrite(*device))
        return false;

    // The list shows the new name while the tool works, as an edit that was taken does.
    item->setText(0, newText);
    QString failure;
    {
        BusyPointer busy;
        // The tool prints nothing when it has renamed the game; the name is passed as typed.
        failure = ToolFailureText(s.tool.HDL_Execute(ModifyArguments(*device, oldName, newText)));
        // The old name comes back even when the list cannot be read again.
        if (!failure.isEmpty()) {
            QTreeWidgetItem* shown = s.window.lstHD->topLevelItem(row);
            if (shown && shown->text(0) == newText)
                shown->setText(0, oldName);
        }
        s.target.RefreshTarget();
    }
    if (!failure.isEmpty()) {
        s.dialogs.warn(RenameFailedMessage(oldName, newText, failure));
        return false;
    }
    return true;
}
