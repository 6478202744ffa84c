/*
 * Presents the search results to QML as a flat, read-only list. A new list replaces the old one
 * within a model reset, and data() reads straight from the stored segments.
 */
#include "ui/plan/AudioStoryPlanStudioSearchModel.h"

using namespace Qt::StringLiterals;

namespace tavlin {

void AudioStoryPlanStudioSearchModel::setResults(QList<AudioTranscriptSegment> results)
{
    // A reset makes views rebuild their delegates, so an equal list must not cause one.
    if (results == m_results)
        return;
    beginResetModel();
    m_results = std::move(results);
    endResetModel();
}

int AudioStoryPlanStudioSearchModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has to answer zero.
    return parent.isValid() ? 0 : int(m_results.size());
}

QVariant AudioStoryPlanStudioSearchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_results.size())
        return {};
    const AudioTranscriptSegment &segment = m_results[index.row()];
    const QString id = segment.id.toString(QUuid::WithoutBraces).toUpper();
    switch (role) {
    case segmentIdRole:
        return id;
    case identifierRole:
        // Uses the same upper-case id as segmentIdRole.
        return u"audio-story-plan-search-result-"_s + id;
    case segmentTextRole:
        return segment.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> AudioStoryPlanStudioSearchModel::roleNames() const
{
    return {{segmentIdRole, "segmentId"}, {identifierRole, "identifier"}, {segmentTextRole, "segmentText"}};
}

} // namespace tavlin
