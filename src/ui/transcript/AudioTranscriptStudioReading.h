#pragma once

#include "content/AudioTranscript.h"
#include "content/AudioTranscriptSpeakerSelection.h"
#include "content/AudioTranscriptStudioModel.h"
#include "ui/transcript/AudioTranscriptFollowingState.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// The transcript of `state` only while it belongs to the file the workspace expects; an unset
// expectation means there is none. Only the file identities are compared.
std::optional<AudioTranscript> currentStageTranscript(const std::optional<AudioTranscript> &loaded,
                                                      const std::optional<QUuid> &expectedFileID);

// Whether a quote stays in the feed for a query that is already trimmed and not empty: its text, or
// its speaker when it has one, contains the query regardless of case.
bool transcriptSegmentMatches(const AudioTranscriptSegment &segment, const QString &trimmedQuery);

// The segment heard at `time`; none for a time that is negative, infinite or not a number.
std::optional<AudioTranscriptSegment> activeStageSegment(const AudioTranscriptStudioModel &model,
                                                         double time);

// Where the "next speaker" key jumps from `time`: the first later quote whose speaker differs from
// the one heard now, else the first such quote from the start; none when every quote has that
// speaker. Names compare by canonical equivalence, and no name differs from any name.
std::optional<AudioTranscriptSegment> nextSpeakerSegment(const AudioTranscriptStudioModel &model,
                                                         double time);

// The last part of a speaker filter row's identifiers: "all" for the all-speakers row; for a speaker
// the lower-cased label with every character but letters, marks and digits turned into "-".
QString speakerFilterRowSuffix(const std::optional<QString> &label);

// What the transcript stage remembers of the user's reading: search, speaker filter, chosen quote,
// whether the feed follows playback, the quotes it shows and the quote selection for a speaker
// reassignment. `visibleSegments` is always derived from the model, the filter and the query.
struct AudioTranscriptStudioReadingState
{
    AudioTranscriptFollowingState following;
    QString searchQuery;
    std::optional<QString> selectedSpeaker;
    std::optional<QUuid> selectedSegmentID;
    QList<AudioTranscriptSegment> visibleSegments;
    AudioTranscriptSpeakerSelection speakerSelection;

    bool operator==(const AudioTranscriptStudioReadingState &) const = default;

    bool isSelecting() const { return speakerSelection.isActive(); }
    // No search, no speaker filter and no quote selection: the feed may scroll itself.
    bool permitsFollowing() const;
    // The dock offers to return while the feed does not follow or anything narrows it.
    bool showsReturnToCurrentQuote() const;

    // The filter's base list narrowed by the query; empty without a model.
    void refreshVisibleSegments(const AudioTranscriptStudioModel *model);
    // Search, filter, chosen quote and shown quotes cleared, following on with no request counted. The
    // quote selection is left alone.
    void resetReading();
    // After the store built `model`: a model of another file than `previousFileID` (or the first
    // model) starts the reading afresh; one of the same file keeps it, pruned to what still exists.
    void adoptRebuiltModel(const AudioTranscriptStudioModel &model,
                           const std::optional<QUuid> &previousFileID);

    // The header's reassign toggle: ends an active selection; otherwise starts one on the current
    // transcript and stops following.
    void toggleSpeakerSelection(const std::optional<AudioTranscript> &currentTranscript);
    // The all-speakers row (none) clears the filter; a speaker row sets it, or clears it when it is set.
    void chooseSpeakerFilter(const std::optional<QString> &speaker);
    void stopFollowing() { following.isFollowing = false; }
    // Clears the search and the filter and asks the feed to show the quote being played.
    void returnToCurrentQuote();
};

} // namespace tavlin
