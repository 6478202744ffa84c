#pragma once

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioSpeakerNames.h"
#include "content/AudioStoryAnalysisState.h"
#include "content/AudioStoryCompletionRefreshState.h"
#include "content/ScenarioComposer.h"
#include "media/TimelinePreviewState.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tavlin {

// What one evaluation of the scripts stage's host reads of the model, the composer, the generator
// plan store and the presentation settings.
struct ScriptsReading
{
    AudioStoriesState storiesState;
    AudioStoryDetailState detailState;
    AudioStoryCompletionRefreshState completionRefreshState;
    AudioStoryAnalysisState analysisState;
    bool canAnalyzeAudioStories = false;
    AudioQuotesState quotesState;
    AudioTranscriptState transcriptState;
    // Who the speaker labels of the transcript and of the versions made from it stand for.
    AudioSpeakerNames speakerNames;
    AudioStoryRevisionGuardState revisionGuardState;
    std::optional<QUuid> audioFileID; // of the open project's workspace snapshot
    bool isRestoredTimelineTrusted = false;
    TimelinePreviewState timelineState;
    // The timeline's clips as the files stage counts them (its summary); none without one.
    std::optional<qint64> timelineClipCount;
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    ScenarioComposerState generationState;
    std::optional<ScenarioGenerationProgress> lastGenerationProgress;
    std::optional<ScenarioGenerationFailureDiagnostic> lastGenerationFailureDiagnostic;
    bool canRetryGeneration = false;
    bool planIsSaving = false;
    bool planHasUnresolvedWrite = false;
    // The workspace's hint for the scripts stage; none while the stage is reachable.
    std::optional<QString> stageHint;
};

// Whether a stopped generation may be retried now: the composer can retry, no story write is in
// flight or recovering and the generator plan neither saves nor holds an unresolved write.
inline bool scriptsRetryRuleHolds(const ScriptsReading &reading)
{
    using Kind = AudioStoryRevisionGuardState::Kind;
    return reading.canRetryGeneration && reading.revisionGuardState.kind != Kind::writing &&
           reading.revisionGuardState.kind != Kind::recovering && !reading.planIsSaving &&
           !reading.planHasUnresolvedWrite;
}

} // namespace tavlin
