/*
 * Models the stages of a project's audio, XML material, timeline summary and scenario availability
 * as tagged values, each a Kind plus the payload fields that some of its cases use. The factories
 * set the kind and its payload together, while a default-constructed value is the idle or
 * unavailable case. The fields are public and nothing ties them to the kind, so code that changes
 * kind by hand leaves the old payload behind, and two values of the same case then compare
 * unequal. Readers must check kind before they use a payload.
 */
#pragma once

// The value types of the facets of ProjectMaterialsState. Cases with a payload carry it in
// the fields named after it; the other fields keep their defaults, so equality is "same case,
// equal payloads".

#include "api/ProjectTimelineSummarySnapshot.h"
#include "api/operations/CanonicalTextEquality.h"
#include "api/operations/FileLifecycleStatus.h"
#include "api/operations/ScenarioGenerationPins.h"
#include "api/operations/ScenarioGenerationServiceBlocker.h"
#include "engine/ArtifactRef.h"
#include "engine/ExactLocalAudioWaveformIdentity.h"
#include "engine/LocalAudioMixdownArtifact.h"
#include "media/ProjectAudioDownloadProgress.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace tavlin {

// Only processing names a file. The other cases hold a null QUuid, which says nothing about the
// project's audio.
struct AudioUploadState
{
    enum class Kind { processing, idle, uploading, paused, failed };
    Kind kind = Kind::idle;
    QUuid fileID; // processing only

    static AudioUploadState processing(QUuid fileID) { return {Kind::processing, fileID}; }
    // Equal to a default-constructed state, so a field that was never set and one set to idle()
    // cannot be told apart.
    static AudioUploadState idle() { return {}; }
    static AudioUploadState uploading() { return {Kind::uploading, {}}; }
    static AudioUploadState paused() { return {Kind::paused, {}}; }
    static AudioUploadState failed() { return {Kind::failed, {}}; }

    bool operator==(const AudioUploadState &) const = default;
};

// ProjectMaterialsAudioReadTerminal carries these values too, so a new one reaches the read
// disposition as well as the hydration state.
enum class AudioCloudHydrationFailure {
    authenticationRequired,
    connectionUnavailable,
    unresolvedMaterials,
    invalidServerState,
};

// ProjectMaterialsPresence.cpp sorts these cases into started and not started; a new Kind needs a
// place in its switch as well.
struct AudioCloudHydrationState
{
    enum class Kind { processing, ready, degraded, failed, idle, syncing, empty };

    Kind kind = Kind::idle;
    QUuid fileID; // processing, ready, degraded
    // A ready or idle state also holds invalidServerState here, so the field means something only
    // when kind is failed.
    AudioCloudHydrationFailure failure = AudioCloudHydrationFailure::invalidServerState; // failed

    static AudioCloudHydrationState processing(QUuid fileID) { return {Kind::processing, fileID}; }
    static AudioCloudHydrationState ready(QUuid fileID) { return {Kind::ready, fileID}; }
    static AudioCloudHydrationState degraded(QUuid fileID) { return {Kind::degraded, fileID}; }
    static AudioCloudHydrationState failed(AudioCloudHydrationFailure failure)
    {
        return {Kind::failed, {}, failure};
    }
    static AudioCloudHydrationState idle() { return {}; }
    static AudioCloudHydrationState syncing() { return {Kind::syncing, {}}; }
    static AudioCloudHydrationState empty() { return {Kind::empty, {}}; }

    bool operator==(const AudioCloudHydrationState &) const = default;
};

// The file of processing, ready and degraded; none for the other cases.
inline std::optional<QUuid> cloudHydrationFileID(const AudioCloudHydrationState &state)
{
    using Kind = AudioCloudHydrationState::Kind;
    // Tests the kind and not the ID: fileID is a plain QUuid, and for idle or failed it would come
    // back as a present but null ID.
    if (state.kind == Kind::processing || state.kind == Kind::ready || state.kind == Kind::degraded)
        return state.fileID;
    return std::nullopt;
}

enum class ProjectAudioDownloadFailure {
    authenticationRequired,
    connectionUnavailable,
    storageUnavailable,
    invalidServerState,
    superseded,
};

