#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The short marked lists of the generation views (the model notes, the activity list): at most a
// handful of rows, each with a marker. Rows keep their identity by key across updates, so a view
// moves a kept row and gives only new and removed ones their transition.
class ScenarioGenerationRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by a generation presenter")

public:
    enum Role {
        textRole = Qt::UserRole + 1,
        markerRole,
        emphasizedRole, // the live or latest row
    };

    struct Row
    {
        QString key;
        QString text;
        QString marker;
        bool emphasized = false;
        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    // Keeps the longest run of rows whose keys appear in the same order (their other fields
    // updated), removes the rest and inserts the new ones.
    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Row> m_rows;
};

} // namespace tavlin
