/*
 * Holds rows as maps and compares incoming rows by key. The same keys in the same order keep the
 * existing rows and signal just those whose content differs; any other key sequence resets the
 * model. Lookup by key returns the first match, or an empty map.
 */
#include "ui/WebsiteHomeRowListModel.h"

namespace tavlin {

namespace {

QString keyOf(const QVariantMap &row)
{
    return row.value(QStringLiteral("key")).toString();
}

} // namespace

void WebsiteHomeRowListModel::setRows(QList<QVariantMap> rows)
{
    // Order counts: keys a, b against b, a differ at index 0 and cause a reset.
    bool sameKeys = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i)
        sameKeys = keyOf(rows[i]) == keyOf(m_rows[i]);
    if (!sameKeys) {
        // Worked out before the move below, after which the old size is gone.
        const bool countChanges = rows.size() != m_rows.size();
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        if (countChanges)
            Q_EMIT countChanged();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = std::move(rows[i]);
        const QModelIndex changed = index(int(i));
        // The key role is left out because equal keys were established above.
        Q_EMIT dataChanged(changed, changed, {rowRole});
    }
}

QVariantMap WebsiteHomeRowListModel::row(const QString &key) const
{
    for (const QVariantMap &row : m_rows)
        if (keyOf(row) == key)
            return row;
    return {};
}

int WebsiteHomeRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WebsiteHomeRowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == rowRole)
        return m_rows[index.row()];
    if (role == keyRole)
        return keyOf(m_rows[index.row()]);
    return {};
}

QHash<int, QByteArray> WebsiteHomeRowListModel::roleNames() const
{
    return {{rowRole, "row"}, {keyRole, "key"}};
}

} // namespace tavlin
