/*
 * Serves string-keyed maps to QML, with each role number standing for a position in a fixed list
 * of names. setRows() passes old and new rows to replaceRows() and treats equal "key" values as
 * the same row. data() and roleNames() must keep the same offset from Qt::UserRole.
 */
#include "ui/plan/AudioStoryPlanVersionRowListModel.h"

#include <utility>

namespace tavlin {

namespace {

QVariant keyOf(const QVariantMap &row)
{
    return row.value(QStringLiteral("key"));
}

} // namespace

AudioStoryPlanVersionRowListModel::AudioStoryPlanVersionRowListModel(QList<QByteArray> roles, QObject *parent)
    : KeyedRowListModel(parent), m_roles(std::move(roles))
{
}

void AudioStoryPlanVersionRowListModel::setRows(QList<QVariantMap> rows)
{
    // Taken before replaceRows() works on m_rows, as the old size is gone afterwards.
    const qsizetype before = m_rows.size();
    replaceRows(m_rows, std::move(rows),
                [](const QVariantMap &a, const QVariantMap &b) { return keyOf(a) == keyOf(b); });
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}

int AudioStoryPlanVersionRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AudioStoryPlanVersionRowListModel::data(const QModelIndex &index, int role) const
{
    // Qt::UserRole + 1 maps to index 0. Built-in roles such as Qt::DisplayRole come out negative
    // and get an empty value.
    const int name = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= m_rows.size() || name < 0 || name >= m_roles.size())
        return {};
    return m_rows[index.row()].value(QString::fromLatin1(m_roles[name]));
}

QHash<int, QByteArray> AudioStoryPlanVersionRowListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + int(i), m_roles[i]);
    return names;
}

} // namespace tavlin
