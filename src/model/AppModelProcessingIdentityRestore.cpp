// Picking up, after a relaunch, an audio upload whose confirmation was still pending.
#include "model/AppModelFlowStates.h"

#include "media/AudioProcessingIdentityStore.h"
#include "platform/LogCategories.h"

namespace tavlin {

// Turns a stored processing identity back into a running confirmation: it selects the project,
// brings back local audio, publishes a paused upload with a pending confirmation, and starts a
// task that looks for the processing job. That task goes through trackAudioProcessing and, if the
// job could not be taken up, publishes the pending state again. The operation ID and upload
// generation tie the task to its slot, which it frees at the end.
QCoro::Task<bool> AppModel::restoreStoredProcessingIdentity(QString token,
                                                            QList<GeneratedAPI::ProjectResponse> projects,
                                                            Generation sessionGeneration)
{
    const std::shared_ptr<AudioProcessingIdentityStore> store = m_ingest.identityStore;
    if (!store)
        co_return false;
    QPointer<AppModel> self(this);
    auto loaded = co_await store->loadIdentity();
    if (!self)
        co_return false;
    // A failed load removes the entry so that the next launch does not meet it again. A load that
    // succeeds without a value just means there is nothing to resume.
    if (!loaded) {
        auto removing = store->removeIdentity();
        co_await std::move(removing);
        qCInfo(lcApp, "stored audio processing identity was invalid and removed");
        co_return false;
    }
    if (!loaded->has_value())
        co_return false;
    const AudioProcessingIdentity identity = **loaded;
    const bool listed = std::ranges::any_of(projects, [&](const GeneratedAPI::ProjectResponse &project) {
        return project.id == identity.projectID;
    });
    // The stored identity is kept in both cases, so a later call can still use it.
    if (!listed || !m_upload.processingAPI)
        co_return false;

    // The project has to be selected before the task starts, because trackAudioProcessing refuses
    // a project that is not the selected one.
    setSelectedProjectID(identity.projectID);
    configureProjectStores(identity.projectID);
    resetAudioUpload(false, false, false, false);

    // Three outcomes: no value ends the restore, true means playback still has to be recovered
    // below, and false goes straight on to the confirmation.
    const std::optional<bool> notRestored =
        co_await restoreBoundLocalAudioIfCurrent(identity.projectID, identity.fileID, std::nullopt, true);
    if (!self || !notRestored)
        co_return false;
    if (*notRestored) {
        co_await recoverLocalAudioPlayback(identity.projectID, identity.fileID, {});
        if (!self)
            co_return false;
    }

    // Must be set before the task runs: trackAudioProcessing looks at the stored identity only
    // while this flag is set and no upload capability exists.
    m_audio.uploadNeedsConfirmation = true;
    publishAudioUploadState(AudioUploadState::paused());
    publishAudioUploadFailure(AudioUploadFailure{AudioUploadFailureReason::confirmationPending, true});
    publishMaterials([](ProjectMaterialsState::Draft &draft) {
        draft.cloudHydration = AudioCloudHydrationState::syncing();
    });
    const QUuid operationID = QUuid::createUuid();
    // Read after the reset and the awaits above, so the task carries the generation that is
    // current when it starts.
    const Generation generation = m_audio.uploadGeneration;
    // Stored before the task is started, so that finishAudioUploadOperation finds a match however
    // soon the task ends.
    m_audio.activeUploadOperationID = operationID;
    m_audio.activeUploadOperationGeneration = generation;
    m_audio.uploadTask =
        startNamedTask(std::nullopt, std::nullopt,
                       [self, operationID, generation, identity, token,
                        sessionGeneration](std::stop_token stop) -> QCoro::Task<void> {
                           if (self)
                               co_await self->runProcessingConfirmationWithToken(
                                   operationID, generation, identity, token, sessionGeneration, true, stop);
                       });
    // True says that the confirmation was started, not that it succeeded; its result shows only in
    // the published state.
    co_return true;
}

QCoro::Task<void> AppModel::runProcessingConfirmationWithToken(QUuid operationID, Generation uploadGeneration,
                                                               AudioProcessingIdentity identity,
                                                               QString token, Generation sessionGeneration,
                                                               bool failsHydration, std::stop_token stop)
{
    QPointer<AppModel> self(this);
    const bool tookUp = co_await trackAudioProcessing(identity.projectID, identity.fileID, token,
                                                      uploadGeneration, sessionGeneration, stop);
    if (!self)
        co_return;
    // False from the tracking may also mean that the upload, session or project changed. The
    // failure is published only while all three are still the ones this task began with.
    if (!tookUp && uploadGeneration == m_audio.uploadGeneration && isCurrentSession(sessionGeneration) &&
        m_projects.selectedProjectID == identity.projectID) {
        publishAudioUploadState(AudioUploadState::paused());
        publishAudioUploadFailure(AudioUploadFailure{AudioUploadFailureReason::confirmationPending, true});
        // The restore published the hydration as syncing, so it has to be ended here.
        // runProcessingConfirmation passes false and leaves the hydration alone.
        if (failsHydration)
            publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.cloudHydration =
                    AudioCloudHydrationState::failed(AudioCloudHydrationFailure::connectionUnavailable);
            });
    }
    finishAudioUploadOperation(operationID, uploadGeneration);
}

} // namespace tavlin
