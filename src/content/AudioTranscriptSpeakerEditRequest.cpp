/*
 * Checks a service's answer to a speaker reassignment by comparing the two transcripts segment by
 * segment.
 */
#include "content/AudioTranscriptSpeakerEditRequest.h"

#include "content/AudioTranscriptSpeakerLabel.h"

namespace tavlin {

bool speakerReassignmentConfirmed(const AudioTranscript &updated, const AudioTranscript &before,
                                  const QSet<QUuid> &selectedIDs, const QString &targetSpeaker)
{
    if (updated.fileID != before.fileID)
        return false;
    if (updated.segments.size() != before.segments.size() || selectedIDs.isEmpty())
        return false;
    // An unknown id would never come up in the loop below and so would pass unnoticed; it is
    // refused here.
    QSet<QUuid> beforeIDs;
    beforeIDs.reserve(before.segments.size());
    for (const AudioTranscriptSegment &segment : before.segments)
        beforeIDs.insert(segment.id);
    for (const QUuid &id : selectedIDs) {
        if (!beforeIDs.contains(id))
            return false;
    }
    // Segments are paired by position, so a reordered answer fails even if its contents match.
    for (qsizetype i = 0; i < before.segments.size(); ++i) {
        const AudioTranscriptSegment &o = before.segments[i];
        const AudioTranscriptSegment &u = updated.segments[i];
        if (!selectedIDs.contains(o.id)) {
            if (!(u == o))
                return false;
            continue;
        }
        // Borrowing the answer's speaker limits this comparison to the other fields; the label is
        // then checked on its own against the target.
        AudioTranscriptSegment expected = o;
        expected.speaker = u.speaker;
        if (!(u == expected) || !u.speaker || !speakerLabelsEqual(*u.speaker, targetSpeaker))
            return false;
    }
    return true;
}

} // namespace tavlin
