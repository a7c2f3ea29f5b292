#include "app/gui/ListColumns.h"

#include "app/ColumnWidths.h"
#include "app/gui/Twips.h"

#include <QEvent>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

ListColumns::ListColumns(QTreeView* view, QList<int> designTwips)
    : QObject(view), m_view(view), m_designTwips(std::move(designTwips)),
      m_userWidths(m_designTwips.size(), -1) {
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
        m_scheduled = false;
        fit();
    });
}

void ListColumns::fit() {
    QHeaderView* header = m_view->header();
    const int count = static_cast<int>(m_designTwips.size());
    QList<int> design;
    QList<int> content;
    for (int column = 0; column < count; ++column) {
        design << TwipsToPixels(m_designTwips[column], *m_view);
        content << std::max(
            header->sectionSizeHint(column),
            static_cast<const QAbstractItemView*>(m_view)->sizeHintForColumn(column));
    }
    const QList<int> widths =
        FitColumnWidths(design, content, m_view->viewport()->width(), m_userWidths);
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
    return QObject::eventFilter(watched, event);
}
