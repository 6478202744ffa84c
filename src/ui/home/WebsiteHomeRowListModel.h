#pragma once

#include "ui/common/KeyedRowListModel.h"

#include <QList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// Rows of a home screen list, each a map with a "key" that names it. While the same keys are listed in
// the same order the delegates stay and only changed rows are updated, so hover and focus survive a
// refresh; any other change resets the list. Delegates read the role "row".
class WebsiteHomeRowListModel : public tavlin::KeyedRowListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the home screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { rowRole = Qt::UserRole + 1, keyRole };

    using KeyedRowListModel::KeyedRowListModel;

    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    // The row of that key, or an empty map.
    Q_INVOKABLE QVariantMap row(const QString &key) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<QVariantMap> m_rows;
};

} // namespace tavlin
