// The story material read again after a transcript edit, accepted or not: transcript, current
// materials, quotes and story list side by side, then the summary and the selected story, all
// published together with the revision read back.
#include "model/AppModelFlowStates.h"

#include "api/operations/MaterialSummaryOperations.h"
#include "model/StoryReadAdaptors.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace tavlin {

namespace {

using Failure = AudioStoryMutationFailure;

TranscriptEditResult refreshFailed(Failure failure)
{
    return TranscriptEditResult(std::unexpect, failure);
}

// True for an empty list, so a file without quotes or stories passes.
template<class List> bool allOfFile(const List &entries, QUuid fileID)
{
    return std::ranges::all_of(entries, [fileID](const auto &entry) { return entry.fileID == fileID; });
}

} // namespace

// Handed from the reads to the publishing step through a shared pointer. It gets there only when
// all four reads succeeded, so no member is left at its default by a failed read.
struct AppModel::TranscriptEditReads
{
    AudioTranscript transcript;
    ProjectCurrentMaterials materials;
    QList<AudioQuote> quotes;
    QList<AudioStorySummary> stories;
};

QCoro::Task<TranscriptEditResult> AppModel::refreshAfterTranscriptEdit(TranscriptEditRun run,
                                                                       TranscriptEditOutcome outcome,
                                                                       std::stop_token stop)
{
    // Content reads started before or during the write drop what they read.
    ++m_refresh.contentReadGeneration; // unsigned: wraps to 0 after the largest value
    // The old story detail read and analysis are stopped before the new reads start, so they do
    // not bring back content from before the edit. The analysis is started again during publishing
    // if the story is still selected.
    m_reads.storyDetailTask.cancel();
    m_ingest.storyAnalysisTask.cancel();
    m_ingest.storyAnalysisTask = {};
    publish(m_reads.storyAnalysisState, AudioStoryAnalysisState::idle());
    resetNarrativeExport(true);
    // submitTranscriptEdit accepts only an available guard, so this state also keeps edits out
    // until the refresh has settled the revision.
    publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::recovering(run.projectID));

    QPointer<AppModel> self(this);
    const QUuid projectID = run.projectID;
    const QUuid fileID = run.fileID;
    const QString token = run.token;
    // The starters capture run and the locals by reference. That holds because this frame outlives
    // the reads and run is moved only after all four finish calls.
    StoryChildRead<AudioTranscript> transcriptRead =
        startStoryChildRead<AudioTranscript>(stop, [&](std::stop_token child) {
            return transcriptAdapter(run.transcriptAPI, projectID, fileID, token, child);
        });
    StoryChildRead<ProjectCurrentMaterials> materialsRead =
        startStoryChildRead<ProjectCurrentMaterials>(stop, [&](std::stop_token child) {
            return currentMaterialsAdapter(run.materialsAPI, projectID, token, child);
        });
    StoryChildRead<QList<AudioQuote>> quotesRead =
        startStoryChildRead<QList<AudioQuote>>(stop, [&](std::stop_token child) {
            return quotesAdapter(run.quotesAPI, projectID, fileID, token, child);
        });
    StoryChildRead<QList<AudioStorySummary>> storiesRead =
        startStoryChildRead<QList<AudioStorySummary>>(stop, [&](std::stop_token child) {
            return storiesListAdapter(run.storiesAPI, projectID, fileID, token, child);
        });

    // Values are taken in the order the reads started; the first failure ends the taking.
    auto reads = std::make_shared<TranscriptEditReads>();
    // Holds the first error in taking order, not in time: if the stories read fails early and the
    // materials read later, the materials error is the one reported.
    std::optional<APICallError> failure;
    APICallOutcome<AudioTranscript> transcript = co_await transcriptRead.take();
    if (transcript)
        reads->transcript = std::move(*transcript);
    else
        failure = transcript.error();
    if (!failure) {
        APICallOutcome<ProjectCurrentMaterials> current = co_await materialsRead.take();
        if (current)
            reads->materials = std::move(*current);
        else
            failure = current.error();
    }
    if (!failure) {
        APICallOutcome<QList<AudioQuote>> quotes = co_await quotesRead.take();
        if (quotes)
            reads->quotes = std::move(*quotes);
        else
            failure = quotes.error();
    }
    if (!failure) {
        APICallOutcome<QList<AudioStorySummary>> stories = co_await storiesRead.take();
        if (stories)
            reads->stories = std::move(*stories);
        else
            failure = stories.error();
    }
    // Reads not taken are stopped and awaited, the last started first; what they bring is dropped.
    co_await storiesRead.finish();
    co_await quotesRead.finish();
    co_await materialsRead.finish();
    co_await transcriptRead.finish();
    // Tested only after the four finish calls, so that no exit, even with the model gone, leaves a
    // child read running.
    if (!self)
        co_return refreshFailed(Failure::cancelled);
    // The outcome is not passed on: even an accepted edit ends with this read's failure and an
    // unavailable guard, because its effect could not be read back.
    if (failure)
        co_return co_await failTranscriptEdit(std::move(run), std::move(failure), stop);
    co_return co_await publishTranscriptEditRefresh(std::move(run), outcome, std::move(reads), stop);
}

