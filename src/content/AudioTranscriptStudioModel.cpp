/*
 * Turns a transcript into the model the studio shows, and answers which segment is heard at a
 * given time. build() first rejects a transcript with the wrong identity or malformed data, then
 * sorts the segments, settles the duration, groups segments by speaker and thins the lane regions.
 * The interval index is built over the same sorted list that the model keeps, and activeLookup()
 * and speakerSamples() depend on that pairing. Changing or reordering `segments` afterwards would
 * invalidate the index.
 */
#include "content/AudioTranscriptStudioModel.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

using Phase = AudioTranscriptStudioPhase;

// A rejected transcript yields only its phase and file id; the other fields keep their defaults,
// so no half-checked data gets through.
AudioTranscriptStudioModel emptyBody(const QUuid &fileID, Phase phase)
{
    AudioTranscriptStudioModel model;
    model.phase = phase;
    model.fileID = fileID;
    return model;
}

// Distinct indexes matter beyond identity: build() breaks ties between equal start times by index.
bool hasUniqueIdentities(const QList<AudioTranscriptSegment> &segments)
{
    QSet<QUuid> ids;
    QSet<qint64> indexes;
    ids.reserve(segments.size());
    indexes.reserve(segments.size());
    for (const AudioTranscriptSegment &segment : segments) {
        if (ids.contains(segment.id) || indexes.contains(segment.index))
            return false;
        ids.insert(segment.id);
        indexes.insert(segment.index);
    }
    return true;
}

// Checked before sorting: a NaN start would make the order by start time no ordering at all.
bool hasValidTimes(const QList<AudioTranscriptSegment> &segments)
{
    // The end must lie strictly after the start, so a segment from 5 to 5 fails, while one from 0
    // to 0.1 passes.
    return std::ranges::all_of(segments, [](const AudioTranscriptSegment &segment) {
        return std::isfinite(segment.startTime) && segment.startTime >= 0 && std::isfinite(segment.endTime) &&
               segment.endTime > segment.startTime;
    });
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Canonically equivalent spellings of a label are one speaker, spelt as `transcriptSpeakerNames` lists it.
class SpeakerKeys
{
public:
    explicit SpeakerKeys(const QStringList &speakers)
    {
        for (const QString &speaker : speakers)
            m_byCanonicalForm.insert(speaker.normalized(QString::NormalizationForm_C), speaker);
    }

    // The listed spelling of a segment's label, or none when it is absent or blank.
    std::optional<QString> key(const std::optional<QString> &label)
    {
        if (!label)
            return std::nullopt;
        // Absent results are cached too, hence the iterator test instead of a default value.
        // build() asks for each label in two passes, and the second is answered from here.
        if (const auto cached = m_byLabel.constFind(*label); cached != m_byLabel.cend())
            return *cached;
        std::optional<QString> key;
        // A label missing from the list falls back to its own trimmed spelling.
        if (const QString trimmed = label->trimmed(); !trimmed.isEmpty())
            key = m_byCanonicalForm.value(trimmed.normalized(QString::NormalizationForm_C), trimmed);
        m_byLabel.insert(*label, key);
        return key;
    }

private:
    QHash<QString, QString> m_byCanonicalForm;
    QHash<QString, std::optional<QString>> m_byLabel;
};

} // namespace

