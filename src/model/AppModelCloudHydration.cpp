// The cloud audio hydration run: its start, the current-materials fetch under the hydration
// time-out and the one handling of its failures.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/MaterialsOperations.h"
#include "model/CurrentMaterialsClassification.h"
#include "model/HydrationFailure.h"

namespace tavlin {

namespace {

using Availability = ScenarioGenerationAvailabilityState;
using Reason = CurrentMaterialsClassification::FailureReason;

// Folds the hydration failures into the reasons the classification log knows. Unresolved materials
// have no reason of their own here, so they are reported as an invalid server state. The switch
// has no default, which lets a compiler that checks enum switches point out a newly added failure.
Reason classificationReason(AudioCloudHydrationFailure failure)
{
    switch (failure) {
    case AudioCloudHydrationFailure::authenticationRequired:
        return Reason::authenticationRequired;
    case AudioCloudHydrationFailure::connectionUnavailable:
        return Reason::connectionUnavailable;
    case AudioCloudHydrationFailure::unresolvedMaterials:
    case AudioCloudHydrationFailure::invalidServerState:
        break;
    }
    return Reason::invalidServerState;
}

MaterialsRefreshReceipt failedReceipt(QUuid attemptID, AudioCloudHydrationFailure failure)
{
    return {MaterialsRefreshReceipt::Kind::failed, attemptID, 0, failure};
}

} // namespace

// Decides whether a flow that was suspended may still touch the model. The caller passes the
// values it started with, and generationField picks the counter to compare them with, so hydration
// and existing-audio recovery share one check. A run started with generation 7 is stale as soon as
// that counter reads 8, even when the project and session are unchanged. Call it again after every
// suspension, because any of the four conditions can change in between.
bool AppModel::isMaterialsFlowCurrent(QUuid projectID, Generation generation, Generation sessionGeneration,
                                      MaterialsFlowGeneration generationField,
                                      const std::stop_token &stop) const
{
    const Generation current = generationField == MaterialsFlowGeneration::audioCloudHydration
                                   ? m_audio.cloudHydrationGeneration
                                   : m_refresh.existingRecoveryGeneration;
    return current == generation && sessionGeneration == m_session.generation &&
           m_projects.selectedProjectID == projectID && !stop.stop_requested();
}

// Marks the XML half as failed and empties the timeline summary after a run that got no usable
// materials. An in-place refresh keeps what is already shown, unless a project XML sync is still
// pending: then the pending state would have nothing left to end it in this run, so it is reset as
// well.
void AppModel::resetHydrationXMLAndSummary(bool inPlaceRefresh)
{
    if (inPlaceRefresh && !projectXMLSyncPending())
        return;
    publishMaterials(
        [](ProjectMaterialsState::Draft &draft) { draft.xml = CurrentXMLMaterialHydrationState::failed(); });
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.timelineSummary = ProjectTimelineSummaryState::idle();
    });
}

