// A transcript edit under the story revision guard: the checks before anything changes, the write
// ownership, the comparison with the service's transcript just before the write, and the write.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/TranscriptOperations.h"
#include "content/AudioTranscriptReviewReceiptStore.h"
#include "content/AudioTranscriptSpeakerLabel.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace tavlin {

namespace {

using Failure = AudioStoryMutationFailure;

TranscriptEditResult failed(Failure failure)
{
    return TranscriptEditResult(std::unexpect, failure);
}

// The edit input the service would refuse, answered before anything is taken.
bool isValidTextEdit(const AudioTranscriptTextEditRequest &edit)
{
    // The text is judged as trimmedSegmentText leaves it, the same form submitTranscriptEdit later
    // stores in run.editText and sends. The original segment's text is compared as it stands, so
    // an edit that comes out equal to it is refused instead of being sent as a write that changes
    // nothing.
    const QString text = trimmedSegmentText(edit.text);
    return isAcceptableSegmentText(text) && text != edit.originalSegment.text;
}

// At least one chosen segment must not yet carry the target label; if every one already does,
// there is nothing to reassign. The test of segments stands before the dereference, so a missing
// list gives false.
bool isValidSpeakerEdit(const QString &targetSpeaker,
                        const std::optional<QList<AudioTranscriptSegment>> &segments)
{
    return isAcceptableSpeakerLabel(targetSpeaker) && segments &&
           hasSegmentNotAttributed(*segments, trimmedSpeakerLabel(targetSpeaker));
}

// Order and repeats are kept as given; repeats have already been refused by
// isValidSegmentSelection.
QList<QUuid> segmentIDs(const QList<AudioTranscriptSegment> &segments)
{
    QList<QUuid> ids;
    ids.reserve(segments.size());
    for (const AudioTranscriptSegment &segment : segments)
        ids << segment.id;
    return ids;
}

// Everything is taken by value because the coroutine frame has to own it across the await; the
// shared pointer keeps the API object alive even if the model lets go of it meanwhile.
QCoro::Task<APICallOutcome<void>> sendTextEdit(std::shared_ptr<AudioTranscriptTextEditAPI> api,
                                               QUuid projectID, QUuid fileID, QUuid segmentID, QString text,
                                               QString token, std::stop_token stop)
{
    // The operation answers only once its reply confirmed the segment and the text.
    QCoro::Task<APICallOutcome<AudioTranscriptTextEditReceipt>> sent =
        api->editSegmentText(projectID, fileID, segmentID, std::move(text), std::move(token), stop);
    const APICallOutcome<AudioTranscriptTextEditReceipt> receipt = co_await std::move(sent);
    // Only success or the error goes on. Dropping the receipt gives text edits, speaker edits and
    // supplied writes one result type, so sendTranscriptEdit can await any of the three in the
    // same way.
    if (!receipt)
        co_return APICallOutcome<void>(std::unexpect, receipt.error());
    co_return APICallOutcome<void>();
}

// Has the same shape as sendTextEdit. The reassignment in the reply is not passed on;
// transcriptEditVerdict judges the speaker change later from the transcript that is read back.
QCoro::Task<APICallOutcome<void>> sendSpeakerEdit(std::shared_ptr<AudioTranscriptSpeakerEditAPI> api,
                                                  QUuid projectID, QUuid fileID, QList<QUuid> segmentIDs,
                                                  QString targetSpeaker, QString token, std::stop_token stop)
{
    QCoro::Task<APICallOutcome<AudioTranscriptSpeakerReassignment>> sent = api->reassignSpeaker(
        projectID, fileID, std::move(segmentIDs), std::move(targetSpeaker), std::move(token), stop);
    const APICallOutcome<AudioTranscriptSpeakerReassignment> reassigned = co_await std::move(sent);
    if (!reassigned)
        co_return APICallOutcome<void>(std::unexpect, reassigned.error());
    co_return APICallOutcome<void>();
}

// The weak pointer is a parameter, so it lives in this frame and not in the action that made the
// call. Once the model's own coroutine has started, that one watches for the model's end itself.
QCoro::Task<TranscriptEditResult> editTextThrough(QPointer<AppModel> model,
                                                  AudioTranscriptTextEditRequest request)
{
    if (!model)
        co_return failed(Failure::cancelled);
    QCoro::Task<TranscriptEditResult> edit = model->editTranscriptText(std::move(request));
    co_return co_await std::move(edit);
}

QCoro::Task<TranscriptEditResult> reassignThrough(QPointer<AppModel> model,
                                                  AudioTranscriptSpeakerEditRequest request)
{
    if (!model)
        co_return failed(Failure::cancelled);
    QCoro::Task<TranscriptEditResult> edit = model->reassignTranscriptSpeaker(std::move(request));
    co_return co_await std::move(edit);
}

} // namespace

