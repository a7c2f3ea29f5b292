/*
 * Sizes the columns of a tree view from three widths for each: the design's, the contents' and the
 * caption's. Model changes, a font change and a viewport resize go through schedule(), which
 * gathers them into one fit() on a later pass of the event loop. fit() measures, lets
 * FitColumnWidths decide and resizes the header, with m_fitting raised so that its own resizes are
 * not recorded as the user's. The event filter also answers tooltips for shortened cells.
 */
#include "app/gui/ListColumns.h"

#include "app/ColumnWidths.h"
#include "app/gui/Twips.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>

ListColumns::ListColumns(QTreeView* view, QList<int> designTwips, QList<bool> elidable)
    : QObject(view), m_view(view), m_designTwips(std::move(designTwips)),
      m_elidable(std::move(elidable)), m_userWidths(m_designTwips.size(), -1) {
    if (m_elidable.contains(true))
        m_view->setTextElideMode(Qt::ElideMiddle); // a path keeps its start and its file name
    QHeaderView* header = m_view->header();
    // The columns fill the list themselves; a stretched last column would hide its true width.
    header->setStretchLastSection(false);
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int newSize) {
        if (!m_fitting && column >= 0 && column < m_userWidths.size())
            m_userWidths[column] = newSize;
    });
    m_viewport = m_view->viewport();
    m_view->installEventFilter(this);
    m_viewport->installEventFilter(this);
    // Only the model set at this moment is watched, so the view needs its model before this object
    // is made.
    watchModel();
    fit();
}

void ListColumns::watchModel() {
    QAbstractItemModel* model = m_view->model();
    if (!model)
        return;
    const auto changed = [this] { schedule(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    connect(model, &QAbstractItemModel::headerDataChanged, this, changed);
}

void ListColumns::schedule() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before fit(), so a change that fit() itself brings about can schedule another
        // pass.
        m_scheduled = false;
        fit();
    });
}

int ListColumns::Padding(const QWidget& view) {
    return view.fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2;
}

void ListColumns::fit() {
    QHeaderView* header = m_view->header();
    const int count = static_cast<int>(m_designTwips.size());
    const int padding = Padding(*m_view);
    QList<int> design;
    QList<int> content;
    QList<int> least;
    for (int column = 0; column < count; ++column) {
        design << TwipsToPixels(m_designTwips[column], *m_view);
        // The caption measured at the header's present font as well: the header's own hint
        // may still be the one of the font before.
        const QString caption = m_view->model()
                                    ? m_view->model()->headerData(column, Qt::Horizontal).toString()
                                    : QString();
        // With a padding of 8, a hint of 50 and a caption 60 wide, this is max(50, 60 + 8) + 8 =
        // 76.
        const int headerWidth =
            std::max(header->sectionSizeHint(column),
                     header->fontMetrics().horizontalAdvance(caption) + padding) +
            padding;
        // Contents 100 wide then ask for 108, while the least width stays 76. The cast is needed
        // because sizeHintForColumn is protected in QTreeView but public in its base class.
        content << std::max(
            headerWidth,
            static_cast<const QAbstractItemView*>(m_view)->sizeHintForColumn(column) + padding);
        least << headerWidth;
    }
    const QList<int> widths = FitColumnWidths(design, content, m_view->viewport()->width(),
                                              m_userWidths, m_elidable, least);
    // resizeSection emits sectionResized before it returns, so the flag must cover the whole loop;
    // without it each fitted width would be stored as one the user had dragged.
    m_fitting = true;
    for (int column = 0; column < count; ++column)
        if (header->sectionSize(column) != widths[column])
            header->resizeSection(column, widths[column]);
    m_fitting = false;
}

bool ListColumns::eventFilter(QObject* watched, QEvent* event) {
    // Compared by address only: events still arrive while the list is being destroyed.
    const QEvent::Type type = event->type();
    if ((watched == m_view && type == QEvent::FontChange) ||
        (watched == m_viewport && type == QEvent::Resize))
        schedule();
    if (watched == m_viewport && type == QEvent::ToolTip && showWholeText(event))
        return true;
    return QObject::eventFilter(watched, event);
}

// Returns true when the tooltip is dealt with here, false to let the view go on with it.
bool ListColumns::showWholeText(QEvent* event) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = m_view->indexAt(help->pos());
    if (!index.isValid())
        return false;
    const QString own = index.data(Qt::ToolTipRole).toString();
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = m_view->visualRect(index);
    // The padding counts here as it does in fit(): with a padding of 8, a text 90 wide fits a cell
    // of 98 but is taken as shortened in one of 97.
    if (text.isEmpty() ||
        m_view->fontMetrics().horizontalAdvance(text) + Padding(*m_view) <= cell.width()) {
        if (!own.isEmpty())
            return false; // a tooltip of the cell's own is left to the list
        // Removes a tooltip still showing from another cell.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // A shortened text is shown whole, above the cell's own tooltip if it has one.
    QToolTip::showText(help->globalPos(), own.isEmpty() ? text : text + QLatin1Char('\n') + own,
                       m_view->viewport(), cell);
    return true;
}
