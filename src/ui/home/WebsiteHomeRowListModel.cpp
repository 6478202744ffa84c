/*
 * Serves a flat list of maps to QML, identifying each row by its "key" entry. setRows hands the
 * comparison of old and new keys to the base class, and the roles give a delegate either the whole
 * map or just the key.
 */
#include "ui/home/WebsiteHomeRowListModel.h"

namespace tavlin {

namespace {

QString keyOf(const QVariantMap &row)
{
    // A row without a key yields an empty string, so two such rows compare as the same row.
    return row.value(QStringLiteral("key")).toString();
}

} // namespace

void WebsiteHomeRowListModel::setRows(QList<QVariantMap> rows)
{
    const qsizetype before = m_rows.size();
    replaceRows(m_rows, std::move(rows),
                [](const QVariantMap &a, const QVariantMap &b) { return keyOf(a) == keyOf(b); }, {rowRole});
    if (m_rows.size() != before)
        Q_EMIT countChanged();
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
    // A flat list has no children, so a valid parent reports zero rows.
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
