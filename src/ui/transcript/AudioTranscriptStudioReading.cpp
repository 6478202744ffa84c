/*
 * Holds the rules of reading a transcript: which quotes are shown, which one is heard, where the
 * next-speaker jump lands, and how search, filter and selection change together. The free
 * functions work on a model passed in, and the reading state keeps no pointer to one. Code that
 * changes the query or the filter here therefore leaves visibleSegments stale until
 * refreshVisibleSegments() is called with the current model; adoptRebuiltModel() makes that call
 * itself.
 */
#include "ui/transcript/AudioTranscriptStudioReading.h"

#include "content/AudioTranscriptSpeakerLabel.h"
#include "ui/common/AudioWorkspaceControls.h"

#include <algorithm>
#include <cmath>

namespace tavlin {

namespace {

// Names of two quotes, compared the way the next-speaker jump does.
bool sameSpeaker(const std::optional<QString> &a, const std::optional<QString> &b)
{
    // Two missing names count as the same speaker; a missing name and a present one do not.
    if (!a || !b)
        return !a && !b;
    return speakerLabelsEqual(*a, *b);
}

} // namespace

std::optional<AudioTranscript> currentStageTranscript(const std::optional<AudioTranscript> &loaded,
                                                      const std::optional<QUuid> &expectedFileID)
{
    if (!loaded || !expectedFileID || loaded->fileID != *expectedFileID)
        return std::nullopt;
    return loaded;
}

bool transcriptSegmentMatches(const AudioTranscriptSegment &segment, const QString &trimmedQuery)
{
    return segment.text.contains(trimmedQuery, Qt::CaseInsensitive) ||
           (segment.speaker && segment.speaker->contains(trimmedQuery, Qt::CaseInsensitive));
}

std::optional<AudioTranscriptSegment> activeStageSegment(const AudioTranscriptStudioModel &model, double time)
{
    return model.activeLookup(time).segment;
}

std::optional<AudioTranscriptSegment> nextSpeakerSegment(const AudioTranscriptStudioModel &model, double time)
{
    const std::optional<AudioTranscriptSegment> current = activeStageSegment(model, time);
    const std::optional<QString> speaker = current ? current->speaker : std::nullopt;
    const auto qualifies = [&](const AudioTranscriptSegment &segment) {
        // With no quote heard, any later quote that names a speaker will do.
        if (!current)
            return segment.speaker.has_value();
        return !sameSpeaker(segment.speaker, speaker);
    };
    const QList<AudioTranscriptSegment> &segments = model.segments;
    // The segments are sorted by start time, so the later ones begin at a bound.
    const double threshold = time + 0.001;
    auto later = std::upper_bound(
        segments.cbegin(), segments.cend(), threshold,
        [](double bound, const AudioTranscriptSegment &segment) { return bound < segment.startTime; });
    if (std::isfinite(threshold)) {
        if (const auto found = std::find_if(later, segments.cend(), qualifies); found != segments.cend())
            return *found;
    }
    // The second pass runs over the whole list, so a jump from the last speaker's turn wraps round
    // to an earlier quote. A time that is not finite comes straight here.
    if (const auto found = std::find_if(segments.cbegin(), segments.cend(), qualifies);
        found != segments.cend())
        return *found;
    return std::nullopt;
}

QString speakerFilterRowSuffix(const std::optional<QString> &label)
{
    if (!label)
        return QStringLiteral("all");
    return identifierSlug(label->toLower());
}

bool AudioTranscriptStudioReadingState::permitsFollowing() const
{
    return !isSelecting() && searchQuery.trimmed().isEmpty() && !selectedSpeaker;
}

// Tests the query as typed, while permitsFollowing() trims it: a query of blanks alone still
// brings up the return offer.
bool AudioTranscriptStudioReadingState::showsReturnToCurrentQuote() const
{
    return !following.isFollowing || !searchQuery.isEmpty() || selectedSpeaker.has_value();
}

void AudioTranscriptStudioReadingState::refreshVisibleSegments(const AudioTranscriptStudioModel *model)
{
    if (!model) {
        visibleSegments.clear();
        return;
    }
    // The filter is applied before the query, so a search under a chosen speaker covers that
    // speaker's quotes only.
    QList<AudioTranscriptSegment> base =
        selectedSpeaker ? model->segmentsBySpeaker.value(*selectedSpeaker) : model->segments;
    const QString query = searchQuery.trimmed();
    if (query.isEmpty()) {
        visibleSegments = std::move(base);
        return;
    }
    QList<AudioTranscriptSegment> matching;
    for (const AudioTranscriptSegment &segment : std::as_const(base)) {
        if (transcriptSegmentMatches(segment, query))
            matching.append(segment);
    }
    visibleSegments = std::move(matching);
}

void AudioTranscriptStudioReadingState::resetReading()
{
    searchQuery.clear();
    selectedSpeaker.reset();
    selectedSegmentID.reset();
    visibleSegments.clear();
    following = {true, 0};
}

void AudioTranscriptStudioReadingState::adoptRebuiltModel(const AudioTranscriptStudioModel &model,
                                                          const std::optional<QUuid> &previousFileID)
{
    // The file identity decides between a fresh start and keeping the reading, so a changed
    // transcript of the same file does not lose the user's search.
    if (!previousFileID || model.fileID != *previousFileID) {
        resetReading();
    } else {
        if (selectedSpeaker && !model.speakers.contains(*selectedSpeaker))
            selectedSpeaker.reset();
        if (selectedSegmentID &&
            std::ranges::none_of(model.segments, [&](const AudioTranscriptSegment &segment) {
                return segment.id == *selectedSegmentID;
            }))
            selectedSegmentID.reset();
    }
    refreshVisibleSegments(&model);
}

void AudioTranscriptStudioReadingState::toggleSpeakerSelection(
    const std::optional<AudioTranscript> &currentTranscript)
{
    // Ending comes before the transcript check, so an active selection can be left even when there
    // is no current transcript.
    if (speakerSelection.isActive()) {
        speakerSelection = {};
        return;
    }
    if (!currentTranscript)
        return;
    speakerSelection = {currentTranscript, {}};
    following.isFollowing = false;
}

void AudioTranscriptStudioReadingState::chooseSpeakerFilter(const std::optional<QString> &speaker)
{
    if (!speaker || (selectedSpeaker && speakerLabelsEqual(*selectedSpeaker, *speaker)))
        selectedSpeaker.reset();
    else
        selectedSpeaker = speaker;
}

void AudioTranscriptStudioReadingState::returnToCurrentQuote()
{
    searchQuery.clear();
    selectedSpeaker.reset();
    // Unsigned, so the count wraps at the top of its range.
    following = {true, following.returnRequest + 1};
}

} // namespace tavlin
