// The draft mutations the model's flows publish.
#include "model/ProjectMaterialsState.h"

namespace tavlin {

void ProjectMaterialsState::dropStaleWaveform()
{
    // An absent identity counts as a match, so the reset runs only when an identity exists and
    // disagrees with the mixdown, its owner or the playback state.
    if (!matchesExactWaveformIdentity(*this))
        exactWaveformIdentity.reset();
}

void ProjectMaterialsState::setProcessing(AudioProcessingState state)
{
    // processingProjectID is left alone here. A mutation that moves processing between idle and
    // any other kind must set or clear the owner too, or materialsInvariantViolation rejects the
    // draft.
    processing = std::move(state);
}

void ProjectMaterialsState::setUploadAndProcessingOwner(QUuid fileID, QUuid projectID,
                                                        AudioProcessingState state)
{
    // These three fields change as one unit: an upload in processing passes the check only while
    // an owner is set and processing is not idle, so an idle `state` would be rejected. The
    // project must also agree with any revision and resolved audio already in the draft.
    upload = AudioUploadState::processing(fileID);
    processingProjectID = projectID;
    processing = std::move(state);
}

void ProjectMaterialsState::setRevision(std::optional<ProjectMaterialsRevision> value)
{
    revision = std::move(value);
}

void ProjectMaterialsState::setXMLHydration(CurrentXMLMaterialHydrationState value,
                                            std::optional<QString> storageSHA256)
{
    // A hash passed along with a value that isn't resolved doesn't survive:
    // normalizeMaterialsDraft resets it before the draft is checked.
    xml = std::move(value);
    xmlStorageSHA256 = std::move(storageSHA256);
}

void ProjectMaterialsState::setPlaybackRecovery(LocalAudioPlaybackRecoveryState state)
{
    playbackRecovery = std::move(state);
    // Must follow the assignment, because the waveform match reads the new recovery kind; anything
    // but ready drops the identity.
    dropStaleWaveform();
}

void ProjectMaterialsState::setLocalProvenance(MaterialsLocalAudioProvenance provenance)
{
    localProvenance = provenance;
}

void ProjectMaterialsState::clearCloudAudio()
{
    // The revision goes as well here, so a later revision or resolved audio from another project
    // has no old one to conflict with.
    clearCloudAudioKeepingRevision();
    revision.reset();
}

// Resolved audio, upload and processing go together, so the processing owner never dangles.
void ProjectMaterialsState::clearCloudAudioKeepingRevision()
{
    resolvedAudio.reset();
    lifecycle.reset();
    processingProjectID.reset();
    // draftHasCloudAudio reads the hydration kind as well as resolvedAudio. If it stayed at ready
    // while processing turned idle, the draft would fail with cloudAudioProcessingOwnerMissing.
    cloudHydration = AudioCloudHydrationState::idle();
    upload = AudioUploadState::idle();
    processing = AudioProcessingState::idle();
    download = ProjectAudioDownloadState::unavailable();
}

void ProjectMaterialsState::clearLocalAudio()
{
    mixdownOwnership.reset();
    exactWaveformIdentity.reset();
    mixdown = LocalAudioMixdownState::idle();
    // recoveryArtifactURL needs no reset here, since normalizeMaterialsDraft clears it for an
    // unavailable recovery.
    playbackRecovery = LocalAudioPlaybackRecoveryState::unavailable();
    localProvenance = MaterialsLocalAudioProvenance::unknown;
}

void ProjectMaterialsState::clearLocalMixdown(bool resetPlayback, bool keepPlayback)
{
    mixdownOwnership.reset();
    exactWaveformIdentity.reset();
    mixdown = LocalAudioMixdownState::idle();
    // keepPlayback wins over resetPlayback: with both set, the mixdown still goes but the recovery
    // state and provenance stay.
    if (resetPlayback && !keepPlayback) {
        playbackRecovery = LocalAudioPlaybackRecoveryState::unavailable();
        localProvenance = MaterialsLocalAudioProvenance::unknown;
    }
}

void ProjectMaterialsState::setLifecycle(std::optional<FileLifecycleStatus> value)
{
    lifecycle = value;
}

void ProjectMaterialsState::setScenarioGenerationAvailability(
    ScenarioGenerationAvailabilityState availability, bool keepPins)
{
    // Pins are dropped unless the caller asks to keep them, so pins chosen under the previous
    // availability don't outlive it by default.
    if (!keepPins)
        scenarioGenerationPins.reset();
    scenarioGenerationAvailability = std::move(availability);
}

void ProjectMaterialsState::clearProcessingOwner()
{
    // cloudHydration is not touched. If it stands at processing, ready or degraded, the same
    // mutation has to move it on, because those kinds still count as cloud audio and require a
    // processing owner.
    processingProjectID.reset();
    resolvedAudio.reset();
    upload = AudioUploadState::idle();
    processing = AudioProcessingState::idle();
}

void ProjectMaterialsState::releaseOrphanedProcessing()
{
    using Upload = AudioUploadState::Kind;
    // Processing must keep its owner while cloud audio or an active upload relies on it. With
    // hydration idle, no resolved audio and a paused upload, nothing changes; with an idle upload
    // instead, both fields are released, since an owner without either would be reported as
    // processingOwnerSplit.
    if (draftHasCloudAudio(*this) || upload.kind == Upload::processing || upload.kind == Upload::uploading ||
        upload.kind == Upload::paused)
        return;
    processing = AudioProcessingState::idle();
    processingProjectID.reset();
}

void ProjectMaterialsState::setCloudHydrationWithoutAudio(AudioCloudHydrationState state)
{
    // Set before the release, which looks at the hydration kind: with the old ready state still in
    // place it would return early. Resolved audio isn't cleared here, and while present it keeps
    // the processing too.
    cloudHydration = std::move(state);
    releaseOrphanedProcessing();
}

void ProjectMaterialsState::invalidateLocalPlayback(LocalAudioPlaybackRecoveryState recoveryState,
                                                    QUrl artifactURL, ProjectAudioDownloadState download)
{
    mixdown = LocalAudioMixdownState::idle();
    mixdownOwnership.reset();
    playbackRecovery = std::move(recoveryState);
    recoveryArtifactURL = std::move(artifactURL);
    // The parameter hides the member of the same name, hence `this->`.
    this->download = std::move(download);
    localProvenance = MaterialsLocalAudioProvenance::unknown;
    exactWaveformIdentity.reset();
}

void ProjectMaterialsState::recordPlaybackRecoveryFailure(const LocalAudioPlaybackRecoveryTarget &target,
                                                          ProjectAudioDownloadState download)
{
    if (target.failure != LocalAudioPlaybackRecoveryFailure::bindingUnavailable) {
        mixdown = LocalAudioMixdownState::idle();
        mixdownOwnership.reset();
        exactWaveformIdentity.reset();
        localProvenance = MaterialsLocalAudioProvenance::unknown;
        // Applied only inside this branch; for bindingUnavailable the passed download state is
        // ignored and the present one stays.
        this->download = std::move(download);
    }
    playbackRecovery = LocalAudioPlaybackRecoveryState::failed(target.failure);
    recoveryArtifactURL = target.artifactURL;
}

void ProjectMaterialsState::resetLocalPlaybackKeepingProvenance(
    const LocalAudioPlaybackRecoveryTarget &target, ProjectAudioDownloadState download)
{
    mixdown = LocalAudioMixdownState::idle();
    mixdownOwnership.reset();
    exactWaveformIdentity.reset();
    playbackRecovery = LocalAudioPlaybackRecoveryState::failed(target.failure);
    // The URL survives normalisation, which rewrites it for a ready recovery and clears it for an
    // unavailable one, but leaves it alone after a failure.
    recoveryArtifactURL = target.artifactURL;
    this->download = std::move(download);
}

void ProjectMaterialsState::resetLocalPlayback(const LocalAudioPlaybackRecoveryTarget &target,
                                               ProjectAudioDownloadState download)
{
    // Shares the reset with the variant that keeps provenance, so a change there affects both;
    // only the provenance differs.
    resetLocalPlaybackKeepingProvenance(target, std::move(download));
    localProvenance = MaterialsLocalAudioProvenance::unknown;
}

} // namespace tavlin
