#pragma once

#include "ui/common/KeyedRowListModel.h"
#include "ui/plan/AudioStoryPlanPending.h"

#include <QList>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The rows of the open pending plan list. While the same items are listed, a new beat only
// updates the rows whose marks changed, so the open list keeps its delegates and scroll position;
// another list of items resets it.
class AudioStoryPlanPendingRowListModel : public tavlin::KeyedRowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the pending plan list")

public:
    enum Role {
        itemIdRole = Qt::UserRole + 1,
        identifierRole,
        textRole,
        roleTitleRole,
        coveredRole,
    };

    using KeyedRowListModel::KeyedRowListModel;

    void setRows(QList<AudioStoryPlanPendingRow> rows);
    const QList<AudioStoryPlanPendingRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<AudioStoryPlanPendingRow> m_rows;
};

} // namespace tavlin
