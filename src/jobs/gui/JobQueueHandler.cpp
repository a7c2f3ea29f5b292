#include "jobs/gui/JobQueueHandler.h"

#include "app/gui/Twips.h"
#include "devices/FileBeside.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueRules.h"
#include "platform/gui/Dialogs.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTreeView>

namespace {

const QString NotEditableMessage = QStringLiteral(
    "You cannot edit the command-line for jobs that are completed or currently active.");

} // namespace

bool QueueHasRoom(const JobQueue& queue, Dialogs& dialogs, int jobs) {
    if (queue.hasRoomFor(jobs))
        return true;
    dialogs.warn(QueueFullMessage(queue.jobCount()));
    return false;
}

JobQueueHandler::JobQueueHandler(JobQueue& queue, Dialogs& dialogs, const JobQueueWidgets& widgets,
                                 QObject* parent)
    : QObject(parent), m_queue(queue), m_dialogs(dialogs), m_list(widgets.lstJob),
      m_start(widgets.cmdStart), m_remove(widgets.cmdRemove), m_clear(widgets.cmdClear),
      m_optInstall(widgets.optInstall), m_optBrowse(widgets.optBrowse),
      m_fmInstall(widgets.fmInstall), m_fmBrowse(widgets.fmBrowse) {
    if (m_list) {
        m_list->setModel(&m_queue);
        m_list->setRootIsDecorated(false);
        m_list->setItemsExpandable(false);
        m_list->setUniformRowHeights(true);
        m_list->setAllColumnsShowFocus(true);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->header()->setStretchLastSection(false);
        for (int column = 0; column < JobQueue::ColumnCount; ++column)
            m_list->setColumnWidth(
                column, TwipsToPixels(JobQueue::ColumnWidthsTwips[static_cast<std::size_t>(column)],
                                      *m_list));
        if (m_list->accessibleName().isEmpty())
            m_list->setAccessibleName(QStringLiteral("Job Queue"));
        // A right click arrives at the viewport, the context-menu key at the view itself.
        m_list->installEventFilter(this);
        m_list->viewport()->installEventFilter(this);
        // The Delete key is a shortcut for the button, so it is refused whenever the button is.
        auto* removeKey = new QShortcut(QKeySequence::Delete, m_list, nullptr, nullptr,
                                        Qt::WidgetWithChildrenShortcut);
        connect(removeKey, &QShortcut::activated, this, [this] {
            if (m_remove && m_remove->isEnabled())
                m_remove->click();
        });
        // Keyboards without a context-menu key ask for the command line with Shift+F10.
        auto* editKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), m_list, nullptr,
                                      nullptr, Qt::WidgetWithChildrenShortcut);
        connect(editKey, &QShortcut::activated, this, [this] {
            if (m_queue.jobCount() > 0)
                EditCommand();
        });
        // The row the keyboard reaches is the selected one, so that Delete and the edit keys
        // act on the row a keyboard user stands on.
        connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { selectCurrentRowIfNone(); });
    }
    if (widgets.lblCommandLine)
        widgets.lblCommandLine->setText(QStringLiteral(
            "Right mouse-click to view\\edit the command-line for the selected job."));

    if (m_remove)
        connect(m_remove, &QPushButton::clicked, this, &JobQueueHandler::RemoveJob);
    if (m_clear)
        connect(m_clear, &QPushButton::clicked, this, &JobQueueHandler::ClearJobs);
    if (widgets.cmdControls)
        connect(widgets.cmdControls, &QPushButton::clicked, this, &JobQueueHandler::GoBack);

    // Every way of adding a job enables the three buttons; the list starts empty.
    connect(&m_queue, &QAbstractItemModel::rowsInserted, this,
            [this] { setQueueButtonsEnabled(true); });
    // A queue put back from the last run counts as jobs added.
    connect(&m_queue, &QAbstractItemModel::modelReset, this,
            [this] { setQueueButtonsEnabled(m_queue.jobCount() > 0); });
    setQueueButtonsEnabled(m_queue.jobCount() > 0);
}

