// Re-examines the ready local mixdown after a managed-audio deduplication or a hydration: a copy
// that is gone or no longer the bound file is verified, and local playback is reset when the
// verification cannot restore it.
#include "model/AppModelFlowStates.h"

#include "media/ProjectAudioArtifactBindingStore.h"
#include "platform/LogCategories.h"

#include <QFileInfo>
#include <QPointer>

namespace tavlin {

// The test that reconcileManagedAudioDeduplication repeats after its waits. It holds only while no
// stop was requested, the mutation owner equals the captured one and the committed mixdown is
// still ready with the same artifact. A replaced mixdown therefore ends the reconciliation even if
// the owner did not change.
bool AppModel::isDeduplicationMixdownCurrent(const LocalAudioMutationOwner &owner,
                                             const LocalAudioMixdownArtifact &artifact,
                                             const std::stop_token &stop) const
{
    if (stop.stop_requested() || currentLocalAudioMutationOwner() != owner)
        return false;
    return m_materials.committed.mixdown == LocalAudioMixdownState::ready(artifact);
}

// Works in three stages: collect matching identities from the committed materials, decide whether
// the bound file is missing or different, then verify it and reset playback only if verification
// reports that it was not restored. Any missing or changed fact ends the run early.
QCoro::Task<void> AppModel::reconcileManagedAudioDeduplication(qint64 copies, qint64 bindings,
                                                               bool fromHydration, std::stop_token stop)
{
    // A hydration goes on even with zero counts. Otherwise 0 copies and 0 bindings stop here,
    // while 0 copies and 1 binding continue.
    if (!fromHydration && copies <= 0 && bindings <= 0)
        co_return;

    // Every facet comes from the committed materials: an open transaction's draft is not yet
    // what the local audio is bound to.
    const ProjectMaterialsState &materials = m_materials.committed;
    if (materials.mixdown.kind != LocalAudioMixdownState::Kind::ready || !materials.mixdown.artifact)
        co_return;
    // Copied, because the waits below let the committed materials change while this artifact is
    // still needed for comparison.
    const LocalAudioMixdownArtifact artifact = *materials.mixdown.artifact;
    if (!m_projects.selectedProjectID)
        co_return;
    const QUuid projectID = *m_projects.selectedProjectID;
    if (!materials.mixdownOwnership || materials.mixdownOwnership->projectID != projectID ||
        !materials.mixdownOwnership->fileID)
        co_return;
    const QUuid fileID = *materials.mixdownOwnership->fileID;

    const std::optional<ResolvedCloudAudioIdentity> resolved = materials.resolvedAudio;
    // An identity resolved for another project or under an earlier session generation counts as
    // unresolved.
    if (!resolved || resolved->projectID != projectID ||
        resolved->sessionGeneration != m_session.generation) {
        qCInfo(lcApp, "managed audio deduplication deferred until cloud identity is resolved");
        co_return;
    }
    // The cloud names a different file than the local mixdown belongs to, so the local binding is
    // not examined. If the replacement is protected, the cloud file is first shown as not
    // downloaded and playback recovery as ready.
    if (resolved->fileID != fileID) {
        if (isProtectedLocalAudioReplacement(projectID, resolved->fileID, std::nullopt,
                                             m_materials.committed)) {
            const QUuid hydratedFileID = resolved->fileID;
            publishMaterials([hydratedFileID](ProjectMaterialsState::Draft &draft) {
                draft.download = ProjectAudioDownloadState::notDownloaded(hydratedFileID);
            });
            publishMaterials([](ProjectMaterialsState::Draft &draft) {
                draft.setPlaybackRecovery(LocalAudioPlaybackRecoveryState::ready());
            });
        }
        qCInfo(lcApp, "managed audio deduplication ignored stale local owner");
        co_return;
    }

    // Captured before the first wait, as the baseline for each later isCurrent call.
    const LocalAudioMutationOwner owner = currentLocalAudioMutationOwner();
    QPointer<AppModel> self(this);
    // The pointer is tested first, so no member is read once the model is gone.
    auto isCurrent = [&] { return self && isDeduplicationMixdownCurrent(owner, artifact, stop); };

    const QUrl output = standardizedFileURL(artifact.outputURL);
    const bool artifactExists = QFileInfo::exists(output.toLocalFile());

    bool mismatch = false;
    if (const std::shared_ptr<ProjectAudioArtifactBindingStore> store = m_audio.bindingStore) {
        auto reading = store->binding(projectID, fileID);
        const auto found = co_await std::move(reading);
        if (!self)
            co_return;
        // A failed read or an absent binding leaves mismatch false, so then only a missing file
        // leads to verification. With a managed URL the locations are compared, otherwise the
        // artifact IDs.
        if (found && *found) {
            const ProjectAudioArtifactBinding &binding = **found;
            if (const std::optional<QUrl> managed =
                    managedAudioArtifactURL(binding, m_audio.artifactDirectory))
                mismatch = standardizedFileURL(*managed) != output;
            else
                mismatch = mixdownArtifactID(artifact) != binding.localArtifactID;
        }
    }
    // A file that exists and matches its binding needs no work. One that exists but is bound
    // elsewhere, or one that is gone, goes on to verification.
    if (!isCurrent() || (artifactExists && !mismatch))
        co_return;

    auto verifying = verifyBoundLocalAudioIfOwnerCurrent(projectID, fileID, std::nullopt, stop);
    const std::optional<bool> notRestored = co_await std::move(verifying);
    // Only an explicit true continues. Both false and an empty result end here without touching
    // playback.
    if (!self || notRestored != true || !isCurrent())
        co_return;

    setAudioUploadCapability(std::nullopt);
    m_audio.uploadNeedsConfirmation = false;
    clearMixdownEstimate();

    auto targeting = boundLocalAudioRecoveryTarget(projectID, fileID);
    const LocalAudioPlaybackRecoveryTarget target = co_await std::move(targeting);
    // Looking up the target waited again, so the mixdown may have been replaced since the last
    // check.
    if (!isCurrent())
        co_return;
    const ProjectAudioDownloadState download = canonicalAudioDownloadBaseline(fileID);
    publishMaterials([target, download](ProjectMaterialsState::Draft &draft) {
        draft.resetLocalPlaybackKeepingProvenance(target, download);
    });
    if (fromHydration)
        qCInfo(lcApp, "hydrated local audio binding reconciliation invalidated playback");
    else
        qCInfo(lcApp, "managed audio deduplication invalidated hydrated local playback");
}

} // namespace tavlin
