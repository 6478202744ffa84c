#pragma once

#include "content/AudioTranscript.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

namespace tavlin {

// One speaker reassignment as the sheet hands it to the model's transcript speaker write.
struct AudioTranscriptSpeakerEditRequest
{
    QUuid fileID;                                     // the file of the transcript the edit began from
    AudioTranscriptSegment originalSegment;           // the first selected segment
    QString targetSpeaker;                            // already trimmed
    qint64 expectedMaterialRevision = 0;              // checked on the client only; never sent
    QList<AudioTranscriptSegment> additionalSegments; // the other selected segments, in transcript order

    friend bool operator==(const AudioTranscriptSpeakerEditRequest &,
                           const AudioTranscriptSpeakerEditRequest &) = default;
};

// Whether `updated` shows exactly the reassignment of the selected segments of `before` to
// `targetSpeaker` (trimmed by the caller) and no other change.
bool speakerReassignmentConfirmed(const AudioTranscript &updated, const AudioTranscript &before,
                                  const QSet<QUuid> &selectedIDs, const QString &targetSpeaker);

} // namespace tavlin
