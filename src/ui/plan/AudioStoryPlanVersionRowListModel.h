#pragma once

#include "ui/common/KeyedRowListModel.h"

#include <QByteArray>
#include <QList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// Rows of the version plan section's lists (plan items, reason chips, dropped quotes), each a
// map whose "key" names it. While the same keys are listed, only changed rows are updated, so an
// open list keeps its delegates and scroll position; other keys reset it.
class AudioStoryPlanVersionRowListModel : public tavlin::KeyedRowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the version plan view")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // The roles are the given names; every row should carry each of them.
    explicit AudioStoryPlanVersionRowListModel(QList<QByteArray> roles, QObject *parent = nullptr);

    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<QByteArray> m_roles;
    QList<QVariantMap> m_rows;
};

} // namespace tavlin