// The download of the canonical cloud audio to this computer.
struct ProjectAudioDownloadState
{
    enum class Kind { notDownloaded, downloading, ready, failed, unavailable };
    Kind kind = Kind::unavailable;
    QUuid fileID;                                                                  // all but unavailable
    ProjectAudioDownloadProgress progress = {};                                    // downloading
    // notDownloaded, downloading and ready pass this same value and unavailable() takes it by
    // default, so the filler never makes two states of one case unequal. A ready download
    // therefore reads superseded here, which is no failure.
    ProjectAudioDownloadFailure failure = ProjectAudioDownloadFailure::superseded; // failed

    static ProjectAudioDownloadState notDownloaded(QUuid fileID)
    {
        return {Kind::notDownloaded, fileID, {}, ProjectAudioDownloadFailure::superseded};
    }
    // Progress is part of the comparison, so two states for the same file at different progress
    // count as different.
    static ProjectAudioDownloadState downloading(QUuid fileID, ProjectAudioDownloadProgress progress)
    {
        return {Kind::downloading, fileID, progress, ProjectAudioDownloadFailure::superseded};
    }
    static ProjectAudioDownloadState ready(QUuid fileID)
    {
        return {Kind::ready, fileID, {}, ProjectAudioDownloadFailure::superseded};
    }
    static ProjectAudioDownloadState failed(QUuid fileID, ProjectAudioDownloadFailure failure)
    {
        return {Kind::failed, fileID, {}, failure};
    }
    static ProjectAudioDownloadState unavailable() { return {}; }

    bool operator==(const ProjectAudioDownloadState &) const = default;
};

enum class LocalAudioPlaybackRecoveryFailure {
    artifactNotFound,
    ambiguousArtifacts,
    artifactUnavailable,
    bindingUnavailable,
    timelineReconnectFailed,
};

// MaterialsAudioArtifactIdentity::of accepts a mixdown for playback only in the ready case. While
// the state is available, recovering or reconnectingTimeline, the identity carries no artifact and
// no file URL.
struct LocalAudioPlaybackRecoveryState
{
    enum class Kind { failed, unavailable, available, recovering, reconnectingTimeline, ready };
    Kind kind = Kind::unavailable;
    // The default unavailable state also holds artifactNotFound, so test for failed before reading
    // it.
    LocalAudioPlaybackRecoveryFailure failure = LocalAudioPlaybackRecoveryFailure::artifactNotFound; // failed

    static LocalAudioPlaybackRecoveryState failed(LocalAudioPlaybackRecoveryFailure failure)
    {
        return {Kind::failed, failure};
    }
    static LocalAudioPlaybackRecoveryState unavailable() { return {}; }
    static LocalAudioPlaybackRecoveryState available() { return {Kind::available}; }
    static LocalAudioPlaybackRecoveryState recovering() { return {Kind::recovering}; }
    static LocalAudioPlaybackRecoveryState reconnectingTimeline() { return {Kind::reconnectingTimeline}; }
    static LocalAudioPlaybackRecoveryState ready() { return {Kind::ready}; }

    bool operator==(const LocalAudioPlaybackRecoveryState &) const = default;
};

enum class MaterialsLocalAudioProvenance { unknown, reusedExistingArtifact, downloadedFromCloud };

// The service's processing job for the audio file.
struct AudioProcessingState
{
    enum class Kind { processing, degraded, idle, pending, uploaded, ready, unavailable };
    Kind kind = Kind::idle;
    std::optional<QString> stage; // processing (may be absent), degraded (present)
    QString reason;               // degraded only

    // Called without an argument, this is a running job with no stage reported. degraded() takes a
    // plain QString instead, so its stage is present even when the text is empty.
    static AudioProcessingState processing(std::optional<QString> stage = std::nullopt)
    {
        return {Kind::processing, std::move(stage), {}};
    }
    static AudioProcessingState degraded(QString stage, QString reason)
    {
        return {Kind::degraded, std::move(stage), std::move(reason)};
    }
    static AudioProcessingState idle() { return {}; }
    static AudioProcessingState pending() { return {Kind::pending, {}, {}}; }
    static AudioProcessingState uploaded() { return {Kind::uploaded, {}, {}}; }
    static AudioProcessingState ready() { return {Kind::ready, {}, {}}; }
    static AudioProcessingState unavailable() { return {Kind::unavailable, {}, {}}; }

