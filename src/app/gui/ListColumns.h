#pragma once

#include <QList>
#include <QObject>

class QTreeView;

// Keeps a list's columns readable at any font: each column at least its design width (twips)
// and its contents with a little room on either side, the list's spare width shared out in the
// design's proportions. Columns marked elidable (paths) give way where room is short: their
// texts lose their middle, and the whole text is the cell's tooltip. It refits when rows or
// their texts change, when the font changes and when the list is resized. A column the user
// drags to a width of their own keeps it. Lives as a child of the list.
class ListColumns final : public QObject {
    Q_OBJECT
public:
    ListColumns(QTreeView* view, QList<int> designTwips, QList<bool> elidable = {});

    // The room given to a column on top of its contents, so that neighbours never touch.
    static int Padding(const QWidget& view);

    // Fits the columns now (normally done on the next pass of the event loop after a change).
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void watchModel();

    QTreeView* m_view;
    QObject* m_viewport = nullptr;
    bool showWholeText(QEvent* event);

    QList<int> m_designTwips;
    QList<bool> m_elidable;
    QList<int> m_userWidths; // -1: fitted
    bool m_scheduled = false;
    bool m_fitting = false;
};
