// The revision-guarded reads of the open project's transcript and material summary.
#include "model/AppModelFlowStates.h"

#include "api/operations/MaterialSummaryOperations.h"
#include "api/operations/TranscriptOperations.h"
#include "platform/LogCategories.h"

namespace tavlin {

namespace {

// Errors that may pass by themselves: the service was throttling or could not be reached.
// failTranscriptRead reports these as a missing connection and any other kind that reaches its
// check as an invalid server state.
bool isTransient(const APIError &error)
{
    return error.kind == APIError::Kind::rateLimited || error.kind == APIError::Kind::transport;
}

} // namespace

// Tells whether a content read still belongs to what the model shows. It compares the arguments
// captured at the start with the live project, file, revision and generations, so a late reply for
// an earlier file or session is dropped. The first check of a read passes no
// contentReadGeneration, because the value has just been taken and would only be compared with
// itself; checks after a suspension pass it.
bool AppModel::isContentReadCurrent(const ContentReadArguments &read,
                                    std::optional<Generation> contentReadGeneration,
                                    const std::stop_token &stop) const
{
    if (contentReadGeneration && *contentReadGeneration != m_refresh.contentReadGeneration)
        return false;
    const ProjectMaterialsState materials = effectiveMaterials();
    // Without a readable identity there is no audio this read could belong to, so the read counts
    // as stale even if all its generations match.
    const auto identity = materials.audioReadDisposition.readableIdentity();
    if (!identity || identity->projectID != read.projectID || identity->fileID != read.fileID)
        return false;
    if (identity->materialRevision != read.materialRevision)
        return false;
    if (m_audio.uploadGeneration != read.uploadGeneration || m_session.generation != read.sessionGeneration)
        return false;
    if (m_projects.selectedProjectID != read.projectID)
        return false;
    if (m_audio.cloudHydrationGeneration != read.hydrationGeneration || stop.stop_requested())
        return false;
    const auto &revision = materials.revision;
    // A missing revision does not block the read, since the identity above has already matched it.
    // A present one must agree on both parts: a read for revision 12 stops once the materials say
    // 13, or say 12 for another project.
    return !revision ||
           (revision->projectID == read.projectID && revision->revision == read.materialRevision);
}

QCoro::Task<void>
AppModel::loadAudioTranscript(QUuid projectID, QUuid fileID, QString token, Generation audioUploadGeneration,
                              Generation sessionGeneration, Generation audioCloudHydrationGeneration,
                              qint64 materialRevision, Generation authoritativeRefreshGeneration,
                              bool belongsToAuthoritativeRefresh, std::stop_token stop)
{
    const ContentReadArguments read{
        projectID,       fileID, audioUploadGeneration, sessionGeneration, audioCloudHydrationGeneration,
        materialRevision};
    // Two markers, since failure and success report differently. For generation 7 inside an
    // authoritative refresh both are {7, true}. Outside one, failures pass {7, false} and success
    // passes no marker.
    const AuthoritativeRefreshMarker asReceived{authoritativeRefreshGeneration,
                                                belongsToAuthoritativeRefresh};
    const std::optional<AuthoritativeRefreshMarker> onSuccess =
        belongsToAuthoritativeRefresh
            ? std::optional(AuthoritativeRefreshMarker{authoritativeRefreshGeneration, true})
            : std::nullopt;
    // Sampled before the first suspension, so that a newer content read, which moves the counter
    // on, makes this one stale.
    const Generation contentRead = m_refresh.contentReadGeneration;
    if (!isContentReadCurrent(read, std::nullopt, stop))
        co_return;

    // Shared by the missing service and by a reply for the wrong file. It captures this and a
    // reference into the coroutine frame, so after a suspension it may be called only once self
    // has been checked.
    auto failInvalid = [this, &read, asReceived] {
        setAudioTranscriptState({AudioTranscriptState::Kind::unavailable, std::nullopt});
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.cloudHydration =
                AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState);
        });
        refreshAudioContentState(asReceived);
        commitMaterialsTransaction(read.projectID, read.hydrationGeneration);
    };
    const auto api = m_refresh.transcriptAPI;
    if (!api) {
        failInvalid();
        co_return;
    }
    // A reference to the live state, not a snapshot. The comparison further down therefore sees
    // whatever is shown by then, and it may be used only while self is still set.
    const AudioTranscriptState &shown = m_content.transcriptState;
    // A transcript of this file that is already loaded stays visible while it is read again; only
    // a first load shows the loading state.
    if (!isAudioTranscriptLoaded(projectID, fileID))
        setAudioTranscriptState({AudioTranscriptState::Kind::loading, std::nullopt});

    QPointer<AppModel> self(this);
    APICallOutcome<AudioTranscript> reply = co_await api->transcript(projectID, fileID, token, stop);
    if (!self)
        co_return;
    if (reply && stop.stop_requested())
        reply = std::unexpected(APICallError{Cancelled{}});
    if (!isContentReadCurrent(read, contentRead, stop))
        co_return;
    if (!reply) {
        // A stop requested by the time of the check above has already ended the read, so this
        // handles a call that reports itself cancelled while the read is still current. The
        // transcript returns to its default state and is not marked as failed.
        if (reply.error().isCancelled()) {
            setAudioTranscriptState({});
            refreshAudioContentState(asReceived);
            commitMaterialsTransaction(projectID, audioCloudHydrationGeneration);
        } else if (const APIError *error = reply.error().apiError()) {
            // Leaves everything to the session clear: no failure is published here, and the clear
            // is tied to the session that sent the request, so that generation goes with it.
            if (error->kind == APIError::Kind::unauthorized) {
                co_await scheduleUnauthorizedSessionClear(sessionGeneration, false);
                co_return;
            }
            // The remaining API errors need a choice between temporary and lasting failure, which
            // is made in one place.
            failTranscriptRead(read, *error, asReceived);
        } else {
            setAudioTranscriptState({AudioTranscriptState::Kind::unavailable, std::nullopt});
            publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.cloudHydration =
                    AudioCloudHydrationState::failed(AudioCloudHydrationFailure::invalidServerState);
            });
            refreshAudioContentState(asReceived);
            qCInfo(lcApp, "audio transcript retrieval failed");
            commitMaterialsTransaction(projectID, audioCloudHydrationGeneration);
        }
        co_return;
    }

    AudioTranscript transcript = std::move(*reply);
    // The reply names its own file. One for another file is refused as an invalid server state,
    // because showing it would put foreign text under this audio.
    if (transcript.fileID != fileID) {
        failInvalid();
        co_return;
    }
    // The views name and colour the speakers by the file's identities: read before the transcript
    // shows, so that it never shows under other names or colours first. Without them it shows the
    // labels as they are.
    QCoro::Task<std::optional<AudioSpeakerNames>> naming =
        readAudioSpeakerNames(projectID, fileID, token, stop);
    std::optional<AudioSpeakerNames> names = co_await std::move(naming);
    if (!self)
        co_return;
    // The names were a second suspension, so the same check is repeated before anything is shown.
    if (!isContentReadCurrent(read, contentRead, stop))
        co_return;
    // Shorts being generated from the old text are cancelled only when a loaded transcript is
    // about to be replaced by a different one. Reading the same transcript again leaves them
    // running. This has to precede the new state below, after which shown would refer to the new
    // transcript and the comparison would find no difference.
    if (shown.kind == AudioTranscriptState::Kind::loaded && shown.transcript &&
        !(*shown.transcript == transcript))
        cancelAudioShortsGeneration(true);
    setAudioSpeakerNames(names.value_or(AudioSpeakerNames()));
    setAudioTranscriptState(AudioTranscriptState::loaded(transcript));
    // The evaluation is opened now but performed only after the stories have been read. The
    // generation returned here connects the two halves.
    const Generation approval = evaluateLegacyAudioApproval(fileID);
    refreshAudioContentState(onSuccess);
    co_await readAudioStories(projectID, fileID, token, audioUploadGeneration, sessionGeneration,
                              audioCloudHydrationGeneration, materialRevision, stop);
    // Narrower than the earlier checks: only a newer content read ends the flow here. The other
    // generations are handed on to the evaluation.
    if (!self || m_refresh.contentReadGeneration != contentRead)
        co_return;
    co_await performLegacyAudioApprovalEvaluation(projectID, fileID, approval, sessionGeneration,
                                                  audioCloudHydrationGeneration, materialRevision, stop);
}

