// The upload of a project's local mix: start, resume and the wide reset of the upload flow.
#include "model/AppModelFlowStates.h"

#include "api/TokenStore.h"
#include "api/operations/UploadOperations.h"
#include "media/AudioProcessingIdentityStore.h"
#include "platform/LogCategories.h"

namespace tavlin {

namespace {

// A value outside the enumeration gives a null string, which beginAudioUpload still puts through
// the language check.
QString rawValue(AudioUploadLanguage language)
{
    switch (language) {
    case AudioUploadLanguage::multi:
        return QStringLiteral("multi");
    case AudioUploadLanguage::ru:
        return QStringLiteral("ru");
    case AudioUploadLanguage::en:
        return QStringLiteral("en");
    case AudioUploadLanguage::es:
        return QStringLiteral("es");
    case AudioUploadLanguage::fr:
        return QStringLiteral("fr");
    case AudioUploadLanguage::de:
        return QStringLiteral("de");
    case AudioUploadLanguage::it:
        return QStringLiteral("it");
    case AudioUploadLanguage::pt:
        return QStringLiteral("pt");
    case AudioUploadLanguage::ja:
        return QStringLiteral("ja");
    case AudioUploadLanguage::ko:
        return QStringLiteral("ko");
    case AudioUploadLanguage::zh:
        return QStringLiteral("zh");
    }
    return {};
}

// An API error that the service may still settle: the confirmation is asked about again.
bool isRetryableUploadStatus(const PresignedTransferError &error)
{
    // An API error is judged by its kind and status alone, so a 409 is retryable here. Everything
    // else goes to the network test.
    if (const APIError *api = error.apiError()) {
        return api->kind == APIError::Kind::rateLimited || api->kind == APIError::Kind::transport ||
               (api->kind == APIError::Kind::httpStatus && api->statusCode == 409) || api->isServerFault();
    }
    return isTransientNetworkError(error);
}

// The store's error is not told apart: each one becomes the same reason, which both the start and
// the resume path show.
AudioUploadFailureReason reasonOfTokenFailure(const TokenStoreError &)
{
    return AudioUploadFailureReason::serviceRejected;
}

} // namespace

// Tells whether this very mix may be sent now. It is asked when an upload begins and again on
// resume, because the timeline, the media and the selection can change during a pause. It changes
// nothing.
bool AppModel::canStartAudioUpload(const LocalAudioMixdownArtifact &artifact, QUuid projectID) const
{
    const ProjectMaterialsState &m = m_materials.committed;
    // With the current materials API the hydration must have found the cloud slot empty. Any other
    // state, such as processing, refuses the upload.
    if (m_refresh.currentMaterialsAPI && m.cloudHydration.kind != AudioCloudHydrationState::Kind::empty)
        return false;
    if (m_projects.selectedProjectID != projectID)
        return false;
    // The mix must belong to this project and to the present timeline generation, so a mix
    // rendered from generation 3 is refused once the timeline is at 4.
    if (!m.mixdownOwnership || m.mixdownOwnership->projectID != projectID ||
        m.mixdownOwnership->timelineGeneration != m_xml.timelineGeneration)
        return false;
    // The caller holds a copy, which must still be the ready mix. Both the artifact and its output
    // file are compared.
    const LocalAudioMixdownArtifact *ready = m.mixdown.readyArtifact();
    if (!ready || ready->artifact != artifact.artifact || ready->outputURL != artifact.outputURL)
        return false;
    if (!m_upload.coordinator)
        return false;
    if (m_timeline.mediaSearchState.kind == LocalMediaSearchState::Kind::searching)
        return false;
    // One source that is not available refuses the upload. An empty list passes.
    for (const LocalMediaReference &source : m_timeline.mediaSources) {
        if (source.state != LocalMediaAvailability::available)
            return false;
    }
    return true;
}

// The language has to be chosen beforehand. Without one the upload fails at once and is marked as
// not retryable, since repeating the same call would end the same way.
void AppModel::startAudioUpload(LocalAudioMixdownArtifact artifact, QUuid projectID,
                                std::optional<double> framerate)
{
    if (!m_audio.selectedUploadLanguage) {
        publishAudioUploadState(AudioUploadState::failed());
        publishAudioUploadFailure(AudioUploadFailure{AudioUploadFailureReason::invalidPreparation, false});
        return;
    }
    beginAudioUpload(std::move(artifact), projectID, rawValue(*m_audio.selectedUploadLanguage), framerate);
}

// Checks the start, clears what came from the earlier audio, then opens an operation and runs it
// as a task. The order matters: the reset cancels the old task and raises the generation that the
// new operation copies.
void AppModel::beginAudioUpload(LocalAudioMixdownArtifact artifact, QUuid projectID, QString language,
                                std::optional<double> framerate)
{
    bool fromProcessing = false;
    switch (m_materials.committed.upload.kind) {
    case AudioUploadState::Kind::uploading:
    case AudioUploadState::Kind::paused:
        return;
    case AudioUploadState::Kind::idle:
    case AudioUploadState::Kind::failed:
        break;
    case AudioUploadState::Kind::processing:
        // A file in processing may be replaced if this model has no operation running, no
        // confirmation outstanding and no reservation in hand.
        if (isActiveAudioUploadOperation() || m_audio.uploadNeedsConfirmation || m_upload.capability)
            return;
        fromProcessing = true;
        break;
    }

    // A refused start from processing leaves the state untouched, since it still describes the
    // earlier file. From idle or failed, the refusal is shown as a failure.
    if (!AudioUploadCoordinator::isAudioUploadLanguage(language) ||
        !canStartAudioUpload(artifact, projectID) || !m_upload.coordinator ||
        m_projects.selectedProjectID != projectID) {
        if (fromProcessing)
            return;
        publishAudioUploadState(AudioUploadState::failed());
        publishAudioUploadFailure(AudioUploadFailure{AudioUploadFailureReason::invalidPreparation, false});
        return;
    }

    // If the generation was 4, it is 5 after this call and the new context carries 5. A task still
    // holding 4 then fails isAudioUploadCurrent and cannot publish over the new upload. The first
    // argument leaves the materials alone; the steps below set them.
    resetAudioUpload(false, true, false, true);
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.scenarioGenerationPins.reset();
        draft.scenarioGenerationAvailability = ScenarioGenerationAvailabilityState{};
    });
    publishAudioUploadState(AudioUploadState::uploading());
    publishAudioUploadFailure(std::nullopt);
    // The summary, shorts, quotes, transcript and stories describe the earlier audio, so they go
    // before the new task starts.
    publish(m_content.materialSummaryState, AudioMaterialSummaryState{});
    m_content.materialSummaryProjectID.reset();
    cancelAudioShortsGeneration(true);
    publish(m_reads.quotesState, AudioQuotesState{});
    setAudioTranscriptState(AudioTranscriptState{});
    cancelLegacyAudioApproval(true);
    publish(m_content.storiesState, AudioStoriesState{});
    publish(m_content.storyDetailState, AudioStoryDetailState{});
    m_content.storiesProjectID.reset();

    const AudioUploadContext context = openAudioUploadOperation();
    QPointer<AppModel> self(this);
    m_audio.uploadTask = startNamedTask(
        std::nullopt, std::nullopt,
        [self, context, artifact, projectID, language, framerate](std::stop_token stop) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await self->runAudioUpload(self, context, artifact, projectID, language, framerate, stop);
        });
}

