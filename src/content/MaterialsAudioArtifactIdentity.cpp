/*
 * Decides which local mixdown the materials player may play by cross-checking the snapshot's local
 * read identity, selected project, artifact file and canonical cloud file. The IDs are filled in
 * whether or not the checks pass; the artifact and its URL are added only when they do.
 */
#include "content/MaterialsAudioArtifactIdentity.h"

#include "content/PlaybackIdentityHashing.h"
#include "engine/ArtifactRefText.h"

namespace tavlin {

MaterialsAudioArtifactIdentity MaterialsAudioArtifactIdentity::of(
    const AudioWorkspaceSnapshot &snapshot, const std::optional<LocalAudioMixdownArtifact> &mixdown,
    const LocalAudioPlaybackRecoveryState &playbackRecovery, bool isMaterialsPresented, bool isWindowEligible)
{
    const auto local = snapshot.materials.audioReadDisposition.localIdentity();
    const std::optional<QUuid> localProjectID = local ? std::optional(local->projectID) : std::nullopt;
    const std::optional<QUuid> localFileID = local ? std::optional(local->fileID) : std::nullopt;

    // An empty optional never equals a present one, so without a local identity this fails as soon
    // as the snapshot names an artifact file.
    const bool selectionMatches =
        localProjectID == snapshot.selectedProjectID && snapshot.audioArtifactFileID == localFileID;
    // A canonical file of another project is treated as absent, and so cannot disagree below.
    const std::optional<QUuid> canonicalFileID =
        snapshot.canonicalAudioProjectID == localProjectID ? snapshot.canonicalAudioFileID : std::nullopt;
    const bool canonicalAgrees = !canonicalFileID || canonicalFileID == localFileID;
    // A local artifact bound to another cloud file of the same material revision.
    const bool revisionBridges =
        snapshot.audioArtifactFileID && snapshot.audioArtifactFileID != canonicalFileID &&
        snapshot.audioArtifactMaterialRevision && snapshot.canonicalAudioMaterialRevision &&
        snapshot.audioArtifactMaterialRevision == snapshot.canonicalAudioMaterialRevision;
    // Example: the local and artifact file is A, the canonical file of the same project is B.
    // canonicalAgrees is false, but with both revisions at 7 revisionBridges is true and playback
    // is allowed. With revisions 7 and 8, or one missing, it is not.
    const bool authoritative = mixdown &&
                               playbackRecovery.kind == LocalAudioPlaybackRecoveryState::Kind::ready &&
                               selectionMatches && (canonicalAgrees || revisionBridges);

    MaterialsAudioArtifactIdentity identity;
    identity.projectID = localProjectID;
    identity.audioFileID = localFileID;
    identity.canonicalAudioFileID = canonicalFileID ? canonicalFileID : localFileID;
    if (authoritative) {
        identity.artifactID = artifactRefText(mixdown->artifact);
        identity.fileURL = mixdown->outputURL;
    }
    identity.isMaterialsPresented = isMaterialsPresented;
    identity.isWindowEligible = isWindowEligible;
    identity.hasAuthoritativeLocalPlayback = authoritative;
    return identity;
}

size_t qHash(const MaterialsAudioArtifactIdentity &identity, size_t seed)
{
    seed = hashOptional(seed, identity.projectID);
    seed = hashOptional(seed, identity.audioFileID);
    seed = hashOptional(seed, identity.canonicalAudioFileID);
    seed = hashOptional(seed, identity.artifactID);
    seed = hashOptional(seed, identity.fileURL);
    // Window eligibility stays out because operator== ignores it: equal identities must hash
    // alike.
    return qHashMulti(seed, identity.isMaterialsPresented, identity.hasAuthoritativeLocalPlayback);
}

} // namespace tavlin
