#pragma once

#include "content/AudioShortGeneration.h"
#include "content/AudioStoryAlternativeCandidate.h"
#include "content/AudioStoryMutation.h"
#include "content/AudioStoryMutationFailure.h"
#include "content/AudioStoryMutationSuccess.h"
#include "content/AudioTranscriptSpeakerEditRequest.h"
#include "media/PortableXMLArtifact.h"
#include "media/PortableXMLArtifactFailure.h"
#include "model/AppModelTranscriptEdit.h"
#include "model/AudioStoryPlanActions.h"
#include "model/ExportLocatorRederivationFailure.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>

namespace tavlin {

using PortableXMLArtifactRead = std::expected<std::optional<QByteArray>, PortableXMLArtifactFailure>;
using StoryMutationOutcome = std::expected<AudioStoryMutationSuccess, AudioStoryMutationFailure>;
using StoryAlternativeOutcome = std::expected<AudioStoryAlternativeCandidate, AudioStoryMutationFailure>;
using ExportLocatorRederivation = std::expected<QByteArray, ExportLocatorRederivationFailure>;

// The model operations that the stage bodies reach through the root view; tests supply fakes. A
// missing operation does nothing (an awaited one answers nothing or a cancellation).
struct ContentViewStageOperations
{
    // Files.
    std::function<QCoro::Task<PortableXMLArtifactRead>(PortableXMLArtifactRecord)> openPortableXMLArtifact;
    std::function<void(QUuid fileID)> chooseExistingAudioCandidate;

    // Transcript.
    std::function<QCoro::Task<TranscriptEditResult>(AudioTranscriptSpeakerEditRequest)>
        reassignTranscriptSpeaker;

    // Compose.
    std::function<void()> startAuthoritativeMaterialsRefresh;
    std::function<void()> recheckLegacyAudioApproval;
    std::function<void()> startAudioShortsGeneration;

    // Scripts.
    std::function<void()> cancelGeneration;
    std::function<void(QUuid)> selectAudioStory;
    std::function<QCoro::Task<StoryMutationOutcome>(AudioStoryMutation)> applyStoryMutation;
    std::function<QCoro::Task<StoryAlternativeOutcome>(QUuid fileID, QUuid storyID, QUuid beatID,
                                                       QString hint)>
        findStoryBeatAlternative;
    std::function<AudioStoryPlanActions()> storyPlanActions;
    std::function<void()> restoreStoryRevisionGuard;
    std::function<void()> refreshStoryRevision;
    std::function<void()> retryAudioStoryAnalysis;
    std::function<void()> retryStoryCompletionRefresh;

    // Export.
    std::function<void(bool force)> refreshAudioStoriesIfNeeded;
    std::function<void(bool publishIdle)> resetNarrativeExport;
    std::function<void(bool useSavedVersion, bool skipUnmappedFragments)> resumeNarrativeFCPXMLExport;
    std::function<QCoro::Task<ExportLocatorRederivation>(QByteArray)> rederiveExportLocators;
};

// What the root view hands the stage bodies: each callback runs one operation of the model, of the
// root view's owners or of its view state, holding the root view weakly. Main thread.
struct ContentViewStageCallbacks
{
    struct Files
    {
        // The overview's XML; nothing without a record.
        std::function<QCoro::Task<PortableXMLArtifactRead>(std::optional<PortableXMLArtifactRecord>)> loadXML;
        std::function<void(QUuid fileID)> chooseExistingAudioCandidate;
        std::function<void(bool)> playButtonHoverChanged;
        std::function<void(bool)> playButtonFocusChanged;
        std::function<void(bool)> playButtonPressChanged;
        std::function<void(bool)> timelineDropTargetingChanged;
    } files;

    struct Transcript
    {
        std::function<QCoro::Task<TranscriptEditResult>(AudioTranscriptSpeakerEditRequest)>
            reassignTranscriptSpeaker;
        std::function<void()> retryPlayback;
        std::function<void()> presentSpeakerIdentity;
    } transcript;

    struct Compose
    {
        std::function<void()> openTranscript;
        // Both select compose first, whatever the operation then does.
        std::function<void()> retryAvailability;
        std::function<void()> recheckLocalApproval;
        std::function<void()> showVersions;
        std::function<void()> generateShorts;
        // Opens the Short sheet when the model prepared the candidate, closes it otherwise.
        std::function<void(AudioShortCandidate)> generateShortCandidate;
        // The stage came on screen: the plan studio follows its owner and loads when it can.
        std::function<void()> appeared;
    } compose;

    struct Scripts
    {
        std::function<void()> createScript;
        std::function<void()> cancelGeneration;
        std::function<void(QUuid)> selectStory;
        std::function<QCoro::Task<StoryMutationOutcome>(AudioStoryMutation)> mutateStory;
        std::function<QCoro::Task<StoryAlternativeOutcome>(QUuid fileID, QUuid storyID, QUuid beatID,
                                                           QString hint)>
            findAlternative;
        std::function<AudioStoryPlanActions()> storyPlanActions;
        std::function<void()> acknowledgeRevisionConflict;
        std::function<void()> refreshRevision;
        std::function<void()> retryAnalysis;
        std::function<void()> retryCompletionRefresh;
    } scripts;

    struct Export
    {
        // The stage's first task.
        std::function<void()> refreshStories;
        // The open project changed under the stage.
        std::function<void(std::optional<QUuid>)> projectChanged;
        std::function<void()> cancelNarrativeExport;
        std::function<void()> exportWithoutUnmappedFragments;
        std::function<void()> exportSavedVersion;
        std::function<QCoro::Task<ExportLocatorRederivation>(QByteArray)> rederiveLocators;
        std::function<bool(QUrl)> syncDirectory;
    } exports;
};

} // namespace tavlin