// Registers the operation as the active one and returns what its coroutines need to recognise
// themselves later. The coordinator is part of the context, so one operation uses the same
// coordinator throughout, even if the model is given another.
AppModel::AudioUploadContext AppModel::openAudioUploadOperation()
{
    AudioUploadContext context{QUuid::createUuid(), m_audio.uploadGeneration, m_session.generation,
                               m_upload.coordinator};
    m_audio.activeUploadOperationID = context.operationID;
    m_audio.activeUploadOperationGeneration = context.generation;
    return context;
}

// Compares the generation and not the session. It serves the steps that must still tidy up this
// upload after the session has changed, such as returning a cancelled one to idle.
bool AppModel::isAudioUploadCurrent(const AudioUploadContext &context) const
{
    return context.generation == m_audio.uploadGeneration;
}

bool AppModel::isAudioUploadCurrentInSession(const AudioUploadContext &context) const
{
    return isAudioUploadCurrent(context) && isCurrentSession(context.sessionGeneration);
}

// The flag mirrors the capability for the gating state. Both are written here so that they cannot
// disagree.
void AppModel::setAudioUploadCapability(std::optional<AudioUploadCapability> capability)
{
    m_gating.hasAudioUploadCapability = capability.has_value();
    m_upload.capability = std::move(capability);
}