QCoro::Task<TranscriptEditResult>
AppModel::publishTranscriptEditRefresh(TranscriptEditRun run, TranscriptEditOutcome outcome,
                                       std::shared_ptr<TranscriptEditReads> reads, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    // Stands for answers that arrived but do not fit the run; failTranscriptEdit turns it into
    // invalidServerState.
    const APICallError invalid{APIError::invalidResponse};
    if (!isTranscriptEditCurrent(run, stop))
        co_return endTranscriptEdit(run, refreshFailed(Failure::cancelled));
    // A reference into reads, which this frame keeps alive, so it can still be used for the
    // revision after the awaits.
    const ProjectCurrentMaterials &materials = reads->materials;
    // Each answer must belong to the run's file or project, and the revision must not go back.
    // With 7 expected, 7 and 8 pass, while 6 means material older than the edit started from.
    if (reads->transcript.fileID != run.fileID || materials.projectID != run.projectID ||
        materials.revision < run.expectedRevision ||
        !currentMaterialsMatchAudioFile(materials, run.projectID, run.fileID) ||
        !allOfFile(reads->quotes, run.fileID) || !allOfFile(reads->stories, run.fileID))
        co_return co_await failTranscriptEdit(std::move(run), invalid, stop);

    // Stays empty both without a summary API and when the service has no summary; either way it is
    // published as loaded without one.
    std::optional<AudioMaterialSummary> summary;
    if (const std::shared_ptr<AudioMaterialSummaryAPI> summaryAPI = m_refresh.materialSummaryAPI) {
        QCoro::Task<APICallOutcome<std::optional<AudioMaterialSummary>>> read =
            summaryAPI->storySummary(run.projectID, run.fileID, run.token, stop);
        APICallOutcome<std::optional<AudioMaterialSummary>> answered = co_await std::move(read);
        if (!self)
            co_return refreshFailed(Failure::cancelled);
        if (!answered)
            co_return co_await failTranscriptEdit(std::move(run), answered.error(), stop);
        summary = std::move(*answered);
    }
    if (!isTranscriptEditCurrent(run, stop))
        co_return endTranscriptEdit(run, refreshFailed(Failure::cancelled));

    // The story on screen is read again only while it is still listed; a read that fails after the
    // user picked another story no longer matters.
    const std::optional<QUuid> storyID = selectedStoryID();
    // Remembered before the story read, so that a change of selection during the awaits below can
    // be noticed.
    const Generation selection = m_reads.storySelectionGeneration;
    // Both the generation and the id must match, so a selection that has moved on and come back to
    // the same story no longer counts as held once the generation has changed.
    const auto selectionHeld = [&] {
        return m_reads.storySelectionGeneration == selection && selectedStoryID() == storyID;
    };
    std::optional<AudioStoryDetail> detail;
    const bool listed = storyID && std::ranges::any_of(reads->stories, [&](const AudioStorySummary &story) {
                            return story.id == *storyID;
                        });
    if (listed) {
        const std::shared_ptr<AudioStoriesAPI> storiesAPI = run.storiesAPI;
        QCoro::Task<APICallOutcome<AudioStoryDetail>> read =
            storiesAPI->storyDetail(run.projectID, run.fileID, *storyID, run.token, stop);
        APICallOutcome<AudioStoryDetail> answered = co_await std::move(read);
        if (!self)
            co_return refreshFailed(Failure::cancelled);
        // An error counts only while the selection holds. If the user has moved to another story,
        // detail stays empty and the refresh goes on.
        if (answered)
            detail = std::move(*answered);
        else if (selectionHeld())
            co_return co_await failTranscriptEdit(std::move(run), answered.error(), stop);
    }
    if (!isTranscriptEditCurrent(run, stop))
        co_return endTranscriptEdit(run, refreshFailed(Failure::cancelled));
    // detail is set only when a story was selected, so dereferencing storyID is sound here.
    if ((summary && summary->fileID != run.fileID) ||
        (detail && (detail->fileID != run.fileID || detail->id != *storyID)))
        co_return co_await failTranscriptEdit(std::move(run), invalid, stop);
    // A reassignment or a naming may have changed who the labels stand for; names that cannot be
    // read again are kept as they were.
    QCoro::Task<std::optional<AudioSpeakerNames>> naming =
        readAudioSpeakerNames(run.projectID, run.fileID, run.token, stop);
    std::optional<AudioSpeakerNames> names = co_await std::move(naming);
    if (!self)
        co_return refreshFailed(Failure::cancelled);
    // Last check before publishing. From here to the approval evaluation there is no suspension,
    // so transcript, quotes, stories and summary change together from one set of reads.
    if (!isTranscriptEditCurrent(run, stop))
        co_return endTranscriptEdit(run, refreshFailed(Failure::cancelled));

    if (names)
        setAudioSpeakerNames(std::move(*names));
    // Copied, not moved, because the verdict at the end still reads this transcript.
    setAudioTranscriptState(AudioTranscriptState::loaded(reads->transcript));
    publish(m_reads.quotesState, AudioQuotesState{AudioQuotesState::Kind::loaded, reads->quotes});
    m_content.storiesProjectID = run.projectID;
    QList<AudioStorySummary> stories = reads->stories;
    sortStorySummaries(stories);
    publish(m_content.storiesState, AudioStoriesState{AudioStoriesState::Kind::loaded, std::move(stories)});
    // If the selection changed meanwhile, the detail on screen belongs to the newer choice and is
    // left alone.
    if (selectionHeld()) {
        if (detail) {
            publish(m_content.storyDetailState,
                    AudioStoryDetailState{AudioStoryDetailState::Kind::loaded, {}, detail});
            loadStoryAnalysis(*detail, run.projectID, run.token, m_audio.uploadGeneration, true);
        } else {
            // Reached when no story was selected or the selected one is no longer listed; a failed
            // read with the selection held has already ended the run.
            publish(m_content.storyDetailState, AudioStoryDetailState{});
        }
    }
    publish(m_content.materialSummaryState,
            AudioMaterialSummaryState{AudioMaterialSummaryState::Kind::loaded, std::move(summary)});
    publish(m_content.materialSummaryProjectID, std::optional<QUuid>(run.projectID));

    // The evaluation is awaited before the guard is published, so no new edit can start while the
    // approval is still being worked out.
    const Generation approval = evaluateLegacyAudioApproval(run.fileID);
    QCoro::Task<void> evaluation = performLegacyAudioApprovalEvaluation(
        run.projectID, run.fileID, approval, run.sessionGeneration, std::nullopt, std::nullopt, stop);
    co_await std::move(evaluation);
    if (!self)
        co_return refreshFailed(Failure::cancelled);
    if (!isTranscriptEditCurrent(run, stop))
        co_return endTranscriptEdit(run, refreshFailed(Failure::cancelled));

    const qint64 revision = materials.revision;
    // Evidence and guard get the same revision because submitTranscriptEdit compares them. If the
    // edit went out at 7 and 8 is read back, the next request must expect 8.
    m_refresh.storyRevisionEvidence = AudioStoryRevisionEvidence{run.projectID, revision};
    publish(m_refresh.storyRevisionGuardState,
            outcome.guardAfterRefresh == AudioStoryRevisionGuardState::Kind::conflict
                ? AudioStoryRevisionGuardState::conflict(run.projectID, revision)
                : AudioStoryRevisionGuardState::available(run.projectID, revision));
    refreshAudioContentState(std::nullopt);
    // Judged only after everything is published, so an edit that turns out unconfirmed still
    // leaves the refreshed material and its guard in place.
    const TranscriptEditResult verdict = transcriptEditVerdict(run, outcome, reads->transcript);
    co_return endTranscriptEdit(run, verdict);
}