// Sorts an API error into the states it leaves behind. A refusal goes through the legacy approval
// failure and ends there. Other errors make the transcript unavailable and drop the generation
// pins, but touch the hydration state only when the error says something new about it.
void AppModel::failTranscriptRead(const ContentReadArguments &read, const APIError &error,
                                  std::optional<AuthoritativeRefreshMarker> marker)
{
    if (error.kind == APIError::Kind::forbidden) {
        setAudioTranscriptState({AudioTranscriptState::Kind::unavailable, std::nullopt});
        failLegacyApprovalOnInvalidServerState(marker);
        commitMaterialsTransaction(read.projectID, read.hydrationGeneration);
        return;
    }
    setAudioTranscriptState({AudioTranscriptState::Kind::unavailable, std::nullopt});
    const bool transient = isTransient(error);
    using Kind = AudioCloudHydrationState::Kind;
    const AudioCloudHydrationState hydration = effectiveMaterials().cloudHydration;
    // Stays empty when the hydration state should stand. A transport error while hydration is
    // ready for this same file leaves it ready, since only the transcript is missing; ready for a
    // different file becomes connectionUnavailable. A state already failed with
    // unresolvedMaterials is kept too, because it says more than a lost connection. A lasting
    // error replaces any of these with invalidServerState.
    std::optional<AudioCloudHydrationFailure> failure;
    if (!transient)
        failure = AudioCloudHydrationFailure::invalidServerState;
    else if (hydration.kind == Kind::ready || hydration.kind == Kind::degraded) {
        if (hydration.fileID != read.fileID)
            failure = AudioCloudHydrationFailure::connectionUnavailable;
    } else if (hydration !=
               AudioCloudHydrationState::failed(AudioCloudHydrationFailure::unresolvedMaterials)) {
        failure = AudioCloudHydrationFailure::connectionUnavailable;
    }
    if (failure)
        publishMaterials([failure = *failure](ProjectMaterialsState::Draft &draft) {
            draft.cloudHydration = AudioCloudHydrationState::failed(failure);
        });
    publishMaterials([transient](ProjectMaterialsState::Draft &draft) {
        draft.scenarioGenerationPins.reset();
        draft.scenarioGenerationAvailability = ScenarioGenerationAvailabilityState::of(
            transient ? ScenarioGenerationAvailabilityState::Kind::connectionUnavailable
                      : ScenarioGenerationAvailabilityState::Kind::invalidServerState);
    });
    // The order of the operands matters: markComposerTransientReadinessBlocked is called only for
    // transient errors, and when it returns true the content refresh is left out. Lasting errors
    // always refresh.
    if (!transient || !markComposerTransientReadinessBlocked(read.projectID, read.fileID))
        refreshAudioContentState(marker);
    qCInfo(lcApp, "audio transcript retrieval failed");
    commitMaterialsTransaction(read.projectID, read.hydrationGeneration);
}

