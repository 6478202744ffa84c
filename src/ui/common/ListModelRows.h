#pragma once

#include <QList>

#include <utility>

namespace tavlin {

// Puts `next` in place of a list model's rows. Rows of the same items in the same order (by
// `sameItem`) are replaced one at a time and `changed(index)` told of each that differs, so views
// keep their delegates; any other list replaces every row inside `reset(apply)`, which runs
// `apply` between the model's begin and end of a reset. Answers whether it reset.
template<class Row, class SameItem, class Reset, class Changed>
bool assignRows(QList<Row> &rows, QList<Row> next, SameItem sameItem, Reset reset, Changed changed)
{
    bool sameItems = next.size() == rows.size();
    for (qsizetype i = 0; sameItems && i < next.size(); ++i)
        sameItems = sameItem(next[i], rows[i]);
    if (!sameItems) {
        reset([&] { rows = std::move(next); });
        return true;
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (next[i] == rows[i])
            continue;
        rows[i] = std::move(next[i]);
        changed(i);
    }
    return false;
}

} // namespace tavlin
