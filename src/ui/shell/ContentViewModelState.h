#pragma once

#include "api/GeneratedAPIAccount.h"
#include "content/AudioShortGeneration.h"
#include "content/AudioSpeakerIdentity.h"
#include "content/AudioSpeakerNames.h"
#include "content/AudioWorkspaceSnapshot.h"
#include "content/ProjectMaterialsFacets.h"
#include "content/ScenarioComposer.h"
#include "content/ScenarioGenerationRequest.h"
#include "content/TimelineDeliveryTarget.h"
#include "engine/ExactLocalAudioWaveformIdentity.h"
#include "engine/LocalAudioMixdownArtifact.h"
#include "media/AudioUploadFailure.h"
#include "model/DesktopEmailVerificationRequest.h"
#include "model/LocalTimelineState.h"
#include "model/ProjectCreationState.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

// The loaded transcript as the playback identities need it.
struct ContentViewLoadedTranscript
{
    QUuid fileID;
    std::optional<double> durationSeconds;

    bool operator==(const ContentViewLoadedTranscript &) const = default;
};

// The model's published values that the root view reads, copied after every published change.
struct ContentViewModelState
{
    std::uint64_t sessionGeneration = 0;
    std::optional<QUuid> selectedProjectID;
    QSet<QUuid> pendingProjectDeletionIDs;
    bool isTimelineLoading = false;
    TimelineImportPhase timelineImportPhase = TimelineImportPhase::idle;
    ProjectCreationState projectCreationState;
    // No creation runs and the session holds a project list.
    bool canStartProjectCreation = false;
    bool hasWebsiteHome = false;
    // The home dashboard has loaded or failed; true without a dashboard.
    bool isWebsiteHomeSettled = true;
    std::optional<AudioUploadFailure> audioUploadFailure;
    std::optional<GeneratedAPI::UserResponse> desktopAccountUser;
    DesktopEmailVerificationRequest emailVerificationRequest;

    // The workspace: the model's own snapshot and what the root view lays over it.
    AudioWorkspaceSnapshot workspaceSnapshot;
    ScenarioComposerState::Kind composerState = ScenarioComposerState::Kind::idle;
    // The composer's finished generation while the loaded story list holds it.
    std::optional<ScenarioGenerationResult> listedGeneratedStory;
    std::optional<TimelineDeliveryTarget> readyNarrativeExportTarget;
    bool hasNarrativeExportService = false;
    bool timelineSummaryForExport = false;
    std::optional<QUuid> exportSettingsWriteFailureProjectID;

    // The sheets the root view hosts.
    std::optional<AudioSpeakerIdentityContext> speakerIdentityContext;
    bool hasShortGenerationStore = false;
    std::optional<AudioShortGenerationOwner> shortGenerationOwner;
    AudioSpeakerNames speakerNames;

    // Local playback.
    LocalAudioPlaybackRecoveryState playbackRecovery;
    // The project's mixdown while it is ready.
    std::optional<LocalAudioMixdownArtifact> localMixdownArtifact;
    std::optional<ContentViewLoadedTranscript> loadedTranscript;
    std::optional<ExactLocalAudioWaveformIdentity> exactWaveformIdentity;

    // The raw input digest of the selected project's prepared timeline, for its current generation.
    std::optional<QString> preparedProjectXMLInputSHA256;

    bool operator==(const ContentViewModelState &) const = default;
};

} // namespace tavlin
