#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tavlin {

// One spoken segment of a cloud audio file's transcript; identified by `id`.
struct AudioTranscriptSegment
{
    QUuid id;
    qint64 index = 0;
    double startTime = 0; // seconds from the start of the audio
    double endTime = 0;
    QString text;
    std::optional<QString> speaker; // absent when the service attributes the segment to nobody

    // Texts compare by canonical equivalence, times numerically.
    friend bool operator==(const AudioTranscriptSegment &, const AudioTranscriptSegment &);
};

// The transcript of one cloud audio file, its segments in transcript order.
struct AudioTranscript
{
    QUuid fileID;
    QList<AudioTranscriptSegment> segments;
    QStringList speakers; // as the service listed them: not trimmed, not deduplicated
    std::optional<double> durationSeconds;

    friend bool operator==(const AudioTranscript &, const AudioTranscript &);
};

// The transcript's speaker inventory: labels trimmed, distinct, sorted by Unicode scalars of their NFC form.
struct TranscriptSpeakerNames
{
    QStringList usedSpeakers;   // labelled on at least one segment
    QStringList silentSpeakers; // listed by the service but used by no segment
    // False only when the list and the segments' labels agree completely: no blank or duplicate entry in the
    // list, every segment labelled, and the listed and used labels the same set.
    bool attributionIncomplete = false;

    friend bool operator==(const TranscriptSpeakerNames &, const TranscriptSpeakerNames &) = default;
};

TranscriptSpeakerNames transcriptSpeakerNames(const AudioTranscript &transcript);

} // namespace tavlin
