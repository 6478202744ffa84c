// Bringing the local mixdown into line with the cloud audio a hydration resolved.
#include "model/AppModelFlowStates.h"

#include "media/AudioProcessingIdentityStore.h"
#include "media/ProjectAudioArtifactBindingStore.h"
#include "platform/LogCategories.h"

#include <QPointer>

namespace tavlin {

// Settles, once a hydration has resolved a cloud file, whether the ready local mix stays and takes
// a material revision, or local playback is reset towards that file. The coroutine captures the
// mutation owner and the effective materials, then weighs the waveform, the stored binding and the
// stored processing identity against them. Other flows can run while it is suspended, so
// isLocalAudioReconciliationCurrent compares the live owner, mixdown and mixdown ownership with
// the captured ones. A change elsewhere in the materials does not by itself end the run.
bool AppModel::isLocalAudioReconciliationCurrent(const LocalAudioMutationOwner &owner,
                                                 const ProjectMaterialsState &materials,
                                                 const std::stop_token &stop) const
{
    if (stop.stop_requested() || currentLocalAudioMutationOwner() != owner)
        return false;
    const ProjectMaterialsState now = effectiveMaterials();
    return now.mixdown == materials.mixdown && now.mixdownOwnership == materials.mixdownOwnership;
}

QCoro::Task<void> AppModel::reconcileLocalAudioAfterHydration(QUuid projectID, QUuid fileID,
                                                              qint64 materialRevision,
                                                              bool usesCurrentMaterialsRevision,
                                                              std::stop_token stop)
{
    if (m_projects.selectedProjectID != projectID)
        co_return;
    QPointer<AppModel> self(this);
    const LocalAudioMutationOwner owner = currentLocalAudioMutationOwner();
    const ProjectMaterialsState materials = effectiveMaterials();
    const bool ready =
        materials.mixdown.kind == LocalAudioMixdownState::Kind::ready && materials.mixdown.artifact;
    const std::optional<LocalAudioMixdownArtifact> readyArtifact =
        ready ? materials.mixdown.artifact : std::nullopt;
    // Testing self first matters: the model can be destroyed during a wait, and the member call
    // must not run then.
    auto isCurrent = [&] { return self && isLocalAudioReconciliationCurrent(owner, materials, stop); };

    // A valid mixdown of another file of this project at the same revision outranks the hydration.
    const std::optional<qint64> revision =
        usesCurrentMaterialsRevision ? std::nullopt : std::optional(materialRevision);
    // With an owner of file A at revision 5, hydrating file B at revision 5 stops here, while
    // revision 6 goes on. An empty revision makes the check use the current materials revision.
    if (isProtectedLocalAudioReplacement(projectID, fileID, revision, materials)) {
        qCInfo(lcApp, "local audio reconciliation ignored a stale cloud identity");
        co_return;
    }

    const std::optional<QUuid> readyArtifactID = mixdownArtifactID(readyArtifact);
    bool keepsMixdown = mixdownHasExactWaveform(projectID, fileID, materials);

    if (const std::shared_ptr<ProjectAudioArtifactBindingStore> bindings = m_audio.bindingStore) {
        auto reading = bindings->binding(projectID, fileID);
        const auto binding = co_await std::move(reading);
        if (!isCurrent())
            co_return;
        // This is a failed read, not a missing binding: a read that succeeds but finds nothing
        // removes nothing.
        if (!binding) {
            auto removing = bindings->removeBinding(projectID, fileID);
            co_await std::move(removing);
        } else if (*binding && readyArtifact && readyArtifactID &&
                   (*binding)->localArtifactID == *readyArtifactID) {
            // The waveform is tested again on the live materials, since its identity may have
            // arrived during the read. A matching binding can only add a reason to keep the mix,
            // never take one away.
            keepsMixdown = keepsMixdown || mixdownHasExactWaveform(projectID, fileID, effectiveMaterials());
        }
    }
    if (!isCurrent())
        co_return;

    if (const std::shared_ptr<AudioProcessingIdentityStore> identities = m_ingest.identityStore) {
        auto loading = identities->loadIdentity();
        const auto loaded = co_await std::move(loading);
        if (!self)
            co_return;
        // An identity that cannot be loaded is cleared, whereas a successful load that finds none
        // clears nothing.
        bool clears = !loaded;
        bool failed = !loaded;
        if (loaded && loaded->has_value()) {
            const AudioProcessingIdentity &identity = **loaded;
            if (identity.projectID == projectID && identity.fileID == fileID) {
                if (readyArtifact) {
                    // The same file is not enough when a mix is ready: the stored identity must
                    // also name that artifact and its waveform must match, or it is removed.
                    if (identity.localArtifactID == readyArtifactID &&
                        mixdownHasExactWaveform(projectID, fileID, effectiveMaterials()))
                        keepsMixdown = true;
                    else
                        clears = true;
                }
            } else if (identity.projectID == projectID) {
                // An identity for another file of this project is outdated; one belonging to a
                // different project is left alone.
                clears = true;
            }
        }
        if (clears) {
            auto removing = identities->removeIdentity();
            const auto removed = co_await std::move(removing);
            if (!self)
                co_return;
            if (!removed && !failed) {
                // A failed clear is tried once more; that one's failure is ignored.
                auto retrying = identities->removeIdentity();
                co_await std::move(retrying);
                if (!self)
                    co_return;
            }
        }
    }

    // Without a ready mix there is nothing to keep or reset, but the stored binding and identity
    // had to be checked first.
    if (!readyArtifact)
        co_return;

    if (keepsMixdown && materials.mixdownOwnership) {
        AudioMixdownOwnership ownership = *materials.mixdownOwnership;
        // Only the revision changes in the copied ownership. If the current revision is wanted but
        // the snapshot has none for this project, the earlier value stays.
        if (!usesCurrentMaterialsRevision) {
            ownership.materialRevision = materialRevision;
        } else if (materials.revision && materials.revision->projectID == projectID) {
            ownership.materialRevision = materials.revision->revision;
        }
        publishMaterials(
            [ownership](ProjectMaterialsState::Draft &draft) { draft.setMixdownOwnership(ownership); });
        co_return;
    }

    setAudioUploadCapability(std::nullopt);
    m_audio.uploadNeedsConfirmation = false;
    clearMixdownEstimate();
    auto targeting = boundLocalAudioRecoveryTarget(projectID, fileID);
    const LocalAudioPlaybackRecoveryTarget target = co_await std::move(targeting);
    // Finding the target suspends, so a mix that changed meanwhile must not be wiped by the reset
    // below.
    if (!isCurrent())
        co_return;
    const ProjectAudioDownloadState download = canonicalAudioDownloadBaseline(fileID);
    publishMaterials([target, download](ProjectMaterialsState::Draft &draft) {
        draft.resetLocalPlayback(target, download);
    });
}

} // namespace tavlin
