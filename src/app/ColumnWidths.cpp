#include "app/ColumnWidths.h"

#include <algorithm>

namespace {

template <typename T> T At(const QList<T>& list, qsizetype i, T otherwise) {
    return i < list.size() ? list[i] : otherwise;
}

// Gives `amount` to the columns in proportion to their weights, each at most its limit;
// returns what could not be given.
long long Share(QList<int>& widths, const QList<long long>& weights, QList<long long>& limits,
                long long amount) {
    while (amount > 0) {
        long long total = 0;
        for (qsizetype i = 0; i < widths.size(); ++i)
            if (limits[i] > 0)
                total += weights[i];
        if (total <= 0)
            break;
        long long given = 0;
        qsizetype last = -1;
        for (qsizetype i = 0; i < widths.size(); ++i) {
            if (limits[i] <= 0)
                continue;
            const long long share = std::min(limits[i], amount * weights[i] / total);
            widths[i] += static_cast<int>(share);
            limits[i] -= share;
            given += share;
            last = i;
        }
        if (given == 0 && last >= 0) {
            // What rounding leaves goes to the last column that may take it.
            const long long rest = std::min(limits[last], amount);
            widths[last] += static_cast<int>(rest);
            limits[last] -= rest;
            given = rest;
        }
        if (given == 0)
            break;
        amount -= given;
    }
    return amount;
}

} // namespace

QList<int> FitColumnWidths(const QList<int>& design, const QList<int>& content, int available,
                           const QList<int>& fixed, const QList<bool>& elidable,
                           const QList<int>& least) {
    const qsizetype count = design.size();
    QList<int> widths(count);
    long long total = 0;
    long long growable = 0; // design width of the columns that may take room
    for (qsizetype i = 0; i < count; ++i) {
        const int own = std::max(design[i], 0);
        if (At(fixed, i, -1) >= 0)
            widths[i] = At(fixed, i, -1);
        else if (At(elidable, i, false))
            widths[i] = own;
        else
            widths[i] = std::max(own, At(content, i, 0));
        if (At(fixed, i, -1) < 0)
            growable += own;
        total += widths[i];
    }
    long long room = available - total;

    // Elidable columns: too wide a list takes from them first, down to their least width ...
    QList<long long> weights(count, 0);
    QList<long long> limits(count, 0);
    if (room < 0) {
        QList<int> shrink(count, 0);
        for (qsizetype i = 0; i < count; ++i)
            if (At(fixed, i, -1) < 0 && At(elidable, i, false)) {
                weights[i] = widths[i];
                limits[i] = std::max(0, widths[i] - std::max(At(least, i, 0), 0));
            }
        Share(shrink, weights, limits, -room);
        for (qsizetype i = 0; i < count; ++i)
            widths[i] -= shrink[i];
        return widths;
    }
    // ... and room goes to them first, up to their contents.
    for (qsizetype i = 0; i < count; ++i)
        if (At(fixed, i, -1) < 0 && At(elidable, i, false)) {
            limits[i] = std::max(0, At(content, i, 0) - widths[i]);
            weights[i] = limits[i];
        }
    room = Share(widths, weights, limits, room);
    if (room <= 0 || growable <= 0)
        return widths;

    // What is left is shared in proportion to the design widths; what rounding leaves goes to
    // the last column that may grow.
    qsizetype last = -1;
    long long given = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (At(fixed, i, -1) >= 0)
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
