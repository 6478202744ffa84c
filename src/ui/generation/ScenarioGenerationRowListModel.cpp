#include "ui/generation/ScenarioGenerationRowListModel.h"

#include <vector>

namespace tavlin {

void ScenarioGenerationRowListModel::setRows(const QList<Row> &rows)
{
    // Both lists hold a few rows, so a full longest-common-subsequence table is cheap.
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = rows.size();
    std::vector<std::vector<int>> common(oldCount + 1, std::vector<int>(newCount + 1, 0));
    for (qsizetype i = oldCount - 1; i >= 0; --i) {
        for (qsizetype j = newCount - 1; j >= 0; --j) {
            common[i][j] = m_rows[i].key == rows[j].key ? common[i + 1][j + 1] + 1
                                                        : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    const QList<Row> old = m_rows;
    qsizetype i = 0;
    qsizetype j = 0;
    int at = 0; // the model row that old[i] or rows[j] is at
    while (i < oldCount || j < newCount) {
        if (i < oldCount && j < newCount && old[i].key == rows[j].key) {
            if (!(m_rows[at] == rows[j])) {
                m_rows[at] = rows[j];
                Q_EMIT dataChanged(index(at), index(at), {textRole, markerRole, emphasizedRole});
            }
            ++i;
            ++j;
            ++at;
        } else if (j == newCount || (i < oldCount && common[i + 1][j] >= common[i][j + 1])) {
            beginRemoveRows({}, at, at);
            m_rows.removeAt(at);
            endRemoveRows();
            ++i;
        } else {
            beginInsertRows({}, at, at);
            m_rows.insert(at, rows[j]);
            endInsertRows();
            ++j;
            ++at;
        }
    }
}

int ScenarioGenerationRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ScenarioGenerationRowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case textRole:
        return row.text;
    case markerRole:
        return row.marker;
    case emphasizedRole:
        return row.emphasized;
    default:
        return {};
    }
}

QHash<int, QByteArray> ScenarioGenerationRowListModel::roleNames() const
{
    return {{textRole, "text"}, {markerRole, "marker"}, {emphasizedRole, "emphasized"}};
}

} // namespace tavlin
