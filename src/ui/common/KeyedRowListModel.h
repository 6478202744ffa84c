#pragma once

#include "ui/common/ListModelRows.h"

#include <QAbstractListModel>
#include <QList>
#include <QModelIndex>
#include <QtQmlIntegration/qqmlintegration.h>

#include <utility>

namespace tavlin {

// A list model whose rows keep their delegates while the same items are listed in the same order:
// only the rows that differ are updated; any other list resets the model.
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
};

} // namespace tavlin
