#pragma once

#include "content/ProjectMaterialsAudioReadDisposition.h"
#include "content/ProjectMaterialsFacets.h"
#include "model/LocalAudioPlaybackRecoveryTarget.h"
#include "platform/LocalFilePath.h"

#include <QUrl>
#include <QUuid>

#include <optional>

namespace tavlin {

// The material revision the service reported for a project.
struct ProjectMaterialsRevision
{
    QUuid projectID;
    qint64 revision = 0;

    bool operator==(const ProjectMaterialsRevision &) const = default;
};

// The cloud audio file of a project at a material revision, stamped with the session
// generation it was resolved in; one from another session generation is not current.
struct ResolvedCloudAudioIdentity
{
    QUuid projectID;
    QUuid fileID;
    qint64 materialRevision = 0;
    quint64 sessionGeneration = 0;

    bool operator==(const ResolvedCloudAudioIdentity &) const = default;
};

// Which project, timeline generation, cloud file and material revision a mixdown belongs to.
struct AudioMixdownOwnership
{
    QUuid projectID;
    quint64 timelineGeneration = 0;
    std::optional<QUuid> fileID;
    std::optional<qint64> materialRevision;

    bool operator==(const AudioMixdownOwnership &) const = default;
};

// Everything the model knows about the selected project's audio and XML materials. The model
// holds one committed value; it changes only through ProjectMaterialsPublication, which edits
// a copy (a Draft) and checks it before storing it. No equality: a commit never compares.
struct ProjectMaterialsState
{
    // A draft is the same twenty facets, written by one publication or an open transaction.
    using Draft = ProjectMaterialsState;

    LocalAudioMixdownState mixdown;
    std::optional<AudioMixdownOwnership> mixdownOwnership;
    AudioUploadState upload;
    AudioCloudHydrationState cloudHydration;
    ProjectAudioDownloadState download;
    LocalAudioPlaybackRecoveryState playbackRecovery;
    std::optional<QUrl> recoveryArtifactURL;
    MaterialsLocalAudioProvenance localProvenance = MaterialsLocalAudioProvenance::unknown;
    std::optional<ExactLocalAudioWaveformIdentity> exactWaveformIdentity;
    // Derived on every publication, never set by a mutation.
    ProjectMaterialsAudioReadDisposition audioReadDisposition =
        ProjectMaterialsAudioReadDisposition::terminal(
            ProjectMaterialsAudioReadTerminal::of(ProjectMaterialsAudioReadTerminal::Kind::noProject),
            std::nullopt);
    AudioProcessingState processing;
    std::optional<QUuid> processingProjectID;
    std::optional<FileLifecycleStatus> lifecycle;
    std::optional<ProjectMaterialsRevision> revision;
    std::optional<ResolvedCloudAudioIdentity> resolvedAudio;
    CurrentXMLMaterialHydrationState xml;
    std::optional<QString> xmlStorageSHA256; // only while `xml` is resolved
    ProjectTimelineSummaryState timelineSummary;
    std::optional<ScenarioGenerationPins> scenarioGenerationPins;
    ScenarioGenerationAvailabilityState scenarioGenerationAvailability;

    // The value the model starts with: nothing known, no project.
    static const ProjectMaterialsState &empty();

    // These two keep the exact waveform identity consistent by themselves: it is dropped when it
    // no longer describes the ready mixdown of the same owner.
    void setMixdown(LocalAudioMixdownState state);
    void setMixdownOwnership(std::optional<AudioMixdownOwnership> ownership);

    // The common changes; each is one publication on its own or a step of a larger mutation.
    void setProcessing(AudioProcessingState state);
    void setUploadAndProcessingOwner(QUuid fileID, QUuid projectID, AudioProcessingState state);
    void setRevision(std::optional<ProjectMaterialsRevision> value);
    void setXMLHydration(CurrentXMLMaterialHydrationState value, std::optional<QString> storageSHA256);
    // Also drops the waveform identity: it needs playback recovered.
    void setPlaybackRecovery(LocalAudioPlaybackRecoveryState state);
    void setLocalProvenance(MaterialsLocalAudioProvenance provenance);
    void clearCloudAudio();
    void clearCloudAudioKeepingRevision();
    void clearLocalAudio();
    // Playback and provenance go too only when resetPlayback is set and keepPlayback is not.
    void clearLocalMixdown(bool resetPlayback, bool keepPlayback);
    void setLifecycle(std::optional<FileLifecycleStatus> value);
    void setScenarioGenerationAvailability(ScenarioGenerationAvailabilityState availability, bool keepPins);
    void clearProcessingOwner();
    // The processing of cloud audio that is gone, unless an upload still owns it.
    void releaseOrphanedProcessing();
    // A hydration state that names no cloud audio; the processing of the audio it replaces goes too.
    void setCloudHydrationWithoutAudio(AudioCloudHydrationState state);
    // Drops the exact waveform identity when it no longer describes the ready, owned mixdown.
    void dropStaleWaveform();
    // Local playback of the examined file is not usable: the local mixdown goes, the reason stays.
    void invalidateLocalPlayback(LocalAudioPlaybackRecoveryState recoveryState, QUrl artifactURL,
                                 ProjectAudioDownloadState download);
    // A failed recovery from the bound artifact; bindingUnavailable keeps the local mixdown.
    void recordPlaybackRecoveryFailure(const LocalAudioPlaybackRecoveryTarget &target,
                                       ProjectAudioDownloadState download);
    // The local mixdown no longer belongs to the resolved cloud audio: it goes, with its provenance.
    void resetLocalPlayback(const LocalAudioPlaybackRecoveryTarget &target, ProjectAudioDownloadState download);
    // The managed copy no longer matches: the mixdown goes, the provenance stays.
    void resetLocalPlaybackKeepingProvenance(const LocalAudioPlaybackRecoveryTarget &target,
                                             ProjectAudioDownloadState download);
};

// A materials transaction of one cloud hydration run, identified by the project and the hydration
// generation it started with. While it is open, publications edit its draft.
struct PendingProjectMaterialsTransaction
{
    QUuid projectID;
    quint64 hydrationGeneration = 0;
    ProjectMaterialsState::Draft draft;
};

// Brings the facets that depend on others in line; runs before the read disposition is derived.
void normalizeMaterialsDraft(ProjectMaterialsState::Draft &draft);

// Whether the exact waveform identity (if any) still describes the ready mixdown of the same owner:
// same project and file, playback recovered, and the same file once "." and ".." are resolved.
bool matchesExactWaveformIdentity(const ProjectMaterialsState::Draft &draft);

// Resolved audio is known, or the hydration names a file it is processing, has ready or degraded.
bool draftHasCloudAudio(const ProjectMaterialsState::Draft &draft);

} // namespace tavlin
