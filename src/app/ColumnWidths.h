#pragma once

#include <QList>

// The widths of a list's columns, in pixels. Each column is at least its design width and at
// least as wide as its contents (header included), so nothing is cut. When the columns then
// leave room in the list, the room is shared out in proportion to the design widths, so the
// list is filled and keeps the proportions of its design. A column the user has sized
// (fixed >= 0) keeps that width.
//
// A column marked elidable (a path, which reads well with its middle left out) is not widened
// to its contents up front: it starts at its design width and takes room only once every other
// column has what it needs, up to its contents, before the rest is shared out. When the columns
// are wider than the list, the elidable ones give way, down to their least width, so that the
// others stay in view.
QList<int> FitColumnWidths(const QList<int>& design, const QList<int>& content, int available,
                           const QList<int>& fixed = {}, const QList<bool>& elidable = {},
                           const QList<int>& least = {});