TranscriptEditResult AppModel::transcriptEditVerdict(const TranscriptEditRun &run,
                                                     const TranscriptEditOutcome &outcome,
                                                     const AudioTranscript &refreshed) const
{
    // The fallback covers an outcome that names no failure.
    if (!outcome.accepted)
        return refreshFailed(outcome.failure.value_or(Failure::connectionUnavailable));
    // A supplied write leaves no text or label here to compare, so its success alone counts.
    if (run.write)
        return refreshed;
    if (run.editSpeaker && run.segments) {
        QSet<QUuid> ids;
        for (const AudioTranscriptSegment &segment : *run.segments)
            ids.insert(segment.id);
        // The check is given the baseline as well as the new transcript, along with the ids that
        // were to change.
        if (speakerReassignmentConfirmed(refreshed, run.baseline, ids, *run.editSpeaker))
            return refreshed;
        return refreshFailed(Failure::invalidServerState);
    }
    if (run.textEdit) {
        // The service must show the new words on the same segment and change nothing else of it.
        const AudioTranscriptSegment &original = run.textEdit->originalSegment;
        // Found by id because the text is expected to differ, so comparing whole segments would
        // not find it.
        const auto edited =
            std::find_if(refreshed.segments.cbegin(), refreshed.segments.cend(),
                         [&](const AudioTranscriptSegment &segment) { return segment.id == original.id; });
        // Compared with the trimmed text that was sent, not with what the user typed.
        if (edited != refreshed.segments.cend() && edited->text == run.editText &&
            edited->startTime == original.startTime && edited->speaker == original.speaker &&
            edited->endTime == original.endTime)
            return refreshed;
    }
    // Reached when the edited segment is missing, has other words, or has a changed time or
    // speaker. The service took the edit, but its transcript does not bear it out.
    return refreshFailed(Failure::invalidServerState);
}

} // namespace tavlin
