/*
 * Hands pending plan rows to QML: setRows stores a list through the base class's replaceRows, and
 * the view reads it back by role through data and roleNames.
 */
#include "ui/plan/AudioStoryPlanPendingRowListModel.h"

#include <utility>

namespace tavlin {

void AudioStoryPlanPendingRowListModel::setRows(QList<AudioStoryPlanPendingRow> rows)
{
    // Rows match by id alone, so a changed text or covered mark counts as an update of the same
    // row, not as another item.
    replaceRows(
        m_rows, std::move(rows),
        [](const AudioStoryPlanPendingRow &a, const AudioStoryPlanPendingRow &b) { return a.id == b.id; });
}

int AudioStoryPlanPendingRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AudioStoryPlanPendingRowListModel::data(const QModelIndex &index, int role) const
{
    // A valid index has a non-negative row, so the upper bound is the one left to check.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const AudioStoryPlanPendingRow &row = m_rows[index.row()];
    switch (Role(role)) {
    case itemIdRole:
        return row.id;
    case identifierRole:
        return QStringLiteral("audio-story-plan-pending-") + row.id;
    case textRole:
        return row.text;
    case roleTitleRole:
        return row.roleTitle;
    case coveredRole:
        return row.covered;
    }
    return {};
}

QHash<int, QByteArray> AudioStoryPlanPendingRowListModel::roleNames() const
{
    return {
        {itemIdRole, "itemId"},       {identifierRole, "identifier"}, {textRole, "text"},
        {roleTitleRole, "roleTitle"}, {coveredRole, "covered"},
    };
}

} // namespace tavlin