    // Same case, payloads canonically equivalent.
    bool operator==(const AudioProcessingState &other) const
    {
        // QString's own == compares code units, so a defaulted operator would tell a stage with a
        // composed é (U+00E9) from the same text written as e plus U+0301.
        return kind == other.kind && canonicallyEqual(stage, other.stage) &&
               canonicallyEqual(reason, other.reason);
    }
};

// The project's XML material as the service reports it.
struct CurrentXMLMaterialHydrationState
{
    enum class Kind { resolved, idle, empty, unresolved, failed };
    Kind kind = Kind::idle;
    // resolved only
    QUuid projectID;
    QUuid fileID;
    QUuid contextID;
    // Optional even for resolved: a resolved material may come without a lifecycle status, so kind
    // alone does not promise one.
    std::optional<FileLifecycleStatus> lifecycleStatus;

    static CurrentXMLMaterialHydrationState resolved(QUuid projectID, QUuid fileID, QUuid contextID,
                                                     std::optional<FileLifecycleStatus> lifecycleStatus)
    {
        // The values are matched to the fields by position, and three of them are QUuids.
        // Reordering those fields or arguments would still compile and would mix up project, file
        // and context.
        return {Kind::resolved, projectID, fileID, contextID, lifecycleStatus};
    }
    static CurrentXMLMaterialHydrationState idle() { return {}; }
    static CurrentXMLMaterialHydrationState empty() { return {Kind::empty, {}, {}, {}, {}}; }
    static CurrentXMLMaterialHydrationState unresolved() { return {Kind::unresolved, {}, {}, {}, {}}; }
    static CurrentXMLMaterialHydrationState failed() { return {Kind::failed, {}, {}, {}, {}}; }

    bool operator==(const CurrentXMLMaterialHydrationState &) const = default;
};

// previouslyConnected and loaded both carry a snapshot and stay unequal even when the snapshots
// are the same. Tell them apart by kind, not by whether snapshot is present.
struct ProjectTimelineSummaryState
{
    enum class Kind { previouslyConnected, loaded, idle, unresolved, reconnectRequired };
    Kind kind = Kind::idle;
    std::optional<ProjectTimelineSummarySnapshot> snapshot; // previouslyConnected, loaded

    static ProjectTimelineSummaryState previouslyConnected(ProjectTimelineSummarySnapshot snapshot)
    {
        return {Kind::previouslyConnected, std::move(snapshot)};
    }
    static ProjectTimelineSummaryState loaded(ProjectTimelineSummarySnapshot snapshot)
    {
        return {Kind::loaded, std::move(snapshot)};
    }
    static ProjectTimelineSummaryState idle() { return {}; }
    static ProjectTimelineSummaryState unresolved() { return {Kind::unresolved, {}}; }
    static ProjectTimelineSummaryState reconnectRequired() { return {Kind::reconnectRequired, {}}; }

    bool operator==(const ProjectTimelineSummaryState &) const = default;
};

// Whether the story generator may run.
struct ScenarioGenerationAvailabilityState
{
    enum class Kind {
        serviceDisabled,
        idle,
        loading,
        available,
        missingApprovedSyncRun,
        missingApprovedAudioSelects,
        connectionUnavailable,
        invalidServerState,
    };
    Kind kind = Kind::idle;
    // An available or idle state holds this value as well, so it names a real blocker only
    // together with serviceDisabled.
    ScenarioGenerationServiceBlocker blocker =
        ScenarioGenerationServiceBlocker::approvedVersionCapability; // serviceDisabled only

    static ScenarioGenerationAvailabilityState serviceDisabled(ScenarioGenerationServiceBlocker blocker)
    {
        return {Kind::serviceDisabled, blocker};
    }
    // Leaves blocker at its default. of(Kind::serviceDisabled) would name
    // approvedVersionCapability whatever the actual blocker, so that case belongs to
    // serviceDisabled().
    static ScenarioGenerationAvailabilityState of(Kind kind) { return {kind}; }

    bool operator==(const ScenarioGenerationAvailabilityState &) const = default;
};

} // namespace tavlin