// Reads the material summary under the same staleness rules as the transcript, but apart from the
// materials transaction: it publishes to the content state only and commits nothing. A stale read
// returns without publishing, which leaves the summary to whichever read replaced it.
QCoro::Task<void> AppModel::loadAudioMaterialSummary(QUuid projectID, QUuid fileID, QString token,
                                                     Generation audioUploadGeneration,
                                                     Generation sessionGeneration,
                                                     Generation audioCloudHydrationGeneration,
                                                     qint64 materialRevision, std::stop_token stop)
{
    const ContentReadArguments read{
        projectID,       fileID, audioUploadGeneration, sessionGeneration, audioCloudHydrationGeneration,
        materialRevision};
    const Generation contentRead = m_refresh.contentReadGeneration;
    if (!isContentReadCurrent(read, std::nullopt, stop))
        co_return;
    // The owner is written before the state is published, so that whoever reacts to the new state
    // finds the matching project. Only a loaded summary gets an owner; every other state clears
    // it.
    auto setSummary = [this](AudioMaterialSummaryState state, std::optional<QUuid> owner) {
        m_content.materialSummaryProjectID = owner;
        publish(m_content.materialSummaryState, std::move(state));
    };
    const auto api = m_refresh.materialSummaryAPI;
    if (!api) {
        setSummary({AudioMaterialSummaryState::Kind::unavailable, std::nullopt}, std::nullopt);
        closeMaterialSummaryRead();
        co_return;
    }
    setSummary({AudioMaterialSummaryState::Kind::loading, std::nullopt}, std::nullopt);

    QPointer<AppModel> self(this);
    auto reply = co_await api->storySummary(projectID, fileID, token, stop);
    if (!self)
        co_return;
    // Two layers again: the call may fail, and a successful call may carry no summary. Only a
    // summary that exists can be given an expected revision.
    if (reply && *reply) {
        // The heard summary may be shown only for the revision the story service last reported.
        std::optional<qint64> expected;
        // Read after the request has returned, so it uses the latest evidence. Evidence for
        // another project is ignored and the expected revision stays empty.
        if (const auto &evidence = m_refresh.storyRevisionEvidence;
            evidence && evidence->projectID == projectID)
            expected = evidence->revision;
        **reply = (*reply)->withExpectedSourceRevision(expected);
    }
    if (reply && stop.stop_requested())
        reply = std::unexpected(APICallError{Cancelled{}});
    if (!isContentReadCurrent(read, contentRead, stop))
        co_return;
    if (!reply) {
        const bool cancelled = reply.error().isCancelled();
        // A cancelled read goes back to idle, as if it had not been started; a failed one shows as
        // unavailable and is logged below.
        setSummary(
            {cancelled ? AudioMaterialSummaryState::Kind::idle : AudioMaterialSummaryState::Kind::unavailable,
             std::nullopt},
            std::nullopt);
        closeMaterialSummaryRead();
        if (!cancelled)
            qCInfo(lcApp, "audio material summary retrieval failed");
        co_return;
    }
    // A reply without a summary is a valid answer and counts as loaded with nothing in it. A
    // summary for another file does not, and shows as unavailable.
    if (!*reply || (*reply)->fileID == fileID)
        setSummary({AudioMaterialSummaryState::Kind::loaded, std::move(*reply)}, projectID);
    else
        setSummary({AudioMaterialSummaryState::Kind::unavailable, std::nullopt}, std::nullopt);
    closeMaterialSummaryRead();
}

// Ends a summary read by bringing the content state up to date, unless someone else will do so or
// the composer's transport has been abandoned for this context. Call it after the summary state is
// set, so that the refresh sees the result.
void AppModel::closeMaterialSummaryRead()
{
    // While the transcript is loading, its read rebuilds the content state when it ends.
    if (m_content.transcriptState.kind == AudioTranscriptState::Kind::loading)
        return;
    if (!isComposerTransportAbandonedForCurrentContext())
        refreshAudioContentState(std::nullopt);
}

} // namespace tavlin