void AppModel::publishAudioUploadState(AudioUploadState state)
{
    publishMaterials([state](ProjectMaterialsState::Draft &draft) { draft.upload = state; });
}

void AppModel::publishAudioUploadFailure(std::optional<AudioUploadFailure> failure)
{
    publish(m_upload.failure, failure);
}

// Reads the token, reserves a place and hands over to the transfer. After each suspension the
// model is checked before any member is used. While it lives, each way out finishes the operation,
// because an operation left active would make beginAudioUpload refuse a restart from processing.
QCoro::Task<void> AppModel::runAudioUpload(QPointer<AppModel> model, AudioUploadContext context,
                                           LocalAudioMixdownArtifact artifact, QUuid projectID,
                                           QString language, std::optional<double> framerate,
                                           std::stop_token stop)
{
    // Reservation-phase failures: a cancellation returns to idle, anything else fails.
    const auto fail = [this, &context](std::optional<AudioUploadFailureReason> reason,
                                       std::optional<SizeLimitExceeded> sizeLimit = std::nullopt) {
        // No reason means cancelled, for which the generation alone must match. A real failure
        // must also belong to the current session, so that a new session does not show an error of
        // the old one. The operation is finished in both cases, even if nothing was published.
        if (!reason) {
            if (isAudioUploadCurrent(context)) {
                setAudioUploadCapability(std::nullopt);
                publishAudioUploadState(AudioUploadState::idle());
                publishAudioUploadFailure(std::nullopt);
            }
        } else if (isAudioUploadCurrentInSession(context)) {
            setAudioUploadCapability(std::nullopt);
            publishAudioUploadState(AudioUploadState::failed());
            // A file over the limit stays over it: sending it again cannot help.
            publishAudioUploadFailure(AudioUploadFailure{*reason, !sizeLimit, sizeLimit});
            qCInfo(lcApp) << "audio upload failed";
        }
        finishAudioUploadOperation(context.operationID, context.generation);
    };

    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    auto token = co_await tokenStore->read();
    if (!model)
        co_return;
    if (!token) {
        fail(reasonOfTokenFailure(token.error()));
        co_return;
    }
    // A readable store without a token means nobody is signed in. The failure is retryable, as
    // signing in can cure it, and nothing has been reserved yet.
    if (!token->has_value() || (*token)->isEmpty()) {
        if (isAudioUploadCurrent(context)) {
            publishAudioUploadState(AudioUploadState::failed());
            publishAudioUploadFailure(
                AudioUploadFailure{AudioUploadFailureReason::authenticationRequired, true});
        }
        finishAudioUploadOperation(context.operationID, context.generation);
        co_return;
    }
    if (stop.stop_requested()) {
        fail(std::nullopt);
        co_return;
    }
    if (!isAudioUploadCurrentInSession(context)) {
        finishAudioUploadOperation(context.operationID, context.generation);
        co_return;
    }

    const QString sessionToken = **token;
    const AudioUploadCoordinator coordinator = *context.coordinator;
    auto reserved =
        co_await coordinator.reserve(artifact, projectID, language, framerate, sessionToken, stop);
    if (!model)
        co_return;
    if (!reserved) {
        const SizeLimitExceeded *sizeLimit = reserved.error().sizeLimit();
        fail(reserved.error().isCancelled() ? std::nullopt
                                            : std::optional(audioUploadFailureReason(reserved.error())),
             sizeLimit ? std::optional(*sizeLimit) : std::nullopt);
        co_return;
    }
    // The reservation can succeed although a stop was requested meanwhile. The stop wins, and the
    // reservation is not kept.
    if (stop.stop_requested()) {
        fail(std::nullopt);
        co_return;
    }
    if (!isAudioUploadCurrent(context)) {
        finishAudioUploadOperation(context.operationID, context.generation);
        co_return;
    }
    // Stored before the transfer starts, so that resumeAudioUpload can continue with the same
    // reservation after a pause.
    setAudioUploadCapability(*reserved);
    co_await transferAndConfirmAudioUpload(model, *reserved, sessionToken, context, stop);
    if (model)
        finishAudioUploadOperation(context.operationID, context.generation);
}