bool isValidSegmentSelection(const QList<AudioTranscriptSegment> &segments, const AudioTranscript &transcript)
{
    if (segments.isEmpty())
        return false;
    // Collecting the ids exposes repeats: segments A, B, A give two ids for three entries, and the
    // sizes differ.
    QSet<QUuid> ids;
    for (const AudioTranscriptSegment &segment : segments) {
        ids.insert(segment.id);
        // The whole segment value is compared, not just its id, so a segment whose text or speaker
        // has changed since it was picked is refused.
        if (!transcript.segments.contains(segment))
            return false;
    }
    return ids.size() == segments.size();
}

// Asked again after each suspension, because a stop, a sign-out or another owner may have come in
// between. Once it is false the run may no longer publish its results and ends as cancelled.
bool AppModel::isTranscriptEditCurrent(const TranscriptEditRun &run, const std::stop_token &stop) const
{
    return !stop.stop_requested() &&
           isStoryMutationMaterialOwnerCurrent(run.owner, run.projectID, run.sessionGeneration,
                                               run.materialEpoch, run.materialOwner);
}

// Passes the model's present session generation in place of the run's, and looks at no stop token.
// It can therefore still hold after a sign-out, when the strict check fails, and tells the caller
// that the guard is still this edit's to settle.
bool AppModel::isTranscriptEditCurrentInSession(const TranscriptEditRun &run) const
{
    return isStoryMutationMaterialOwnerCurrent(run.owner, run.projectID, m_session.generation,
                                               run.materialEpoch, run.materialOwner);
}

// The way out for every run that has taken the write, as long as the model exists.
// submitTranscriptEdit refuses new edits while an owner is set, so an exit that skipped this would
// leave them answered with writeInProgress. Refusals before the taking return without it, as they
// have nothing to release.
TranscriptEditResult AppModel::endTranscriptEdit(const TranscriptEditRun &run, TranscriptEditResult result)
{
    releaseStoryMutationOwner(run.owner);
    return result;
}

void AppModel::publishTranscriptEditUnavailable(const TranscriptEditRun &run)
{
    // With the evidence gone as well as the guard, submitTranscriptEdit refuses further edits
    // until a revision has been recorded again.
    m_refresh.storyRevisionEvidence.reset();
    publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(run.projectID));
}

QCoro::Task<TranscriptEditResult> AppModel::editTranscriptText(AudioTranscriptTextEditRequest request,
                                                               std::stop_token stop)
{
    // Both values are copied out first because the order in which call arguments are evaluated is
    // not fixed; reading them next to std::move(request) could read a request that has already
    // been moved from.
    const QUuid fileID = request.fileID;
    const qint64 revision = request.expectedMaterialRevision;
    return submitTranscriptEdit(fileID, revision, std::move(request), std::nullopt, std::nullopt, {}, stop);
}

QCoro::Task<TranscriptEditResult>
AppModel::reassignTranscriptSpeaker(AudioTranscriptSpeakerEditRequest request, std::stop_token stop)
{
    // Repeats are not filtered here: an additional segment equal to the original one makes
    // isValidSegmentSelection refuse the whole edit.
    QList<AudioTranscriptSegment> segments{request.originalSegment};
    segments << request.additionalSegments;
    // Only targetSpeaker is moved out of the request, so its file and revision can be read in the
    // same call in any order.
    return submitTranscriptEdit(request.fileID, request.expectedMaterialRevision, std::nullopt,
                                std::move(request.targetSpeaker), std::move(segments), {}, stop);
}