int JobQueueHandler::selectedJob() const {
    if (!m_list || !m_list->selectionModel())
        return 0;
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

void JobQueueHandler::selectJob(int row) {
    if (!m_list || !m_list->selectionModel())
        return;
    if (row < 1 || row > m_queue.jobCount()) {
        m_list->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_queue.index(row - 1, 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_list->scrollTo(index);
}

void JobQueueHandler::RemoveJob() {
    const int row = selectedJob();
    if (row == 0)
        return;
    removePartialFile(row);
    m_queue.removeJob(row);
    if (m_queue.jobCount() == 0) {
        setQueueButtonsEnabled(false);
        return;
    }
    // The row that took its place stays selected, so several jobs can be removed in a row.
    selectJob(qMin(row, m_queue.jobCount()));
}

void JobQueueHandler::ClearJobs() {
    for (int row = 1; row <= m_queue.jobCount(); ++row)
        removePartialFile(row);
    m_queue.clearJobs();
    setQueueButtonsEnabled(false);
}

void JobQueueHandler::removePartialFile(int row) {
    // The unfinished file a job left (the program stopped during it) goes with the job.
    const QString partial = m_queue.job(row).PartialFile;
    if (partial.isEmpty())
        return;
    if (const QString reason = RemoveFileBeside(partial); !reason.isEmpty())
        m_dialogs.warn(PartialFileNotRemovedMessage(partial, reason));
}

void JobQueueHandler::EditCommand() {
    const int row = selectedJob();
    if (row == 0)
        return;
    if (!IsJobCommandEditable(m_queue.jobResult(row))) {
        m_dialogs.warn(NotEditableMessage);
        return;
    }
    const QString current = m_queue.jobCommand(row);
    const std::optional<QString> answer =
        m_dialogs.input(QStringLiteral("Make changes and click OK to save."),
                        QStringLiteral("Edit command"), current);
    const QString edited = EditedJobCommand(current, answer);
    if (edited == current)
        return;
    // A running queue goes on while the box is open: the job may have started meanwhile, and
    // then the change would no longer take effect.
    if (row > m_queue.jobCount() || !IsJobCommandEditable(m_queue.jobResult(row))) {
        m_dialogs.warn(NotEditableMessage);
        return;
    }
    m_queue.setJobCommand(row, edited);
}

void JobQueueHandler::GoBack() {
    // The Job Queue page lies over the page the user came from; that page's frame is still
    // shown beneath it.
    if (m_fmInstall && !m_fmInstall->isHidden() && m_optInstall)
        m_optInstall->click();
    else if (m_fmBrowse && !m_fmBrowse->isHidden() && m_optBrowse)
        m_optBrowse->click();
}

void JobQueueHandler::selectCurrentRowIfNone() {
    if (!m_list || !m_list->hasFocus() || !m_list->selectionModel() ||
        m_list->selectionModel()->hasSelection())
        return;
    const QModelIndex current = m_list->currentIndex();
    if (current.isValid())
        selectJob(current.row() + 1);
}

bool JobQueueHandler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && m_list && watched == m_list.data() &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
        // A row left current without a selection (the runner clears it) is taken up again.
        // The first time in, the view makes a row current after this, and currentChanged
        // selects it.
        selectCurrentRowIfNone();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::ContextMenu || !m_list ||
        (watched != m_list.data() && watched != m_list->viewport()))
        return QObject::eventFilter(watched, event);
    const auto* request = static_cast<QContextMenuEvent*>(event);
    if (m_queue.jobCount() > 0) {
        // A right click on a row works on that row; elsewhere, and from the keyboard, on the
        // selected one.
        if (request->reason() == QContextMenuEvent::Mouse && watched == m_list->viewport()) {
            const QModelIndex under = m_list->indexAt(request->pos());
            if (under.isValid())
                selectJob(under.row() + 1);
        }
        EditCommand();
    }
    event->accept();
    return true;
}

void JobQueueHandler::setQueueButtonsEnabled(bool enabled) {
    for (QPushButton* button : {m_start.data(), m_remove.data(), m_clear.data()})
        if (button)
            button->setEnabled(enabled);
}
