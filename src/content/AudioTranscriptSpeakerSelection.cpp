/*
 * Maintains the set of segment ids chosen for a reassignment, admitting an id only if `source`
 * contains it. Without a `source` the methods add nothing.
 */
#include "content/AudioTranscriptSpeakerSelection.h"

#include <algorithm>

namespace tavlin {

namespace {

QSet<QUuid> segmentIDs(const AudioTranscript &transcript)
{
    QSet<QUuid> ids;
    ids.reserve(transcript.segments.size());
    for (const AudioTranscriptSegment &segment : transcript.segments)
        ids.insert(segment.id);
    return ids;
}

} // namespace

void AudioTranscriptSpeakerSelection::toggle(const QUuid &id)
{
    if (!source)
        return;
    const bool known = std::any_of(source->segments.cbegin(), source->segments.cend(),
                                   [&](const AudioTranscriptSegment &segment) { return segment.id == id; });
    if (!known)
        return;
    // remove() reports whether the id was present, so only an absent id is inserted.
    if (!ids.remove(id))
        ids.insert(id);
}

// The old choice goes even when no given segment is known or `source` is absent.
void AudioTranscriptSpeakerSelection::select(const QList<AudioTranscriptSegment> &segments)
{
    ids.clear();
    selectVisible(segments);
}

void AudioTranscriptSpeakerSelection::selectVisible(const QList<AudioTranscriptSegment> &segments)
{
    if (!source)
        return;
    const QSet<QUuid> known = segmentIDs(*source);
    for (const AudioTranscriptSegment &segment : segments) {
        if (known.contains(segment.id))
            ids.insert(segment.id);
    }
}

// Compares whole transcripts, so even a changed text ends the mode. Ids are dropped along with
// `source`, as they mean nothing without it.
void AudioTranscriptSpeakerSelection::reconcile(const std::optional<AudioTranscript> &transcript)
{
    if (transcript == source)
        return;
    source.reset();
    ids.clear();
}

} // namespace tavlin