AudioTranscriptEditActions AppModel::makeAudioTranscriptEditActions()
{
    // The actions may outlive the model. Each call copies this weak pointer into the coroutine it
    // starts, so the task does not depend on the lambda once the lambda has returned.
    const QPointer<AppModel> self(this);
    AudioTranscriptEditActions actions;
    actions.editTranscriptText = [self](AudioTranscriptTextEditRequest request) {
        return editTextThrough(self, std::move(request));
    };
    actions.reassignTranscriptSpeaker = [self](AudioTranscriptSpeakerEditRequest request) {
        return reassignThrough(self, std::move(request));
    };
    return actions;
}

// Callers fill one kind of edit: textEdit, or targetSpeaker with segments, or write. Every refusal
// up to takeStoryMutationOwner leaves the model as it was; after it, the run has to end through
// endTranscriptEdit.
QCoro::Task<TranscriptEditResult> AppModel::submitTranscriptEdit(
    QUuid fileID, qint64 expectedMaterialRevision, std::optional<AudioTranscriptTextEditRequest> textEdit,
    std::optional<QString> targetSpeaker, std::optional<QList<AudioTranscriptSegment>> segments,
    TranscriptEditWrite write, std::stop_token stop)
{
    // The checks and the taking of the write run without a suspension, so a second edit finds the
    // write taken.
    if (m_content.storyMutationOwner)
        co_return failed(Failure::writeInProgress);
    // A supplied write brings its own request and needs neither edit API; otherwise the presence
    // of targetSpeaker decides which of the two must exist.
    if (!write &&
        !(targetSpeaker ? bool(m_transcriptEdit.speakerEditAPI) : bool(m_transcriptEdit.textEditAPI)))
        co_return failed(Failure::guardUnavailable);
    TranscriptEditRun run;
    // The run keeps its own handles, so the read before the write and the refresh after it use the
    // same objects even if the model's are replaced. All four are required up front because an
    // edit that could not be read back must not be sent.
    run.transcriptAPI = m_refresh.transcriptAPI;
    run.materialsAPI = m_refresh.currentMaterialsAPI;
    run.quotesAPI = m_reads.quotesAPI;
    run.storiesAPI = m_reads.storiesAPI;
    if (!run.transcriptAPI || !run.materialsAPI || !run.quotesAPI || !run.storiesAPI)
        co_return failed(Failure::guardUnavailable);
    const std::optional<QUuid> selected = m_projects.selectedProjectID;
    if (!selected)
        co_return failed(Failure::guardUnavailable);
    const std::optional<AudioStoryRevisionEvidence> evidence = m_refresh.storyRevisionEvidence;
    // Project, revision and guard must all agree. A request made at revision 7 is refused once the
    // evidence says 8, even if the guard is available at 8.
    if (!evidence || evidence->projectID != *selected || evidence->revision != expectedMaterialRevision ||
        m_refresh.storyRevisionGuardState !=
            AudioStoryRevisionGuardState::available(*selected, expectedMaterialRevision))
        co_return failed(Failure::guardUnavailable);
    const AudioTranscriptState &shown = m_content.transcriptState;
    if (shown.kind != AudioTranscriptState::Kind::loaded || !shown.transcript ||
        shown.transcript->fileID != fileID)
        co_return failed(Failure::guardUnavailable);
    // A reference into the model's state, good only until the first suspension; the run gets its
    // own copy below.
    const AudioTranscript &baseline = *shown.transcript;
    // A text edit needs its original segment unchanged in the shown transcript, a reassignment
    // needs a valid selection from it, and with neither only a supplied write may pass.
    const bool editsShownSegments = textEdit   ? baseline.segments.contains(textEdit->originalSegment)
                                    : segments ? isValidSegmentSelection(*segments, baseline)
                                               : bool(write);
    if (!editsShownSegments)
        co_return failed(Failure::guardUnavailable);
    const std::optional<AudioStoryMutationMaterialOwner> materialOwner =
        currentStoryMutationMaterialOwner(*selected, fileID, expectedMaterialRevision);
    if (!materialOwner)
        co_return failed(Failure::guardUnavailable);
    if (targetSpeaker) {
        if (!isValidSpeakerEdit(*targetSpeaker, segments))
            co_return failed(Failure::invalidServerState);
        // The trimmed label is what gets sent and what the verdict later looks for, so both use
        // the same spelling.
        run.editSpeaker = trimmedSpeakerLabel(*targetSpeaker);
    } else if (!write) {
        if (!textEdit || !isValidTextEdit(*textEdit))
            co_return failed(Failure::invalidServerState);
        run.editText = trimmedSegmentText(textEdit->text);
    }

    run.projectID = *selected;
    run.fileID = fileID;
    run.expectedRevision = evidence->revision;
    run.materialOwner = *materialOwner;
    // Copied because the shown transcript can change while the run is suspended. The comparison
    // before the write and the check of a speaker change both need the transcript as it was when
    // the edit was made.
    run.baseline = baseline;
    run.textEdit = std::move(textEdit);
    run.segments = std::move(segments);
    run.write = std::move(write);
    // Last step before the first co_await. The owner, session generation and material epoch it
    // returns are what the later currency checks compare.
    const StoryMutationOwnership taken = takeStoryMutationOwner(run.expectedRevision, run.materialOwner);
    run.owner = taken.owner;
    run.sessionGeneration = taken.sessionGeneration;
    run.materialEpoch = taken.materialEpoch;

    QPointer<AppModel> self(this);
    // A local handle keeps the store alive during the read even if the model is destroyed.
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    const TokenStoreResult<std::optional<QString>> stored = co_await tokenStore->read();
    // Members may be touched only after this test; the same test follows the other awaits. With
    // the model gone there is no ownership left to release.
    if (!self)
        co_return failed(Failure::cancelled);
    // No API error is passed because no request was made; for a run that is still current,
    // failTranscriptEdit then answers connectionUnavailable.
    if (!stored)
        co_return co_await failTranscriptEdit(std::move(run), std::nullopt, stop);
    if (!isTranscriptEditCurrent(run, stop))
        co_return endTranscriptEdit(run, failed(Failure::cancelled));
    // A token that is stored but empty counts as none.
    if (!stored->has_value() || (*stored)->isEmpty()) {
        // Nothing was sent: the guard goes back to where the edit found it.
        if (!stop.stop_requested() && isTranscriptEditCurrentInSession(run))
            recordMaterialRevisionEvidence(run.projectID, run.expectedRevision, true);
        co_return endTranscriptEdit(run, failed(Failure::authenticationRequired));
    }
    run.token = **stored;
    co_return co_await continueTranscriptEdit(std::move(run), stop);
}