// Sends the bytes, confirms them and follows the processing. uploadNeedsConfirmation divides the
// two halves: while it is false an error concerns the bytes, and once it is true the bytes are
// stored and just the confirmation is open. failAudioUploadTransfer decides by the same flag.
QCoro::Task<void> AppModel::transferAndConfirmAudioUpload(QPointer<AppModel> model,
                                                          AudioUploadCapability capability, QString token,
                                                          AudioUploadContext context, std::stop_token stop)
{
    const AudioUploadCoordinator coordinator = *context.coordinator;
    // A resumed upload whose bytes are already stored skips straight to the confirmation. A new
    // one comes here with the flag cleared by the reset.
    if (!m_audio.uploadNeedsConfirmation) {
        auto uploaded = co_await coordinator.upload(capability, token, stop);
        if (!model)
            co_return;
        if (!uploaded) {
            co_await failAudioUploadTransfer(model, capability, token, context, uploaded.error());
            co_return;
        }
        // A stop that arrives during a successful transfer is passed on as a cancellation, so it
        // takes the same way out as one reported by the coordinator.
        if (stop.stop_requested()) {
            co_await failAudioUploadTransfer(model, capability, token, context,
                                             PresignedTransferError(cancelled));
            co_return;
        }
        if (!isAudioUploadCurrentInSession(context))
            co_return;
        // Set before the next suspension, so a failure or a reset during it already sees the bytes
        // as stored. The identity is retained ahead of the confirmation, using the file id from
        // the reservation.
        m_audio.uploadNeedsConfirmation = true;
        co_await retainPostUploadAudioIdentity(capability.projectID, capability.reservation.fileID,
                                               capability.artifact, stop);
        if (!model)
            co_return;
    }

    auto confirmed = co_await coordinator.confirm(capability, token, stop);
    if (!model)
        co_return;
    if (!confirmed) {
        co_await failAudioUploadTransfer(model, capability, token, context, confirmed.error());
        co_return;
    }
    if (stop.stop_requested()) {
        co_await failAudioUploadTransfer(model, capability, token, context,
                                         PresignedTransferError(cancelled));
        co_return;
    }
    if (!isAudioUploadCurrentInSession(context))
        co_return;

    const QUuid fileID = confirmed->fileID;
    // The confirmation settles both. If either stayed set, beginAudioUpload would refuse to
    // replace this file while it is processing.
    setAudioUploadCapability(std::nullopt);
    m_audio.uploadNeedsConfirmation = false;
    // The confirmed file is new material on the service, which moved the project's revision on: the
    // one read before is no longer current, and the processed file's revision is read again.
    publishMaterials([fileID, projectID = capability.projectID](ProjectMaterialsState::Draft &draft) {
        draft.setUploadAndProcessingOwner(fileID, projectID, AudioProcessingState::processing());
        draft.setRevision(std::nullopt);
    });
    publishAudioUploadFailure(std::nullopt);
    publishMaterials([fileID](ProjectMaterialsState::Draft &draft) {
        draft.cloudHydration = AudioCloudHydrationState::processing(fileID);
    });
    // Without a processing API the upload stays in processing, and this operation does not follow
    // it further.
    if (!m_upload.processingAPI)
        co_return;
    co_await observeAudioProcessing(m_upload.processingAPI, capability.projectID, fileID, token,
                                    context.generation, context.sessionGeneration, std::nullopt,
                                    m_audio.cloudHydrationGeneration, false, std::nullopt, stop);
}

