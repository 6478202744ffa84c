#pragma once

#include "content/AudioWorkspaceSnapshot.h"
#include "content/ProjectMaterialsFacets.h"
#include "engine/LocalAudioMixdownArtifact.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace tavlin {

// The local audio file that the materials player may play, and whether it may play it at all.
// Window eligibility rides along but is no part of the identity: a window that merely stops
// being eligible keeps its identity.
struct MaterialsAudioArtifactIdentity
{
    std::optional<QUuid> projectID;
    std::optional<QUuid> audioFileID;
    // The canonical cloud audio of the same project, else the local read identity's file.
    std::optional<QUuid> canonicalAudioFileID;
    std::optional<QString> artifactID; // present exactly when playback is authoritative
    std::optional<QUrl> fileURL;       // present exactly when playback is authoritative
    bool isMaterialsPresented = false;
    bool isWindowEligible = false;
    bool hasAuthoritativeLocalPlayback = false;

    // Playable only from the project's own mixdown once playback recovery is ready, when the
    // local read identity belongs to the selected project and the snapshot's artifact file, and
    // the canonical cloud audio agrees (same file, none, or the same material revision).
    static MaterialsAudioArtifactIdentity of(const AudioWorkspaceSnapshot &snapshot,
                                             const std::optional<LocalAudioMixdownArtifact> &mixdown,
                                             const LocalAudioPlaybackRecoveryState &playbackRecovery,
                                             bool isMaterialsPresented, bool isWindowEligible);

    friend bool operator==(const MaterialsAudioArtifactIdentity &a, const MaterialsAudioArtifactIdentity &b)
    {
        return a.projectID == b.projectID && a.audioFileID == b.audioFileID &&
               a.canonicalAudioFileID == b.canonicalAudioFileID && a.artifactID == b.artifactID &&
               a.fileURL == b.fileURL && a.isMaterialsPresented == b.isMaterialsPresented &&
               a.hasAuthoritativeLocalPlayback == b.hasAuthoritativeLocalPlayback;
    }
};

size_t qHash(const MaterialsAudioArtifactIdentity &identity, size_t seed = 0);

} // namespace tavlin