QCoro::Task<TranscriptEditResult> AppModel::continueTranscriptEdit(TranscriptEditRun run,
                                                                   std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const std::shared_ptr<AudioTranscriptAPI> transcriptAPI = run.transcriptAPI;
    QCoro::Task<APICallOutcome<AudioTranscript>> reread =
        transcriptAPI->transcript(run.projectID, run.fileID, run.token, stop);
    const APICallOutcome<AudioTranscript> preWrite = co_await std::move(reread);
    if (!self)
        co_return failed(Failure::cancelled);
    // Nothing has been written yet, so the run ends here without a refresh.
    if (!preWrite)
        co_return co_await failTranscriptEdit(std::move(run), preWrite.error(), stop);
    if (!isTranscriptEditCurrent(run, stop))
        co_return endTranscriptEdit(run, failed(Failure::cancelled));

    // The edit is sent only onto the transcript the user edited, still shown and still the
    // service's.
    if (*preWrite != run.baseline ||
        m_content.transcriptState != AudioTranscriptState::loaded(run.baseline)) {
        // The write is skipped but the refresh still runs, so the user gets the service's
        // transcript. If the baseline says "Hello" and the service now says "Hi", the edit ends in
        // conflict and "Hi" is shown.
        const TranscriptEditOutcome conflict{false, Failure::conflict,
                                             AudioStoryRevisionGuardState::Kind::conflict};
        co_return co_await refreshAfterTranscriptEdit(std::move(run), conflict, stop);
    }

    // A new review receipt replaces whatever an earlier approval was based on.
    cancelLegacyAudioApproval(false);
    setLegacyAudioApprovalState(LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::checking));
    const std::shared_ptr<AudioTranscriptReviewReceiptStore> receipts = m_legacyApproval.receiptStore;
    const AudioTranscriptReviewReceiptStore::Result<AudioTranscriptReviewReceipt> receipt =
        co_await receipts->recordReceipt(run.projectID, run.fileID);
    if (!self)
        co_return failed(Failure::cancelled);
    // Without a recorded receipt the edit is not sent. The blocked approval state is published
    // only while the run is current, so that a superseded run cannot overwrite a newer state.
    if (!receipt) {
        if (isTranscriptEditCurrent(run, stop)) {
            setLegacyAudioApprovalState(LegacyAudioApprovalState::blocked(LegacyAudioApprovalServiceError::of(
                LegacyAudioApprovalServiceError::Kind::connectionUnavailable)));
            refreshAudioContentState(std::nullopt);
        }
        co_return co_await failTranscriptEdit(std::move(run), std::nullopt, stop);
    }
    if (!isTranscriptEditCurrent(run, stop))
        co_return endTranscriptEdit(run, failed(Failure::cancelled));
    // Set before the request leaves, with no suspension in between, so these marks hold even if
    // the write fails or its reply never arrives.
    m_projects.sourceEditReviewOwner = std::pair(run.projectID, run.fileID);
    m_pins.legacyApprovalRequiresScenarioGenerationBlock = true;
    setLegacyAudioApprovalState(LegacyAudioApprovalState::of(LegacyAudioApprovalState::Kind::checking));
    cancelAudioShortsGeneration(true);
    // Raised here and once more in refreshAfterTranscriptEdit, so that reads begun while the write
    // is under way become outdated too.
    ++m_refresh.contentReadGeneration; // unsigned: wraps to 0 after the largest value
    co_return co_await sendTranscriptEdit(std::move(run), stop);
}

