#pragma once

#include <QString>

namespace tavlin {

// What the service confirmed for one speaker reassignment.
struct AudioTranscriptSpeakerReassignment
{
    QString targetSpeaker;      // the trimmed label that was sent
    qint64 updatedSegments = 0; // the number of segment ids sent
    qint64 updatedQuotes = 0;   // never negative

    friend bool operator==(const AudioTranscriptSpeakerReassignment &,
                           const AudioTranscriptSpeakerReassignment &) = default;
};

} // namespace tavlin
