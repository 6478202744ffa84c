#pragma once

// The files stage's current step: which phase the project is in, the one action offered for it,
// the completion marks, the eight capabilities that gate every materials button, and the facts of
// the local mixdown a timeline preview asks for.

#include "api/TimelinePreviewResponse.h"
#include "content/AppModelContentStates.h"
#include "content/AudioTranscript.h"
#include "content/CrossDeviceContinuityState.h"
#include "content/ProjectMaterialsFacets.h"
#include "core/SizeLimit.h"
#include "engine/LocalAudioMixdownArtifact.h"
#include "media/AudioUploadFailure.h"
#include "media/LocalAudioMixdownBlock.h"
#include "media/LocalMediaReference.h"
#include "media/LocalMediaSearchState.h"
#include "media/ProjectXMLUpload.h"

#include <QList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

// The step the files stage shows. Cases with data carry it in the fields named after them; the
// other fields keep their defaults, so equality is "same case, equal data".
struct MaterialsWorkflowPhase
{
    enum class Kind {
        cloudSyncFailed,
        needsMedia,
        locatingMedia,
        mixing,
        uploadFailed,
        cloudAudioNotDownloaded,
        downloadingCloudAudio,
        cloudAudioDownloadFailed,
        localPlaybackRecoveryFailed,
        syncingCloud,
        preparingTimeline,
        timelineUploadNeeded,
        timelinePreparationFailed,
        readyToMix,
        mixdownBlocked,
        mixdownFailed,
        readyToAnalyze,
        uploading,
        processing,
        processingFailed,
        localPlaybackUnavailable,
        recoveringLocalPlayback,
        complete,
    };
    Kind kind = Kind::preparingTimeline;
    AudioCloudHydrationFailure cloudFailure{};                        // cloudSyncFailed
    std::int64_t found = 0;                                           // needsMedia
    std::int64_t total = 0;                                           // needsMedia, locatingMedia
    std::int64_t missing = 0;                                         // needsMedia
    std::optional<LocalMediaSearchFailure> mediaSearchFailure;        // needsMedia: why a search failed
    std::int64_t current = 0;                                         // locatingMedia
    std::optional<double> progress;                                   // mixing
    std::optional<AudioUploadFailureReason> uploadFailure;            // uploadFailed
    std::optional<SizeLimitExceeded> uploadSizeLimit;                 // uploadFailed
    std::optional<LocalAudioPlaybackRecoveryFailure> recoveryFailure; // cloudAudioNotDownloaded,
                                                                      // localPlaybackRecoveryFailed
    ProjectAudioDownloadProgress downloadProgress;                    // downloadingCloudAudio
    ProjectAudioDownloadFailure downloadFailure{};                    // cloudAudioDownloadFailed
    LocalAudioMixdownBlock mixdownBlock{};                            // mixdownBlocked
    bool mixdownDiskFull = false;                                     // mixdownFailed
    bool mixdownFileTooLarge = false;                                 // mixdownFailed
    std::optional<LocalAudioMixdownSourceFault> mixdownSourceFault;   // mixdownFailed
    QString mixdownSourceName; // mixdownFailed: the file at fault, when the engine named it

    static MaterialsWorkflowPhase of(Kind kind)
    {
        MaterialsWorkflowPhase phase;
        phase.kind = kind;
        return phase;
    }
    static MaterialsWorkflowPhase cloudSyncFailedWith(AudioCloudHydrationFailure failure)
    {
        MaterialsWorkflowPhase phase = of(Kind::cloudSyncFailed);
        phase.cloudFailure = failure;
        return phase;
    }
    static MaterialsWorkflowPhase needsMedia(std::int64_t found, std::int64_t total, std::int64_t missing)
    {
        MaterialsWorkflowPhase phase = of(Kind::needsMedia);
        phase.found = found;
        phase.total = total;
        phase.missing = missing;
        return phase;
    }
    static MaterialsWorkflowPhase locatingMedia(std::int64_t current, std::int64_t total)
    {
        MaterialsWorkflowPhase phase = of(Kind::locatingMedia);
        phase.current = current;
        phase.total = total;
        return phase;
    }
    static MaterialsWorkflowPhase mixdownBlocked(LocalAudioMixdownBlock block)
    {
        MaterialsWorkflowPhase phase = of(Kind::mixdownBlocked);
        phase.mixdownBlock = block;
        return phase;
    }
    static MaterialsWorkflowPhase mixdownFailed(bool diskFull,
                                                std::optional<LocalAudioMixdownSourceFault> sourceFault = {},
                                                QString sourceName = {})
    {
        MaterialsWorkflowPhase phase = of(Kind::mixdownFailed);
        phase.mixdownDiskFull = diskFull;
        phase.mixdownSourceFault = sourceFault;
        phase.mixdownSourceName = std::move(sourceName);
        return phase;
    }
    static MaterialsWorkflowPhase mixdownFailedOverFileSizeLimit()
    {
        MaterialsWorkflowPhase phase = of(Kind::mixdownFailed);
        phase.mixdownFileTooLarge = true;
        return phase;
    }
    static MaterialsWorkflowPhase mixing(std::optional<double> progress)
    {
        MaterialsWorkflowPhase phase = of(Kind::mixing);
        phase.progress = progress;
        return phase;
    }
    static MaterialsWorkflowPhase uploadFailed(std::optional<AudioUploadFailureReason> reason,
                                               std::optional<SizeLimitExceeded> sizeLimit = std::nullopt)
    {
        MaterialsWorkflowPhase phase = of(Kind::uploadFailed);
        phase.uploadFailure = reason;
        phase.uploadSizeLimit = sizeLimit;
        return phase;
    }
    static MaterialsWorkflowPhase
    cloudAudioNotDownloaded(std::optional<LocalAudioPlaybackRecoveryFailure> failure)
    {
        MaterialsWorkflowPhase phase = of(Kind::cloudAudioNotDownloaded);
        phase.recoveryFailure = failure;
        return phase;
    }
    static MaterialsWorkflowPhase downloadingCloudAudio(ProjectAudioDownloadProgress progress)
    {
        MaterialsWorkflowPhase phase = of(Kind::downloadingCloudAudio);
        phase.downloadProgress = progress;
        return phase;
    }
    static MaterialsWorkflowPhase cloudAudioDownloadFailed(ProjectAudioDownloadFailure failure)
    {
        MaterialsWorkflowPhase phase = of(Kind::cloudAudioDownloadFailed);
        phase.downloadFailure = failure;
        return phase;
    }
    static MaterialsWorkflowPhase localPlaybackRecoveryFailed(LocalAudioPlaybackRecoveryFailure failure)
    {
        MaterialsWorkflowPhase phase = of(Kind::localPlaybackRecoveryFailed);
        phase.recoveryFailure = failure;
        return phase;
    }