QCoro::Task<TranscriptEditResult> AppModel::sendTranscriptEdit(TranscriptEditRun run, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    // Taken from the model now, not from the run, so an API present at the first checks may be
    // gone; the last branch below then ends the edit with nothing sent.
    const std::shared_ptr<AudioTranscriptTextEditAPI> textAPI = m_transcriptEdit.textEditAPI;
    const std::shared_ptr<AudioTranscriptSpeakerEditAPI> speakerAPI = m_transcriptEdit.speakerEditAPI;
    std::optional<QCoro::Task<APICallOutcome<void>>> request;
    // A supplied write comes first and is given the project and token but no file.
    if (run.write)
        request = run.write(run.projectID, run.token, stop);
    else if (run.segments && run.editSpeaker && speakerAPI)
        request = sendSpeakerEdit(speakerAPI, run.projectID, run.fileID, segmentIDs(*run.segments),
                                  *run.editSpeaker, run.token, stop);
    else if (run.textEdit && textAPI)
        request = sendTextEdit(textAPI, run.projectID, run.fileID, run.textEdit->originalSegment.id,
                               run.editText, run.token, stop);
    else
        co_return endTranscriptEdit(run, failed(Failure::guardUnavailable));
    // The dereference holds because the branch that creates no task has already returned.
    const APICallOutcome<void> sent = co_await std::move(*request);
    if (!self)
        co_return failed(Failure::cancelled);
    // A failed request does not prove the edit was not applied, so most errors still lead to a
    // refresh; classifyTranscriptEditFailure picks out those that do not.
    if (!sent)
        co_return co_await classifyTranscriptEditFailure(std::move(run), sent.error(), stop);
    // The service has taken the edit by now, but a superseded run still answers cancelled and
    // leaves the refresh to others.
    if (!isTranscriptEditCurrent(run, stop))
        co_return endTranscriptEdit(run, failed(Failure::cancelled));
    const TranscriptEditOutcome accepted{true, std::nullopt, AudioStoryRevisionGuardState::Kind::available};
    co_return co_await refreshAfterTranscriptEdit(std::move(run), accepted, stop);
}

} // namespace tavlin