// Carries a hydration up to the point where the fetch can begin: it reads the token, settles the
// cases that cannot go on, and hands the rest to runAudioCloudHydration in a task of its own. The
// exits for a failed read, a missing token and a missing service publish their own outcome here,
// since no later step will run for them. Exits for a stale run leave the published materials
// alone.
QCoro::Task<void> AppModel::startAudioCloudHydration(
    QUuid projectID, Generation hydrationGeneration, Generation sessionGeneration, bool inPlaceRefresh,
    std::optional<QUuid> refreshAttemptID,
    std::optional<AuthoritativeRefreshMarker> authoritativeRefreshCompletion,
    Generation audioUploadGeneration, std::optional<qint64> refreshBaselineRevision,
    std::optional<GeneratorAvailabilityRecheckAttempt> recheckAttempt, std::stop_token stop)
{
    // The model can be destroyed while the token read is suspended, so it is reached through a
    // guarded pointer until that has been checked.
    QPointer<AppModel> self(this);
    // This copy keeps the store alive for the whole read, whatever happens to the model's own
    // pointer meanwhile.
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    const TokenStoreResult<std::optional<QString>> read = co_await tokenStore->read();
    if (!self || stop.stop_requested())
        co_return;
    // Captures by reference, which holds because the parameters live in this coroutine's frame. It
    // reads members of the model, so it may be called only after the check of self above.
    auto isCurrent = [&] {
        return isMaterialsFlowCurrent(projectID, hydrationGeneration, sessionGeneration,
                                      MaterialsFlowGeneration::audioCloudHydration, stop);
    };

    // A store that cannot be read is told apart from a store without a token: this case counts as
    // a connection failure, the next one as missing authentication. Only a run that is still
    // current may publish either.
    if (!read) {
        if (!isCurrent())
            co_return;
        const auto failure = AudioCloudHydrationFailure::connectionUnavailable;
        publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(projectID));
        // An in-place refresh leaves the shown hydration state as it is. Its failure shows in the
        // receipt, the revision guard and the generation availability instead.
        if (!inPlaceRefresh)
            publishMaterials([failure](ProjectMaterialsState::Draft &draft) {
                draft.cloudHydration = AudioCloudHydrationState::failed(failure);
            });
        logCurrentMaterialsClassification(
            CurrentMaterialsClassification::failed(Reason::connectionUnavailable));
        if (refreshAttemptID)
            setMaterialsRefreshReceipt(refreshAttemptID, failedReceipt(*refreshAttemptID, failure));
        resetHydrationXMLAndSummary(inPlaceRefresh);
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            draft.scenarioGenerationAvailability =
                Availability::of(Availability::Kind::connectionUnavailable);
        });
        // Comes after the publishes above, so that the content state is worked out from the failed
        // materials and not from the earlier ones.
        refreshAudioContentState(authoritativeRefreshCompletion);
        co_return;
    }

    const std::optional<QString> &token = *read;
    // A stored but empty token is treated like no token at all, so no request is sent with an
    // empty credential.
    if (!token || token->isEmpty()) {
        if (!isCurrent())
            co_return;
        const auto failure = AudioCloudHydrationFailure::authenticationRequired;
        if (!inPlaceRefresh)
            publishMaterials([failure](ProjectMaterialsState::Draft &draft) {
                draft.cloudHydration = AudioCloudHydrationState::failed(failure);
            });
        logCurrentMaterialsClassification(
            CurrentMaterialsClassification::failed(Reason::authenticationRequired));
        if (refreshAttemptID)
            setMaterialsRefreshReceipt(refreshAttemptID, failedReceipt(*refreshAttemptID, failure));
        publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(projectID));
        resetHydrationXMLAndSummary(inPlaceRefresh);
        publishMaterials([](ProjectMaterialsState::Draft &draft) {
            // Availability and hydration failure differ on purpose of the reader: the hydration
            // state and the receipt carry authenticationRequired, while scenario generation
            // reports invalidServerState.
            draft.scenarioGenerationAvailability = Availability::of(Availability::Kind::invalidServerState);
        });
        refreshAudioContentState(authoritativeRefreshCompletion);
        co_return;
    }

    // An upload started while the token was read supersedes the run.
    if (m_audio.uploadGeneration != audioUploadGeneration) {
        // The caller passed the upload generation it saw, for example 4; a counter now at 5 means
        // a newer upload. If the run is otherwise current, its refresh attempt still needs an
        // answer, so it gets a superseded receipt and not a failed one. A run that is stale in
        // other ways too ends without publishing.
        if (isCurrent()) {
            publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.scenarioGenerationAvailability =
                    Availability::of(Availability::Kind::invalidServerState);
            });
            refreshAudioContentState(authoritativeRefreshCompletion);
            if (refreshAttemptID)
                setMaterialsRefreshReceipt(
                    refreshAttemptID,
                    MaterialsRefreshReceipt{MaterialsRefreshReceipt::Kind::superseded, *refreshAttemptID});
        }
        co_return;
    }
    // Covers only the session and the project. The hydration generation is compared further down,
    // after the missing service has been dealt with.
    if (m_session.generation != sessionGeneration || m_projects.selectedProjectID != projectID)
        co_return;

    const std::shared_ptr<ProjectCurrentMaterialsAPI> api = m_refresh.currentMaterialsAPI;
    // Without the service there is nothing to fetch. The refresh attempt is answered first, then
    // the two kinds of run part: an in-place refresh keeps its materials and only withdraws the
    // availability and the revision guard, while a full run takes the materials back to their
    // empty state.
    if (!api) {
        if (refreshAttemptID)
            setMaterialsRefreshReceipt(
                refreshAttemptID,
                failedReceipt(*refreshAttemptID, AudioCloudHydrationFailure::invalidServerState));
        const auto failed = CurrentMaterialsClassification::failed(Reason::invalidServerState);
        if (inPlaceRefresh) {
            logCurrentMaterialsClassification(failed);
            publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.scenarioGenerationAvailability = Availability::of(Availability::Kind::idle);
            });
            publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(projectID));
        } else {
            publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.revision.reset(); });
            publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.resolvedAudio.reset(); });
            // Without cloud audio the processing owner goes too, or the check refuses the idle state.
            publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.cloudHydration = AudioCloudHydrationState::idle();
                // While an upload is in its processing stage, the processing state belongs to that
                // upload and not to the cloud audio, so it must survive this reset.
                if (draft.upload.kind != AudioUploadState::Kind::processing) {
                    draft.processing = AudioProcessingState::idle();
                    draft.processingProjectID.reset();
                }
            });
            logCurrentMaterialsClassification(failed);
            publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.lifecycle.reset(); });
            publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.xml = CurrentXMLMaterialHydrationState::idle();
                draft.xmlStorageSHA256.reset();
            });
            publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.timelineSummary = ProjectTimelineSummaryState::idle();
            });
            publishScenarioGeneration(std::nullopt, Availability::of(Availability::Kind::idle));
            resetStoryRevisionGuard();
        }
        // No marker is passed on here, unlike in the token exits above, so this content refresh is
        // not tied to an authoritative refresh.
        refreshAudioContentState(std::nullopt);
        co_return;
    }

    if (m_audio.cloudHydrationGeneration != hydrationGeneration)
        co_return;
    // Lets one generation launch at most one run. If two starts for generation 7 both get this
    // far, the first records 7 below and the second returns here.
    if (m_audio.startedCloudHydrationGeneration == hydrationGeneration)
        co_return; // a run for this generation exists already

    // Recorded before the task is launched, so that a second start arriving once the task exists
    // finds the generation taken.
    m_audio.startedCloudHydrationGeneration = hydrationGeneration;
    // Both counters are sampled at launch and travel with the run as the state it began from.
    // Nothing suspends between the upload check above and this point, so uploadGeneration still
    // equals the value the caller passed.
    const Generation timelineGeneration = m_xml.timelineGeneration;
    const Generation uploadGeneration = m_audio.uploadGeneration;
    // The run gets a marker built from its own hydration generation. The caller's
    // authoritativeRefreshCompletion goes no further than the early exits above.
    const AuthoritativeRefreshMarker completion{hydrationGeneration, false};
    // The token reference points into the read result in this frame, which is gone once the start
    // ends. The task therefore needs its own copy.
    const QString accessToken = *token;
    // Replaces the handle of the task that runs this start; that task ends right after.
    m_audio.cloudHydrationTask = startNamedTask(
        std::nullopt, std::nullopt,
        [self, projectID, hydrationGeneration, api, accessToken, sessionGeneration, refreshAttemptID,
         inPlaceRefresh, completion, timelineGeneration, uploadGeneration, recheckAttempt,
         refreshBaselineRevision](std::stop_token runStop) -> QCoro::Task<void> {
            // The task can begin after the model is gone, so self is checked before the member
            // call.
            if (!self)
                co_return;
            co_await self->runAudioCloudHydration(projectID, hydrationGeneration, api, accessToken,
                                                  sessionGeneration, refreshAttemptID, inPlaceRefresh,
                                                  completion, timelineGeneration, uploadGeneration,
                                                  recheckAttempt, refreshBaselineRevision, runStop);
        });
}