// Sorts an error into one of four ends. A cancellation returns to idle. An unclear confirmation is
// handed to tracking or paused. A network fault during the bytes pauses. Anything else fails, and
// the reservation is dropped unless the bytes are already stored.
QCoro::Task<void> AppModel::failAudioUploadTransfer(QPointer<AppModel> model,
                                                    AudioUploadCapability capability, QString token,
                                                    AudioUploadContext context, PresignedTransferError error)
{
    // Both the reservation and the confirmation flag are cleared, so a cancelled upload cannot be
    // resumed and has to begin again.
    if (error.isCancelled()) {
        if (isAudioUploadCurrentInSession(context)) {
            setAudioUploadCapability(std::nullopt);
            m_audio.uploadNeedsConfirmation = false;
            publishAudioUploadState(AudioUploadState::idle());
            publishAudioUploadFailure(std::nullopt);
        }
        co_return;
    }
    if (!isAudioUploadCurrentInSession(context))
        co_return;

    bool canRetry = true;
    // The service may have taken the confirmation although the reply was an error, for example a
    // 409. So the file's processing is looked at before anything is reported.
    if (m_audio.uploadNeedsConfirmation && isRetryableUploadStatus(error)) {
        const bool tookOver =
            co_await trackAudioProcessing(capability.projectID, capability.reservation.fileID, token,
                                          context.generation, context.sessionGeneration);
        if (!model)
            co_return;
        // If tracking did not take over, the upload pauses with the reservation and the flag
        // intact, so a resume goes directly to the confirmation. The project is compared again
        // because the selection can change during the wait.
        if (!tookOver && isAudioUploadCurrentInSession(context) &&
            m_projects.selectedProjectID == capability.projectID) {
            publishAudioUploadState(AudioUploadState::paused());
            publishAudioUploadFailure(
                AudioUploadFailure{AudioUploadFailureReason::confirmationPending, true});
        }
        co_return;
    }
    if (m_audio.uploadNeedsConfirmation) {
        // The bytes are stored: only another confirmation can help, so both are kept.
        canRetry = false;
    } else if (isTransientNetworkError(error)) {
        // The reservation is kept and the flag is still false, so a resume sends the bytes again
        // under the same reservation.
        publishAudioUploadState(AudioUploadState::paused());
        publishAudioUploadFailure(AudioUploadFailure{AudioUploadFailureReason::connectionUnavailable, true});
        co_return;
    } else {
        setAudioUploadCapability(std::nullopt);
        m_audio.uploadNeedsConfirmation = false;
    }
    publishAudioUploadState(AudioUploadState::failed());
    const SizeLimitExceeded *sizeLimit = error.sizeLimit();
    // A refused confirmation is not retryable, nor is a file over the size limit. Any other error
    // that reaches this point is, by starting afresh without a reservation.
    publishAudioUploadFailure(AudioUploadFailure{audioUploadFailureReason(error), canRetry && !sizeLimit,
                                                 sizeLimit ? std::optional(*sizeLimit) : std::nullopt});
    qCInfo(lcApp) << "audio upload failed";
}

// Continues a paused upload and does nothing in any other state. With a reservation in hand it
// goes on from there; without one just a stored identity can help, which
// resumeUnconfirmedAudioUpload looks for.
void AppModel::resumeAudioUpload()
{
    if (m_materials.committed.upload.kind != AudioUploadState::Kind::paused)
        return;
    if (!m_upload.capability) {
        resumeUnconfirmedAudioUpload();
        return;
    }
    const AudioUploadCapability capability = *m_upload.capability;
    // The mix may have gone stale during the pause. The upload is then reset and fails as not
    // retryable, because its reservation was made for that mix.
    if (!m_upload.coordinator || m_projects.selectedProjectID != capability.projectID ||
        !canStartAudioUpload(capability.artifact, capability.projectID)) {
        resetAudioUpload(false, true, false, false);
        publishAudioUploadState(AudioUploadState::failed());
        publishAudioUploadFailure(AudioUploadFailure{AudioUploadFailureReason::invalidPreparation, false});
        return;
    }
    // Published before the task starts, which also takes the state out of paused: a second resume
    // returns at the first test.
    publishAudioUploadState(AudioUploadState::uploading());
    publishAudioUploadFailure(std::nullopt);
    const AudioUploadContext context = openAudioUploadOperation();
    QPointer<AppModel> self(this);
    m_audio.uploadTask = startNamedTask(
        std::nullopt, std::nullopt, [self, context, capability](std::stop_token stop) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await self->runAudioUploadResume(self, context, capability, stop);
        });
}

