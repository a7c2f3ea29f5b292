#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// Whether Tab goes through a shown window as it reads: row by row from the top, left to right
// in a row. Two controls are in one row when their heights overlap. Returns the first pair out of
// that order, or an empty text. Every control Tab can reach is counted, enabled or not (a
// disabled control takes its place again once it is enabled).
inline QString TabOrderProblem(QWidget& window) {
    QList<QWidget*> chain;
    QWidget* widget = &window;
    do {
        widget = widget->nextInFocusChain();
        if (widget != &window && widget->isVisibleTo(&window) &&
            (widget->focusPolicy() & Qt::TabFocus) && !chain.contains(widget))
            chain << widget;
    } while (widget != &window);
    const auto place = [&window](const QWidget* w) {
        return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
    };
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const QRect a = place(chain[i - 1]);
        const QRect b = place(chain[i]);
        const bool sameRow = a.top() <= b.bottom() && b.top() <= a.bottom();
        const bool inOrder = sameRow ? b.left() > a.left() : b.top() > a.top();
        if (!inOrder)
            return chain[i - 1]->objectName() + QStringLiteral(" -> ") + chain[i]->objectName();
    }
    return {};
}
