#pragma once

#include <QList>

// The widths of a list's columns, in pixels. Each column is at least its design width and at
// least as wide as its contents (header included), so nothing is cut. When the columns then
// leave room in the list, the room is shared out in proportion to the design widths, so the
// list is filled and keeps the proportions of its design. A column the user has sized
// (fixed >= 0) keeps that width.
QList<int> FitColumnWidths(const QList<int>& design, const QList<int>& content, int available,
                           const QList<int>& fixed = {});