    // A mixing progress that is present, finite, above 0 and at most 1.
    std::optional<double> usableMixingProgress() const;

    bool operator==(const MaterialsWorkflowPhase &) const = default;
};

// Everything a files-stage button can ask for.
enum class MaterialsWorkflowAction {
    refreshProjectMaterials,
    refreshCloudAudio,
    recoverExistingAudio,
    showSignIn,
    chooseMediaFolder,
    retryTimelinePreparation,
    uploadPreparedTimeline,
    mixAudio,
    retryMixdown,
    startSpeechAnalysis,
    resumeUpload,
    retryUpload,
    retryProcessing,
    downloadCloudAudio,
    downloadPortableXML,
    recoverLocalPlayback,
    reconnectTimeline,
    resolveAmbiguousLocalMatch,
    reconnectChangedTimeline,
    openTranscript,
};

// Which materials buttons may exist now. Nothing is offered while blocksAllActions holds.
struct MaterialsWorkflowActionCapabilities
{
    bool blocksAllActions = false;
    bool canRequestTimelineImport = false;
    bool canRequestMediaImport = false;
    bool canDownloadPortableXML = false;
    bool canUploadPreparedTimeline = false;
    bool canRecoverExistingAudio = false;
    bool canStartMixdown = false;
    bool canStartAudioUpload = false;

    // The one guard table of every materials button: false while blocksAllActions holds, else the
    // capability that guards the action (true for the actions without one).
    bool permits(MaterialsWorkflowAction action) const;

    bool operator==(const MaterialsWorkflowActionCapabilities &) const = default;
};

// One button as the panel model offers it.
struct MaterialsWorkflowActionControl
{
    MaterialsWorkflowAction operation = MaterialsWorkflowAction::refreshProjectMaterials;
    QString title;

    bool operator==(const MaterialsWorkflowActionControl &) const = default;
};

// What the workflow presentation reads of the project. The transcript takes part only by its case
// and, when loaded, its file.
struct MaterialsWorkflowInputs
{
    QList<LocalMediaReference> resolvedSources;
    QList<LocalMediaReference> unresolvedSources;
    LocalMediaSearchState mediaSearch;
    ProjectXMLUploadState xmlUpload;
    // The prepared XML waits for the user's upload (an idle upload is then not "preparing").
    bool canUploadPreparedTimeline = false;
    bool canStartMixdown = false;
    // Why an idle mixdown cannot start; none while it can, or while work that may change it runs.
    std::optional<LocalAudioMixdownBlock> mixdownBlock;
    LocalAudioMixdownState mixdown;
    AudioUploadState upload;
    AudioProcessingState processing;
    std::optional<AudioUploadFailure> uploadFailure;
    AudioTranscriptState::Kind transcript = AudioTranscriptState::Kind::idle;
    std::optional<QUuid> transcriptFileID; // loaded only
    AudioCloudHydrationState cloudHydration;
    ProjectAudioDownloadState download;
    LocalAudioPlaybackRecoveryState playbackRecovery;
    std::optional<QUuid> selectedProjectID;
    // Absent counts as true.
    std::optional<bool> exactTimeline;
    std::optional<CrossDeviceContinuityState> continuityState;
    // The main content skips the project XML upload step; the steps panel does not.
    bool skipXMLUploadCheck = false;

    void setTranscript(const AudioTranscriptState &state);

    bool operator==(const MaterialsWorkflowInputs &) const = default;
};

// The current step, its one action and the completion marks.
struct MaterialsWorkflowPresentation
{
    MaterialsWorkflowPhase phase;
    std::optional<MaterialsWorkflowAction> primaryAction;
    bool timelineComplete = false;   // the timeline's project XML is in the cloud
    bool mediaComplete = false;      // every source file was found on this computer
    bool localAudioComplete = false; // a local mix exists and plays

    // The first matching rule of the fixed order decides. Pure.
    static MaterialsWorkflowPresentation make(const MaterialsWorkflowInputs &inputs);

    bool operator==(const MaterialsWorkflowPresentation &) const = default;
};

// What the local mixdown of a timeline preview takes in.
struct MaterialsMixdownEstimate
{
    std::int64_t clipCount = 0;
    std::int64_t sourceCount = 0;
    double durationSeconds = 0;
    bool durationUnknown = false;
    double clipSpanSeconds = 0;
    bool clipSpanUnknown = false;
    bool clipSpanDiffersFromDuration = false;

    bool operator==(const MaterialsMixdownEstimate &) const = default;
};

// The audio clips (or, without any, the video clips) of the preview, their distinct asset sources
// and how far they reach against the stated duration.
MaterialsMixdownEstimate mixdownEstimate(const TimelinePreviewResponse &response);

} // namespace tavlin