AudioTranscriptStudioModel AudioTranscriptStudioModel::build(const AudioTranscript &transcript,
                                                             const std::optional<QUuid> &expectedFileID,
                                                             std::optional<double> fallbackDuration)
{
    const QList<AudioTranscriptSegment> &input = transcript.segments;
    // An absent expectedFileID equals no file id, so it also ends as a mismatch.
    if (expectedFileID != transcript.fileID)
        return emptyBody(transcript.fileID, Phase::identityMismatch);
    if (input.size() > maximumSegmentCount || !hasUniqueIdentities(input))
        return emptyBody(transcript.fileID, Phase::malformed);
    const std::optional<double> declared = transcript.durationSeconds;
    // A declared 0 passes here, but is rejected below if there are segments.
    if (declared && !(std::isfinite(*declared) && *declared >= 0))
        return emptyBody(transcript.fileID, Phase::malformed);
    if (!hasValidTimes(input))
        return emptyBody(transcript.fileID, Phase::malformed);

    QList<AudioTranscriptSegment> sorted = input;
    // The sort is not stable, but the distinct indexes leave no ties, so the same segments come
    // out in the same order. The interval index needs the order by start time.
    std::ranges::sort(sorted, [](const AudioTranscriptSegment &a, const AudioTranscriptSegment &b) {
        if (a.startTime != b.startTime)
            return a.startTime < b.startTime;
        return a.index < b.index;
    });

    // The last segment by start need not end last: one from 0 to 60 outlasts one from 10 to 20.
    double largestEnd = 0;
    for (const AudioTranscriptSegment &segment : sorted)
        largestEnd = std::max(largestEnd, segment.endTime);

    // A declared duration wins, even 0; then a finite, positive fallback; then the largest end.
    double duration = largestEnd;
    if (declared)
        duration = *declared;
    else if (fallbackDuration && std::isfinite(*fallbackDuration) && *fallbackDuration > 0)
        duration = *fallbackDuration;

    if (!sorted.isEmpty()) {
        if (!(duration > 0))
            return emptyBody(transcript.fileID, Phase::malformed);
        // Ends may overshoot by 0.2 percent, or by 0.25 seconds if that is more. A duration of 60
        // allows ends up to 60.25, and one of 600 up to 601.2.
        const double tolerance = std::max(0.002 * duration, 0.25);
        if (largestEnd > duration + tolerance)
            return emptyBody(transcript.fileID, Phase::malformed);
    }

    AudioTranscriptStudioModel model;
    model.fileID = transcript.fileID;
    model.duration = duration;

    const TranscriptSpeakerNames names = transcriptSpeakerNames(transcript);
    model.speakers = names.usedSpeakers;
    // Without a declared duration the model is at best partial, even when the fallback supplied
    // one.
    bool incomplete = !declared || names.attributionIncomplete;

    // Counted first, so every list is made at its final size: a transcript's lists are large, and
    // lists grown step by step leave the steps behind as holes in the heap.
    SpeakerKeys speakerKeys(model.speakers);
    qsizetype regionCount = 0;
    for (const AudioTranscriptSegment &segment : sorted) {
        if (isBlank(segment.text))
            incomplete = true;
        const std::optional<QString> speaker = speakerKeys.key(segment.speaker);
        // A segment without a speaker gets no lane region and no group, but stays in `segments`.
        if (!speaker) {
            incomplete = true;
            continue;
        }
        ++regionCount;
        ++model.speakerSegmentCounts[*speaker];
    }
    for (auto count = model.speakerSegmentCounts.cbegin(); count != model.speakerSegmentCounts.cend();
         ++count)
        model.segmentsBySpeaker[count.key()].reserve(count.value());

    // Every region when they are few; else the first and the last stay, the others are spread
    // evenly between them.
    const qsizetype keptRegions = std::min(regionCount, maximumLaneRegionCount);
    // Maps the j-th kept place to a region number. If the maximum were 5, 11 regions would keep
    // numbers 0, 2, 5, 7 and 10. When thinning, the step exceeds 1, so the numbers strictly rise
    // and none is picked twice.
    const auto keptRegion = [&](qsizetype j) {
        return regionCount <= maximumLaneRegionCount ? j
                                                     : j * (regionCount - 1) / (maximumLaneRegionCount - 1);
    };
    model.laneRegions.reserve(keptRegions);
    qsizetype region = 0;
    for (const AudioTranscriptSegment &segment : sorted) {
        const std::optional<QString> speaker = speakerKeys.key(segment.speaker);
        if (!speaker)
            continue;
        // The list's size serves as the next j, so one pass in order meets each wanted number in
        // turn.
        if (model.laneRegions.size() < keptRegions && keptRegion(model.laneRegions.size()) == region)
            model.laneRegions.append({segment.id, *speaker, segment.startTime, segment.endTime});
        ++region;
        // Groups receive regions omitted from the lanes as well; thinning affects laneRegions
        // only.
        model.segmentsBySpeaker[*speaker].append(segment);
    }
    model.omittedLaneRegionCount = regionCount - model.laneRegions.size();

    if (sorted.isEmpty())
        model.phase = Phase::empty;
    else
        model.phase = incomplete ? Phase::partial : Phase::ready;

    // Must precede the move, which empties `sorted`. The index stores positions, and these stay
    // valid because the list moves over in the same order.
    model.intervalIndex = AudioTranscriptIntervalIndex::build(sorted);
    model.segments = std::move(sorted);
    return model;
}

// A negative or non-finite time returns an empty result without a search. Otherwise the visited
// count is filled in even when no segment covers the time.
AudioTranscriptActiveLookup AudioTranscriptStudioModel::activeLookup(double time) const
{
    if (!std::isfinite(time) || time < 0)
        return {};
    AudioTranscriptActiveLookup result;
    if (const auto position = intervalIndex.lookup(time, segments, result.visitedNodeCount))
        result.segment = segments[*position];
    return result;
}

QList<std::optional<QString>> AudioTranscriptStudioModel::speakerSamples(qsizetype count) const
{
    if (!(duration > 0) || count <= 0)
        return {};
    const qsizetype n = std::min(count, maximumSpeakerSampleCount);
    QList<std::optional<QString>> samples;
    samples.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        // Samples the middle of each of n equal slices: a duration of 100 with n = 4 gives 12.5,
        // 37.5, 62.5 and 87.5.
        const double time = (double(i) + 0.5) / double(n) * duration;
        qsizetype visited = 0;
        const auto position = intervalIndex.lookup(time, segments, visited);
        // A gap between segments and an unlabelled segment both give an absent sample, so the list
        // still has n entries.
        samples.append(position ? segments[*position].speaker : std::nullopt);
    }
    return samples;
}

} // namespace tavlin