// Reads the token afresh instead of using the one from before the pause, then joins the path of a
// new upload at the transfer. No reservation is made here.
QCoro::Task<void> AppModel::runAudioUploadResume(QPointer<AppModel> model, AudioUploadContext context,
                                                 AudioUploadCapability capability, std::stop_token stop)
{
    const std::shared_ptr<TokenStore> tokenStore = m_tokenStore;
    auto token = co_await tokenStore->read();
    if (!model)
        co_return;
    if (!token) {
        if (isAudioUploadCurrent(context)) {
            setAudioUploadCapability(std::nullopt);
            publishAudioUploadState(AudioUploadState::failed());
            publishAudioUploadFailure(AudioUploadFailure{reasonOfTokenFailure(token.error()), true});
            qCInfo(lcApp) << "audio upload resume failed";
        }
        finishAudioUploadOperation(context.operationID, context.generation);
        co_return;
    }
    if (!token->has_value() || (*token)->isEmpty()) {
        if (isAudioUploadCurrent(context)) {
            // Stored bytes are worth keeping, so a missing token leaves the upload paused and a
            // resume after signing in can still confirm it. Without stored bytes the reservation
            // is dropped and the upload fails.
            if (m_audio.uploadNeedsConfirmation) {
                publishAudioUploadState(AudioUploadState::paused());
            } else {
                setAudioUploadCapability(std::nullopt);
                publishAudioUploadState(AudioUploadState::failed());
            }
            publishAudioUploadFailure(
                AudioUploadFailure{AudioUploadFailureReason::authenticationRequired, true});
        }
        finishAudioUploadOperation(context.operationID, context.generation);
        co_return;
    }
    co_await transferAndConfirmAudioUpload(model, capability, **token, context, stop);
    if (model)
        finishAudioUploadOperation(context.operationID, context.generation);
}

// Finishes an upload whose bytes are stored but whose reservation is no longer held. The retained
// identity supplies the file, so nothing is sent again.
void AppModel::resumeUnconfirmedAudioUpload()
{
    // The stored identity is read by the task: the store answers asynchronously.
    if (!m_audio.uploadNeedsConfirmation || !m_ingest.identityStore) {
        publishAudioUploadState(AudioUploadState::failed());
        publishAudioUploadFailure(AudioUploadFailure{AudioUploadFailureReason::invalidPreparation, false});
        return;
    }
    publishAudioUploadState(AudioUploadState::uploading());
    publishAudioUploadFailure(std::nullopt);
    const AudioUploadContext context = openAudioUploadOperation();
    QPointer<AppModel> self(this);
    m_audio.uploadTask = startNamedTask(
        std::nullopt, std::nullopt, [self, context](std::stop_token stop) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const std::shared_ptr<AudioProcessingIdentityStore> store = self->m_ingest.identityStore;
            auto loading = store->loadIdentity();
            const auto loaded = co_await std::move(loading);
            if (!self)
                co_return;
            // An identity of another project is not used: confirming it would put that file's
            // progress into the project now selected.
            const bool usable =
                loaded && loaded->has_value() && self->m_projects.selectedProjectID == (*loaded)->projectID;
            if (!usable || stop.stop_requested()) {
                if (self->isAudioUploadCurrentInSession(context)) {
                    self->publishAudioUploadState(AudioUploadState::failed());
                    self->publishAudioUploadFailure(
                        AudioUploadFailure{AudioUploadFailureReason::invalidPreparation, false});
                }
                self->finishAudioUploadOperation(context.operationID, context.generation);
                co_return;
            }
            // The operation's id and generation go along to the confirmation, and for that reason
            // no finish follows here as it does on the refused path above.
            co_await self->runProcessingConfirmation(context.operationID, context.generation, **loaded,
                                                     context.sessionGeneration, stop);
        });
}

