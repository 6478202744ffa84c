// The processing identity and the artifact binding kept after an audio transfer, and the end of
// the active upload operation.
#include "model/AppModelFlowStates.h"

#include "media/AudioProcessingIdentityStore.h"
#include "media/ProjectAudioArtifactBindingStore.h"
#include "media/ProjectAudioArtifactFingerprintService.h"
#include "platform/LogCategories.h"

namespace tavlin {

// Saves which project and file a finished upload belongs to, ties the local mixdown to that file
// through a fingerprinted binding, and then puts the file ID on the published mixdown ownership.
// Model state can change at each co_await, so the coroutine checks again that the model is alive,
// and before most later steps that the owner is unchanged. A failed save is logged and the
// remaining steps still get their turn. The smaller methods let an upload operation give up its
// slot only while it still holds it, decide whether a resolved cloud identity outlives a reset,
// and delete the stored identity.
QCoro::Task<void> AppModel::retainPostUploadAudioIdentity(QUuid projectID, QUuid fileID,
                                                          std::optional<LocalAudioMixdownArtifact> artifact,
                                                          std::stop_token stop)
{
    if (m_projects.selectedProjectID != projectID || stop.stop_requested())
        co_return;
    QPointer<AppModel> self(this);
    const LocalAudioMutationOwner owner = currentLocalAudioMutationOwner();
    // The self test comes first, so the lambda can be called after the model is gone without
    // touching a member. It compares the whole mutation owner with the one taken at the start, not
    // just the selected project.
    const auto isCurrent = [&] {
        return self && !stop.stop_requested() && self->currentLocalAudioMutationOwner() == owner;
    };
    const std::shared_ptr<AudioProcessingIdentityStore> identityStore = m_ingest.identityStore;

    std::optional<AudioProcessingIdentity> stored;
    if (identityStore) {
        auto loaded = co_await identityStore->loadIdentity();
        if (!isCurrent())
            co_return;
        if (loaded)
            stored = std::move(*loaded);
    }

    // The artifact's own ID wins. The stored ID fills in only when both project and file match:
    // with file A stored and file B uploaded without an artifact, the ID stays empty and B's
    // identity is saved without one.
    std::optional<QUuid> localArtifactID = mixdownArtifactID(artifact);
    if (!localArtifactID && stored && stored->projectID == projectID && stored->fileID == fileID)
        localArtifactID = stored->localArtifactID;

    bool identityRetained = false;
    std::optional<ProjectAudioArtifactBinding> retainedBinding;

    if (identityStore) {
        AudioProcessingIdentity identity{projectID, fileID, localArtifactID};
        const auto saved = co_await identityStore->saveIdentity(std::move(identity));
        // Only the model's life is checked here, because the save has already ended and its
        // outcome has to be recorded even if the owner changed meanwhile. The later isCurrent
        // calls stop the stale case.
        if (!self)
            co_return;
        // Copied after the await, not before, so that entries other flows changed during the save
        // are not overwritten when the whole set is published.
        std::set<RecoveryPersistenceOwner> unavailable = m_session.unavailableRecoveryPersistence;
        if (saved) {
            unavailable.erase(RecoveryPersistenceOwner::audioIdentity());
            publish(m_session.unavailableRecoveryPersistence, std::move(unavailable));
            identityRetained = true;
        } else {
            // Other kinds of error leave the set as it was; they are only logged.
            if (saved.error().kind == AudioProcessingIdentityStoreError::Kind::persistenceUnavailable) {
                unavailable.insert(RecoveryPersistenceOwner::audioIdentity());
                publish(m_session.unavailableRecoveryPersistence, std::move(unavailable));
            }
            qCInfo(lcApp) << "post-upload audio processing identity could not be retained";
        }
    }

    const std::shared_ptr<ProjectAudioArtifactBindingStore> bindingStore = m_audio.bindingStore;
    // The ID alone is not enough: the binding needs the artifact's output file to fingerprint, so
    // an ID taken from the stored identity without an artifact skips this block.
    if (localArtifactID && artifact && bindingStore) {
        std::optional<QUuid> ownerProjectID;
        // The owner project of an existing binding is carried into the new one. A failed read or
        // no binding leaves it empty.
        if (auto existing = co_await bindingStore->binding(projectID, fileID); existing && *existing)
            ownerProjectID = (*existing)->artifactOwnerProjectID;
        if (!isCurrent())
            co_return;
        const std::optional<ProjectMaterialsRevision> revision = materialsRevision();
        // A revision that belongs to another project must not be recorded here; the binding then
        // carries none.
        const std::optional<qint64> materialRevision = revision && revision->projectID == projectID
                                                           ? std::optional<qint64>(revision->revision)
                                                           : std::nullopt;

        const std::shared_ptr<ProjectAudioArtifactFingerprintService> fingerprints =
            m_ingest.fingerprintService;
        const QUrl outputURL = artifact->outputURL;
        auto fingerprint = co_await fingerprints->fingerprint(outputURL);
        if (!self)
            co_return;
        if (!fingerprint) {
            qCInfo(lcApp) << "post-upload project audio binding could not be retained";
        } else {
            ProjectAudioArtifactBinding binding{projectID,
                                                fileID,
                                                *localArtifactID,
                                                ownerProjectID,
                                                fingerprint->sizeBytes,
                                                fingerprint->sha256,
                                                materialRevision};
            // Fingerprinting suspended the coroutine, so the owner is checked once more before
            // anything is written for it.
            if (!isCurrent())
                co_return;
            const auto saved = co_await bindingStore->saveBinding(binding);
            if (!self)
                co_return;
            if (saved)
                retainedBinding = std::move(binding);
            else
                qCInfo(lcApp) << "post-upload project audio binding could not be retained";
        }
    }

    // One successful save is enough: if the identity save failed but the binding was saved, the
    // ownership is still updated. Without an artifact ID there is nothing to match the mixdown
    // against.
    if (!isCurrent() || (!identityRetained && !retainedBinding) || !localArtifactID)
        co_return;
    const ProjectMaterialsState &current = m_materials.committed;
    const LocalAudioMixdownArtifact *ready = current.mixdown.readyArtifact();
    // The mixdown may have been replaced during the awaits. Comparing IDs keeps the new file ID
    // off a different artifact.
    if (!ready || mixdownArtifactID(*ready) != localArtifactID)
        co_return;
    // The pointer leads into the committed state, which the publish below can change, so the later
    // waveform call uses this copy.
    const LocalAudioMixdownArtifact readyArtifact = *ready;
    if (!current.mixdownOwnership || current.mixdownOwnership->projectID != projectID)
        co_return;
    const std::optional<ProjectMaterialsRevision> revision = materialsRevision();
    AudioMixdownOwnership ownership = *current.mixdownOwnership;
    ownership.fileID = fileID;
    if (revision && revision->projectID == projectID)
        ownership.materialRevision = revision->revision;
    publishMaterials(
        [ownership](ProjectMaterialsState::Draft &draft) { draft.setMixdownOwnership(ownership); });
    if (retainedBinding)
        publishExactWaveformIdentity(projectID, fileID, readyArtifact, *retainedBinding);
}

// Both the ID and the generation must match, so a task that ends late cannot clear the slot of the
// operation that followed it.
void AppModel::finishAudioUploadOperation(QUuid operationID, Generation generation)
{
    if (m_audio.activeUploadOperationID != operationID ||
        m_audio.activeUploadOperationGeneration != generation)
        return;
    // The slot is freed even when the upload generation has moved on. The task handle is dropped
    // only if the generation still matches, since otherwise it may belong to a newer upload.
    m_audio.activeUploadOperationID.reset();
    m_audio.activeUploadOperationGeneration.reset();
    // The finishing task is the one that calls this: its handle is dropped, not cancelled.
    if (m_audio.uploadGeneration == generation)
        m_audio.uploadTask = {};
}

std::optional<ResolvedCloudAudioIdentity>
AppModel::preservedProcessingCloudIdentity(bool preserve, const ProjectMaterialsState &materials)
{
    // Idle processing, or processing owned by another project, gives nothing to preserve even when
    // the caller asks for it.
    if (!preserve || !materials.resolvedAudio ||
        materials.processingProjectID != materials.resolvedAudio->projectID ||
        materials.processing.kind == AudioProcessingState::Kind::idle)
        return std::nullopt;
    return materials.resolvedAudio;
}

QCoro::Task<void> AppModel::removeConfirmedAudioProcessingIdentity()
{
    // The local shared pointer keeps the store alive across the await. No member is used
    // afterwards, which is why there is no check on the model here.
    const std::shared_ptr<AudioProcessingIdentityStore> store = m_ingest.identityStore;
    if (!store)
        co_return;
    if (!co_await store->removeIdentity())
        qCInfo(lcApp) << "confirmed audio processing identity could not be removed";
}

} // namespace tavlin
