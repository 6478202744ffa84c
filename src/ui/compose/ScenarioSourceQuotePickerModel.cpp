/*
 * Serves a transcript's segments to a list view, filtered by a search query. The owner pushes
 * transcript, query and speaker names through update, which rebuilds the shown list inside a model
 * reset; rowCount and data read only that list.
 */
#include "ui/compose/ScenarioSourceQuotePickerModel.h"

#include "ui/compose/ScenarioComposeMomentsSection.h"

namespace tavlin {

QList<AudioTranscriptSegment>
ScenarioSourceQuotePickerModel::matching(const QList<AudioTranscriptSegment> &segments, const QString &query)
{
    if (query.isEmpty())
        return segments;
    QList<AudioTranscriptSegment> found;
    for (const AudioTranscriptSegment &segment : segments)
        if (segment.text.contains(query, Qt::CaseInsensitive))
            found.append(segment);
    return found;
}

void ScenarioSourceQuotePickerModel::update(const std::optional<AudioTranscript> &transcript,
                                            const QString &query, const AudioSpeakerNames &names)
{
    // No transcript counts as an empty list, so the rows vanish when the transcript goes.
    const QList<AudioTranscriptSegment> source =
        transcript ? transcript->segments : QList<AudioTranscriptSegment>{};
    // The shared list is the same object while the transcript stays; comparing it is cheap then.
    if (m_hasSource && query == m_query && names == m_names && source.constData() == m_source.constData() &&
        source.size() == m_source.size())
        return;
    // The names take part in the check above because headings are built from them. m_hasSource
    // lets the first call through even when its arguments equal the initial empty state.
    beginResetModel();
    // Keeping this copy holds the shared buffer alive, so an equal address in a later call cannot
    // belong to a different list.
    m_source = source;
    m_query = query;
    m_names = names;
    m_hasSource = true;
    m_shown = matching(m_source, m_query);
    endResetModel();
}

int ScenarioSourceQuotePickerModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ScenarioSourceQuotePickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const AudioTranscriptSegment &segment = m_shown[index.row()];
    switch (role) {
    case segmentIdRole:
        return segment.id.toString(QUuid::WithoutBraces);
    case headingRole:
        return segmentHeading(segment, m_names);
    case segmentTextRole:
        return segment.text;
    default:
        return {};
    }
}

QHash<int, QByteArray> ScenarioSourceQuotePickerModel::roleNames() const
{
    return {{segmentIdRole, "segmentId"}, {headingRole, "heading"}, {segmentTextRole, "segmentText"}};
}

} // namespace tavlin
