/*
 * Picks the transcript segments that overlap a plan window and turns them into rows for QML. The
 * rows are built from the filtered and sorted list, so both functions agree on which segments
 * belong and in which order.
 */
#include "ui/plan/AudioStoryPlanWindowSegments.h"

#include <QVariantMap>

#include <algorithm>

namespace tavlin {

QList<AudioTranscriptSegment> audioStoryPlanWindowSegments(const GeneratedAPI::StoryPlanWindow &window,
                                                           const QList<AudioTranscriptSegment> &segments)
{
    QList<AudioTranscriptSegment> inside;
    for (const AudioTranscriptSegment &segment : segments) {
        // For a window from 10 to 20, a segment from 5 to 10 fails the second test, while one from
        // 19 to 25 passes both and is kept whole, not trimmed to the window.
        if (segment.startTime < window.endTime && segment.endTime > window.startTime)
            inside.append(segment);
    }
    // Stable, so segments with equal start times keep their input order.
    std::stable_sort(inside.begin(), inside.end(),
                     [](const AudioTranscriptSegment &a, const AudioTranscriptSegment &b) {
                         return a.startTime < b.startTime;
                     });
    return inside;
}

QVariantList audioStoryPlanWindowRows(const GeneratedAPI::StoryPlanWindow &window,
                                      const QList<AudioTranscriptSegment> &segments)
{
    QVariantList rows;
    for (const AudioTranscriptSegment &segment : audioStoryPlanWindowSegments(window, segments)) {
        rows.append(QVariantMap{{QStringLiteral("id"), segment.id.toString(QUuid::WithoutBraces).toUpper()},
                                {QStringLiteral("text"), segment.text}});
    }
    return rows;
}

} // namespace tavlin