// The base part stops the running upload and makes its results stale whatever the arguments. The
// arguments then decide on the stored identity, the chosen language and the shown materials. With
// keepResolvedAudio, a file that is already resolved can survive the reset.
void AppModel::resetAudioUpload(bool resetUploadMaterials, bool forgetProcessingIdentity, bool clearLanguage,
                                bool keepResolvedAudio)
{
    m_upload.exportStoryListRetryTask.cancel();
    m_upload.exportStoryListRetryTask = {};
    ++m_upload.exportStoryListRetryGeneration;
    // The kept identity and the in-flight test are worked out first, because the steps after them
    // clear the very fields they are read from.
    const std::optional<ResolvedCloudAudioIdentity> kept =
        preservedProcessingCloudIdentity(keepResolvedAudio, effectiveMaterials());
    const AudioUploadState::Kind committedUpload = m_materials.committed.upload.kind;
    const bool inFlight = isActiveAudioUploadOperation() || m_audio.uploadNeedsConfirmation ||
                          m_upload.capability || committedUpload == AudioUploadState::Kind::uploading ||
                          committedUpload == AudioUploadState::Kind::paused;
    resetNarrativeExport(true);
    m_audio.uploadTask.cancel();
    m_audio.uploadTask = {};
    m_audio.activeUploadOperationID.reset();
    m_audio.activeUploadOperationGeneration.reset();
    setAudioUploadCapability(std::nullopt);
    m_audio.uploadNeedsConfirmation = false;
    m_content.materialSummaryProjectID.reset();
    m_reads.storyDetailTask.cancel();
    m_reads.storyDetailTask = {};
    cancelScenarioCompletionRefresh();
    // Cancelling alone does not undo a reply that has already arrived. With the number raised, a
    // coroutine that still runs fails its currency check.
    ++m_audio.uploadGeneration;

    if (!kept)
        m_composer->updateContext(std::nullopt);
    // The removal suspends and this method does not, so it runs as a task of its own. It is
    // skipped for a kept file, whose identity is still needed.
    if (forgetProcessingIdentity && !kept)
        startNamedTask(std::nullopt, std::nullopt,
                       [self = QPointer<AppModel>(this)](std::stop_token) -> QCoro::Task<void> {
                           if (self)
                               co_await self->removeConfirmedAudioProcessingIdentity();
                       });
    if (clearLanguage)
        publish(m_audio.selectedUploadLanguage, std::nullopt);
    if (!resetUploadMaterials)
        return;

    // A kept file drops nothing. Without one, the content goes if the caller did not ask to keep
    // it, or if an upload was in flight. With keepResolvedAudio true, no kept file and an idle
    // upload, the result is false and the shown content stays.
    const bool dropsContent = !kept && (!keepResolvedAudio || inFlight);
    // The kept file returns to processing under its own id, replacing whatever upload state was
    // shown. Otherwise the cloud audio is cleared, but the revision stays.
    if (kept) {
        const QUuid fileID = kept->fileID;
        publishAudioUploadState(AudioUploadState::processing(fileID));
    } else if (dropsContent) {
        publishMaterials([](ProjectMaterialsState::Draft &draft) { draft.clearCloudAudioKeepingRevision(); });
    }
    publishAudioUploadFailure(std::nullopt);
    if (dropsContent) {
        publish(m_content.materialSummaryState, AudioMaterialSummaryState{});
        publish(m_reads.quotesState, AudioQuotesState{});
        setAudioTranscriptState(AudioTranscriptState{});
        publish(m_content.storiesState, AudioStoriesState{});
        publish(m_content.storyDetailState, AudioStoryDetailState{});
        m_content.storiesProjectID.reset();
    }
}

} // namespace tavlin
