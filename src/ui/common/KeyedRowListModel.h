#pragma once

#include "ui/common/ListModelRows.h"

#include <QAbstractListModel>
#include <QList>
#include <QModelIndex>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>
#include <utility>

namespace tavlin {

// A list model whose rows keep their delegates while the same items are listed in the same order:
// only the rows that differ are updated. Items taken out of the list, or put into it, with the others
// in their order are removed or inserted as rows, so a view keeps its place and the delegates of the
// rest; any other list, and a list that was or becomes empty, resets the model.
// The base is named with its namespace so that the QML type information finds it.
class KeyedRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Puts `next` in place of `rows` (the model's own list) by assignRows; each updated row is told
    // with `roles` (every role when empty). Answers whether the model was reset.
    template<class Row, class SameItem>
    bool replaceRows(QList<Row> &rows, QList<Row> next, SameItem sameItem, const QList<int> &roles = {})
    {
        // An empty list before or after is a new list: it resets.
        if (!next.isEmpty() && next.size() < rows.size())
            removeRowsMissingFrom(rows, next, sameItem);
        else if (!rows.isEmpty() && next.size() > rows.size())
            insertRowsNewIn(rows, next, sameItem);
        return assignRows(
            rows, std::move(next), sameItem,
            [this](const auto &apply) {
                beginResetModel();
                apply();
                endResetModel();
            },
            [this, &roles](qsizetype row) {
                const QModelIndex changed = index(int(row));
                Q_EMIT dataChanged(changed, changed, roles);
            });
    }

private:
    // Where `shorter`, in its order, is `longer` without some of its items: the positions in `longer` of
    // those items, ascending; none otherwise.
    template<class Row, class SameItem>
    static std::optional<QList<qsizetype>> extraItems(const QList<Row> &longer, const QList<Row> &shorter,
                                                      SameItem &sameItem)
    {
        QList<qsizetype> extra;
        qsizetype matched = 0;
        for (qsizetype i = 0; i < longer.size(); ++i) {
            if (matched < shorter.size() && sameItem(shorter[matched], longer[i]))
                ++matched;
            else
                extra.append(i);
        }
        if (matched != shorter.size())
            return std::nullopt;
        return extra;
    }

    template<class Row, class SameItem>
    void removeRowsMissingFrom(QList<Row> &rows, const QList<Row> &next, SameItem &sameItem)
    {
        const std::optional<QList<qsizetype>> gone = extraItems(rows, next, sameItem);
        if (!gone)
            return;
        // Runs of neighbours at once, from the end, so the positions before them hold.
        for (qsizetype end = gone->size(); end > 0;) {
            qsizetype begin = end - 1;
            while (begin > 0 && (*gone)[begin - 1] == (*gone)[begin] - 1)
                --begin;
            const qsizetype first = (*gone)[begin];
            const qsizetype count = end - begin;
            beginRemoveRows(QModelIndex(), int(first), int(first + count - 1));
            rows.remove(first, count);
            endRemoveRows();
            end = begin;
        }
    }

    template<class Row, class SameItem>
    void insertRowsNewIn(QList<Row> &rows, const QList<Row> &next, SameItem &sameItem)
    {
        const std::optional<QList<qsizetype>> added = extraItems(next, rows, sameItem);
        if (!added)
            return;
        // Runs of neighbours at once, from the start: each lands at its place in `next`.
        for (qsizetype begin = 0; begin < added->size();) {
            qsizetype end = begin + 1;
            while (end < added->size() && (*added)[end] == (*added)[end - 1] + 1)
                ++end;
            const qsizetype first = (*added)[begin];
            beginInsertRows(QModelIndex(), int(first), int(first + (end - begin) - 1));
            for (qsizetype i = first; i < first + (end - begin); ++i)
                rows.insert(i, next[i]);
            endInsertRows();
            begin = end;
        }
    }
};

} // namespace tavlin