// Fetches the current materials under the time-out and passes the run to exactly one successor:
// applyCurrentMaterials for a reply, failAudioCloudHydration for everything else. What those steps
// need is gathered in one run object that is moved along, so nothing has to be read back from
// members that may have changed during the fetch.
QCoro::Task<void> AppModel::runAudioCloudHydration(
    QUuid projectID, Generation hydrationGeneration, std::shared_ptr<ProjectCurrentMaterialsAPI> api,
    QString accessToken, Generation sessionGeneration, std::optional<QUuid> refreshAttemptID,
    bool inPlaceRefresh, std::optional<AuthoritativeRefreshMarker> authoritativeRefreshCompletion,
    Generation timelineGeneration, Generation audioUploadGeneration,
    std::optional<GeneratorAvailabilityRecheckAttempt> recheckAttempt,
    std::optional<qint64> refreshBaselineRevision, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    AudioCloudHydrationRun run;
    run.projectID = projectID;
    run.hydrationGeneration = hydrationGeneration;
    run.sessionGeneration = sessionGeneration;
    run.inPlaceRefresh = inPlaceRefresh;
    run.refreshAttemptID = refreshAttemptID;
    run.authoritativeRefreshCompletion = authoritativeRefreshCompletion;
    run.audioUploadGeneration = audioUploadGeneration;
    run.timelineGeneration = timelineGeneration;
    run.recheckAttempt = std::move(recheckAttempt);
    run.refreshBaselineRevision = refreshBaselineRevision;
    run.accessToken = accessToken;

    // A run without a service to ask has nothing to fetch; it reads as a broken service.
    if (!api) {
        const std::optional<AudioCloudHydrationFailure> failure =
            AudioCloudHydrationFailure::invalidServerState;
        co_await failAudioCloudHydration(std::move(run), failure, stop);
        co_return;
    }
    // The lambda owns copies of the service pointer, the project and the token, so the request
    // does not depend on the model staying alive. It listens to the stop token the time-out
    // wrapper hands it, not to the outer one, which is what lets the wrapper end the request when
    // time runs out.
    TimedOperation<APICallOutcome<ProjectCurrentMaterials>> fetch =
        [api, projectID,
         accessToken](std::stop_token fetchStop) -> QCoro::Task<APICallOutcome<ProjectCurrentMaterials>> {
        co_return co_await api->currentMaterials(projectID, accessToken, fetchStop);
    };
    // Copied before it is moved into the call, so that the member stays usable for the next run.
    TimeoutBody timeout = m_clocks.audioCloudHydrationTimeout;
    auto outcome = co_await withAudioCloudHydrationTimeout(stop, std::move(timeout), std::move(fetch));
    if (!self)
        co_return;
    // The result has two layers. The outer one fails when the time-out wrapper reports an error,
    // the inner one when the API call itself does. Both must be checked before the double
    // dereference below reaches the materials.
    if (!outcome) {
        // hydrationFailure may return an empty optional, which failAudioCloudHydration takes to
        // mean that the run ends with no failure to show.
        const std::optional<AudioCloudHydrationFailure> failure = hydrationFailure(outcome.error());
        co_await failAudioCloudHydration(std::move(run), failure, stop);
        co_return;
    }
    if (!*outcome) {
        const std::optional<AudioCloudHydrationFailure> failure = hydrationFailure(outcome->error());
        co_await failAudioCloudHydration(std::move(run), failure, stop);
        co_return;
    }
    run.currentMaterials = std::move(**outcome);
    co_await applyCurrentMaterials(std::move(run), stop);
}

