#pragma once

#include "content/AudioTranscript.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration/qqmlintegration.h>

namespace tavlin {

// The moment search's results: one row per transcript segment, keyed by its id.
class AudioStoryPlanStudioSearchModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the plan studio")

public:
    enum Role {
        segmentIdRole = Qt::UserRole + 1, // the upper-case UUID
        identifierRole,
        segmentTextRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Resets the model only when the list changed.
    void setResults(QList<AudioTranscriptSegment> results);
    const QList<AudioTranscriptSegment> &results() const { return m_results; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<AudioTranscriptSegment> m_results;
};

} // namespace tavlin
