#pragma once

#include "content/AudioWorkspaceSnapshot.h"
#include "content/AudioWorkspaceStage.h"

#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

// What decides where an open project's workspace should stand. The workspace re-routes only when
// this digest of its snapshot changes; story lists, the delivery overlay, material revisions and
// the rest of the snapshot do not take part.
struct AudioWorkspacePresentationLifecycleIdentity
{
    std::optional<QUuid> projectID;
    std::uint64_t timelineGeneration = 0;
    ProjectMaterialsAudioReadDisposition audioReadDisposition;
    // The cloud audio only while the materials say it is the current, readable file; not the
    // snapshot's own audioFileID.
    std::optional<QUuid> audioFileID;
    std::optional<QUuid> canonicalXMLFileID;
    std::optional<QUuid> canonicalXMLContextID;
    std::optional<QUuid> transcriptFileID;
    AudioWorkspaceGeneratorCapability generatorCapability;
    bool isGeneratorAvailabilityPending = false;
    // The cloud says the project has no audio, no transcript is loaded and the generator waits
    // idle without a pending recheck.
    bool isAuthoritativeCloudAudioEmpty = false;
    AudioWorkspaceStage firstIncompleteStage = AudioWorkspaceStage::files;

    static AudioWorkspacePresentationLifecycleIdentity of(const AudioWorkspaceSnapshot &snapshot);

    bool operator==(const AudioWorkspacePresentationLifecycleIdentity &) const = default;
};

// The first of files ... scripts whose work is not done in snapshot; export when they all are,
// whether or not export itself is done.
AudioWorkspaceStage firstIncompleteStage(const AudioWorkspaceSnapshot &snapshot);

} // namespace tavlin