// The single exit for runs that got no usable reply. An empty failure or a stale run only finishes
// the materials transaction and publishes nothing, so a cancelled run cannot overwrite the state
// of its successor. A current run publishes the failure, commits and then finishes.
QCoro::Task<void> AppModel::failAudioCloudHydration(AudioCloudHydrationRun run,
                                                    std::optional<AudioCloudHydrationFailure> failure,
                                                    std::stop_token stop)
{
    if (!failure || !isMaterialsFlowCurrent(run.projectID, run.hydrationGeneration, run.sessionGeneration,
                                            MaterialsFlowGeneration::audioCloudHydration, stop)) {
        finishMaterialsTransaction(run.projectID, run.hydrationGeneration);
        co_return;
    }
    // loadAudioMaterialSummary takes its expected revision from this evidence. A full run that
    // failed can no longer vouch for it, while an in-place refresh keeps the earlier evidence
    // along with the earlier materials.
    if (!run.inPlaceRefresh)
        m_refresh.storyRevisionEvidence.reset();
    publish(m_refresh.storyRevisionGuardState, AudioStoryRevisionGuardState::unavailable(run.projectID));

    if (*failure == AudioCloudHydrationFailure::authenticationRequired) {
        // The session clear resets the materials; nothing else is shown for this run.
        finishMaterialsTransaction(run.projectID, run.hydrationGeneration);
        // The receipt is set before the session clear is awaited, because the coroutine may not
        // get back to this model afterwards.
        if (run.refreshAttemptID)
            setMaterialsRefreshReceipt(run.refreshAttemptID, failedReceipt(*run.refreshAttemptID, *failure));
        QPointer<AppModel> self(this);
        co_await scheduleUnauthorizedSessionClear(run.sessionGeneration, false);
        // Finished a second time, since the clear may have suspended. finishMaterialsTransaction
        // therefore has to cope with a run that holds no open transaction; applyCurrentMaterials
        // relies on the same when its begin call is refused.
        if (self)
            finishMaterialsTransaction(run.projectID, run.hydrationGeneration);
        co_return;
    }

    // Authentication failures have returned above, so what remains is a lost connection or a
    // server state that cannot be used. Unresolved materials fall into the second group.
    const Availability availability =
        Availability::of(*failure == AudioCloudHydrationFailure::connectionUnavailable
                             ? Availability::Kind::connectionUnavailable
                             : Availability::Kind::invalidServerState);
    // An in-place refresh carries its current pins over, so only the availability changes. A full
    // run passes none, which drops them.
    const std::optional<ScenarioGenerationPins> pins =
        run.inPlaceRefresh ? effectiveMaterials().scenarioGenerationPins : std::nullopt;
    publishScenarioGeneration(pins, availability);
    refreshAudioContentState(run.authoritativeRefreshCompletion);
    if (!run.inPlaceRefresh)
        publishMaterials([failure](ProjectMaterialsState::Draft &draft) {
            draft.cloudHydration = AudioCloudHydrationState::failed(*failure);
        });
    logCurrentMaterialsClassification(CurrentMaterialsClassification::failed(classificationReason(*failure)));
    if (run.refreshAttemptID)
        setMaterialsRefreshReceipt(run.refreshAttemptID, failedReceipt(*run.refreshAttemptID, *failure));
    resetHydrationXMLAndSummary(run.inPlaceRefresh);
    // The commit has to come before the finish, so that the states published above are taken over
    // before the run gives up its transaction.
    commitMaterialsTransaction(run.projectID, run.hydrationGeneration);
    finishMaterialsTransaction(run.projectID, run.hydrationGeneration);
}

} // namespace tavlin
