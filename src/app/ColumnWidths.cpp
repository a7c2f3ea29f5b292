#include "app/ColumnWidths.h"

#include <algorithm>

QList<int> FitColumnWidths(const QList<int>& design, const QList<int>& content, int available,
                           const QList<int>& fixed) {
    const qsizetype count = design.size();
    const auto fixedAt = [&fixed](qsizetype i) { return i < fixed.size() ? fixed[i] : -1; };
    QList<int> widths(count);
    long long total = 0;
    long long growable = 0; // design width of the columns that may take room
    for (qsizetype i = 0; i < count; ++i) {
        if (fixedAt(i) >= 0) {
            widths[i] = fixedAt(i);
        } else {
            widths[i] = std::max(design[i], i < content.size() ? content[i] : 0);
            growable += std::max(design[i], 0);
        }
        total += widths[i];
    }
    long long room = available - total;
    if (room <= 0 || growable <= 0)
        return widths;
    // Shared in proportion to the design widths; what rounding leaves goes to the last column
    // that may grow.
    qsizetype last = -1;
    long long given = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (fixedAt(i) >= 0)
            continue;
        const long long share = room * std::max(design[i], 0) / growable;
        widths[i] += static_cast<int>(share);
        given += share;
        last = i;
    }
    if (last >= 0)
        widths[last] += static_cast<int>(room - given);
    return widths;
}
