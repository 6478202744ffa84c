/*
 * Picks the transcript segments that can still be offered for the plan. It collects the segment
 * ids of the plan's items first, then filters the transcript against that set and the query.
 */
#include "ui/plan/AudioStoryPlanStudioSearch.h"

#include <QSet>
#include <QUuid>

namespace tavlin {

bool storyPlanSearchMatches(const QString &text, const QString &query)
{
    if (query.isEmpty())
        return true;
    // Both sides are composed first: an e followed by a combining accent finds é, while a plain e
    // does not.
    return text.normalized(QString::NormalizationForm_C)
        .contains(query.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive);
}

QList<AudioTranscriptSegment>
audioStoryPlanSearchResults(const QList<AudioTranscriptSegment> &segments,
                            const std::optional<GeneratedAPI::StoryPlanPreviewResponse> &preview,
                            const QString &query)
{
    QSet<QUuid> inPlan;
    // Without a preview, plan or item list the set stays empty and excludes nothing.
    if (preview && preview->plan && preview->plan->items)
        for (const GeneratedAPI::StoryPlanPreviewItemResponse &item : *preview->plan->items)
            if (item.segmentId)
                inPlan.insert(*item.segmentId);

    QList<AudioTranscriptSegment> results;
    for (const AudioTranscriptSegment &segment : segments)
        if (!inPlan.contains(segment.id) && storyPlanSearchMatches(segment.text, query))
            results.append(segment);
    return results;
}

} // namespace tavlin
