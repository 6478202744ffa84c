#pragma once

#include "content/AudioTranscript.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace tavlin {

// The transcript stage's choice of segments for a speaker reassignment.
struct AudioTranscriptSpeakerSelection
{
    std::optional<AudioTranscript> source; // the transcript the selection was made on; absent: mode off
    QSet<QUuid> ids;

    bool isActive() const { return source.has_value(); }

    // Adds the id, or removes it when present; ignored for an id that is not a segment of `source`.
    void toggle(const QUuid &id);
    // The ids of those segments that are segments of `source`; `source` itself is kept.
    void select(const QList<AudioTranscriptSegment> &segments);
    // Adds the ids of those segments that are segments of `source`; the ids chosen before stay.
    void selectVisible(const QList<AudioTranscriptSegment> &segments);
    // Ends selection mode unless the transcript equals `source`.
    void reconcile(const std::optional<AudioTranscript> &transcript);

    friend bool operator==(const AudioTranscriptSpeakerSelection &,
                           const AudioTranscriptSpeakerSelection &) = default;
};

} // namespace tavlin
