#pragma once

#include "content/AudioTranscript.h"
#include "content/AudioTranscriptStudioIntervalIndex.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tavlin {

enum class AudioTranscriptStudioPhase {
    ready,            // every check passed and nothing is missing
    partial,          // every check passed, but the duration, a text or some speaker attribution is missing
    empty,            // every check passed and there are no segments
    malformed,        // a structural rule was broken; the body is empty
    identityMismatch, // the transcript is not of the expected file; the body is empty
};

// One region of a speaker lane: one labelled segment, never merged with its neighbours.
struct AudioTranscriptLaneRegion
{
    QUuid segmentID;
    QString speaker; // trimmed, never blank
    double startTime = 0;
    double endTime = 0;

    friend bool operator==(const AudioTranscriptLaneRegion &, const AudioTranscriptLaneRegion &) = default;
};

struct AudioTranscriptActiveLookup
{
    std::optional<AudioTranscriptSegment> segment;
    qsizetype visitedNodeCount = 0; // 0 when the time was rejected before the tree was consulted

    friend bool operator==(const AudioTranscriptActiveLookup &,
                           const AudioTranscriptActiveLookup &) = default;
};

// What the transcript stage draws of one transcript: the sorted feed, speaker filters with counts and
// groups, lane regions and the index that finds the segment heard while audio plays. Built by a pure
// function that never fails: a transcript that breaks a rule gives an empty body and a phase saying why.
struct AudioTranscriptStudioModel
{
    static constexpr qsizetype maximumSegmentCount = 50'000;
    static constexpr qsizetype maximumLaneRegionCount = 512;
    static constexpr qsizetype maximumSpeakerSampleCount = 240;

    AudioTranscriptStudioPhase phase = AudioTranscriptStudioPhase::empty;
    QUuid fileID; // the transcript's, whatever the phase
    double duration = 0;
    QList<AudioTranscriptSegment> segments; // by start time, ties by index
    QStringList speakers;                   // distinct trimmed labels, ascending
    // Keyed by the spelling listed in `speakers`; segments without a usable label are in neither.
    QHash<QString, qsizetype> speakerSegmentCounts;
    QList<AudioTranscriptLaneRegion> laneRegions; // in segment order, at most 512, spread evenly
    qsizetype omittedLaneRegionCount = 0;
    AudioTranscriptIntervalIndex intervalIndex;
    QHash<QString, QList<AudioTranscriptSegment>> segmentsBySpeaker;

    static AudioTranscriptStudioModel build(const AudioTranscript &transcript,
                                            const std::optional<QUuid> &expectedFileID,
                                            std::optional<double> fallbackDuration);

    // The segment heard at `time` (both ends inclusive; the earliest in sorted order when several are).
    AudioTranscriptActiveLookup activeLookup(double time) const;

    // The raw speaker label heard in the middle of each of min(count, 240) equal slices of the duration;
    // none where no segment is heard or it has no label.
    QList<std::optional<QString>> speakerSamples(qsizetype count) const;

    friend bool operator==(const AudioTranscriptStudioModel &, const AudioTranscriptStudioModel &) = default;
};

} // namespace tavlin
