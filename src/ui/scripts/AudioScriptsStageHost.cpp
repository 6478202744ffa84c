#include "ui/scripts/AudioScriptsStageHost.h"

#include "content/AudioWorkspaceStageStatus.h"
#include "media/TimelinePreviewMixdown.h"
#include "model/AppModel.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"

namespace tavlin {

bool scriptsRetryRuleHolds(const AudioScriptsStageHostReading &reading)
{
    using Kind = AudioStoryRevisionGuardState::Kind;
    return reading.canRetryGeneration && reading.revisionGuardState.kind != Kind::writing &&
           reading.revisionGuardState.kind != Kind::recovering && !reading.planIsSaving &&
           !reading.planHasUnresolvedWrite;
}

AudioScriptsStageInputs scriptsStageInputs(const AudioScriptsStageHostReading &reading)
{
    const TavlinPresentationStrings &strings = TavlinPresentationStrings::forLocale(reading.locale);
    AudioScriptsStageInputs inputs;
    inputs.storiesState = reading.storiesState;
    inputs.detailState = reading.detailState;
    inputs.completionRefreshState = reading.completionRefreshState;
    inputs.analysisState = reading.analysisState;
    inputs.canShowAnalysis = reading.canAnalyzeAudioStories;
    inputs.quotesState = reading.quotesState;
    inputs.transcriptState = reading.transcriptState;
    inputs.revisionGuardState = reading.revisionGuardState;
    inputs.allowsRevisionGuardMessaging = true;
    inputs.expectedFileID = reading.audioFileID;
    if (reading.isRestoredTimelineTrusted &&
        reading.timelineState.kind == TimelinePreviewState::Kind::loaded) {
        inputs.generationTimeline = reading.timelineState.preview;
        inputs.targetFramerate = framesPerSecond(reading.timelineState.preview.response);
    }
    inputs.strings = strings.versions;
    inputs.generationState = reading.generationState;
    inputs.generationStrings = strings.studio;
    inputs.generationFailureProgress = reading.lastGenerationProgress;
    inputs.generationFailureDiagnostic = reading.lastGenerationFailureDiagnostic;
    inputs.canRetryGeneration = reading.canRetryGeneration;
    inputs.retryGenerationEnabled = scriptsRetryRuleHolds(reading);
    return inputs;
}

AudioScriptsStageHost::AudioScriptsStageHost(Read read, AudioScriptsStageHostOperations operations,
                                             AudioScriptsStageOwners owners, QObject *parent)
    : QObject(parent), m_read(std::move(read)), m_operations(std::move(operations)), m_owners(owners),
      m_turn(this, [this] { evaluate(); })
{
    evaluate();
}

AudioScriptsStageActions AudioScriptsStageHost::makeActions() const
{
    const AudioScriptsStageHostOperations &ops = m_operations;
    AudioScriptsStageActions actions;
    actions.createScript = ops.showComposeStage;
    actions.retryGeneration = [read = m_read, retry = ops.retryComposerGeneration] {
        if (read && retry && scriptsRetryRuleHolds(read()))
            retry();
    };
    actions.cancelGeneration = ops.cancelComposerGeneration;
    actions.selectStory = ops.selectStory;
    actions.mutateStory = ops.mutateStory;
    actions.findAlternative = ops.findAlternative;
    actions.storyPlanActions = ops.storyPlanActions;
    actions.acknowledgeRevisionConflict = ops.acknowledgeRevisionConflict;
    actions.refreshRevision = ops.refreshRevision;
    actions.retryAnalysis = ops.retryAnalysis;
    actions.retryCompletionRefresh = ops.retryCompletionRefresh;
    return actions;
}

QString AudioScriptsStageHost::shownStoryID() const
{
    using Kind = AudioVersionsStagePresentationIdentity::Kind;
    return m_identity.kind == Kind::idle ? QString() : m_identity.storyID.toString(QUuid::WithoutBraces);
}

void AudioScriptsStageHost::evaluate()
{
    m_turn.markRun();
    const AudioScriptsStageHostReading reading = m_read ? m_read() : AudioScriptsStageHostReading{};
    AudioScriptsStageInputs inputs = scriptsStageInputs(reading);
    const AudioVersionsStagePresentationIdentity identity =
        AudioVersionsStagePresentationIdentity::of(inputs.detailState);
    const bool hintChanged = reading.stageHint != m_hint;
    m_hint = reading.stageHint;
    if (!m_stage || !(identity == m_identity)) {
        // Another identity: a new stage with fresh state and stores. The view may still show the
        // previous one until it takes the new one; that one goes with the next change.
        delete std::exchange(m_retiredStage, m_stage);
        m_identity = identity;
        m_stage = new AudioScriptsStageViewPresenter(std::move(inputs), makeActions(), m_owners, this);
        Q_EMIT stageChanged();
    } else {
        m_stage->setInputs(std::move(inputs));
    }
    if (hintChanged)
        Q_EMIT changed();
}

AudioScriptsStageHostReading AudioScriptsStageHost::readModel(const AppModel &model,
                                                              const TavlinPresentationSettings &settings,
                                                              const AudioStoryPlanStudioStore *planStore)
{
    const ScenarioComposer &composer = model.scenarioComposer();
    const AudioWorkspaceSnapshot snapshot = model.makeAudioWorkspaceSnapshot();
    AudioScriptsStageHostReading reading;
    reading.storiesState = model.audioStoriesState();
    reading.detailState = model.audioStoryDetailState();
    reading.completionRefreshState = model.audioStoryCompletionRefreshState();
    reading.analysisState = model.audioStoryAnalysisState();
    reading.canAnalyzeAudioStories = model.canAnalyzeAudioStories();
    reading.quotesState = model.audioQuotesState();
    reading.transcriptState = model.audioTranscriptState();
    reading.revisionGuardState = model.audioStoryRevisionGuardState();
    reading.audioFileID = snapshot.audioFileID;
    reading.isRestoredTimelineTrusted = model.hasExactLocalTimelineContinuity();
    reading.timelineState = model.timelineState();
    reading.locale = settings.locale();
    reading.generationState = composer.state();
    reading.lastGenerationProgress = composer.lastGenerationProgress();
    reading.lastGenerationFailureDiagnostic = composer.lastGenerationFailureDiagnostic();
    reading.canRetryGeneration = composer.canRetryGeneration();
    reading.planIsSaving = planStore && planStore->isSaving();
    reading.planHasUnresolvedWrite = planStore && planStore->unresolvedWrite();
    const AudioWorkspaceStageStatus status = stageStatus(snapshot, AudioWorkspaceStage::scripts);
    if (!status.isReachable)
        reading.stageHint = TavlinPresentationStrings::forLocale(reading.locale)
                                .workspace.prerequisiteText(prerequisiteCode(status.prerequisite));
    return reading;
}

AudioScriptsStageHost *AudioScriptsStageHost::forModel(AppModel &model, TavlinPresentationSettings &settings,
                                                       AudioWorkspaceRouteController &route,
                                                       AudioStoryPlanStudioStore *planStore,
                                                       AudioTranscriptPlaybackOwner *playback,
                                                       TavlinUpdateSafetyEnvironment *updateSafety,
                                                       QObject *parent)
{
    const QPointer<AppModel> weakModel(&model);
    const QPointer<TavlinPresentationSettings> weakSettings(&settings);
    const QPointer<AudioStoryPlanStudioStore> weakPlan(planStore);
    const QPointer<AudioWorkspaceRouteController> weakRoute(&route);
    Read read = [weakModel, weakSettings, weakPlan] {
        if (!weakModel || !weakSettings)
            return AudioScriptsStageHostReading{};
        return readModel(*weakModel, *weakSettings, weakPlan.data());
    };

    AudioScriptsStageHostOperations ops;
    ops.selectStory = [weakModel](QUuid storyID) {
        if (weakModel)
            weakModel->selectAudioStory(storyID);
    };
    ops.mutateStory = model.makeStoryMutationWrite();
    ops.findAlternative = [weakModel](QUuid fileID, QUuid storyID, QUuid beatID,
                                      QString hint) -> QCoro::Task<AudioStoryAlternativeStore::SearchResult> {
        if (!weakModel)
            co_return std::unexpected(AudioStoryMutationFailure::cancelled);
        auto finding = weakModel->findStoryBeatAlternative(fileID, storyID, beatID, std::move(hint));
        co_return co_await std::move(finding);
    };
    ops.storyPlanActions = model.makeAudioStoryPlanActions();
    const AudioStoryRefreshActions refresh = model.makeAudioStoryRefreshActions();
    ops.acknowledgeRevisionConflict = refresh.acknowledgeRevisionConflict;
    ops.refreshRevision = refresh.refreshRevision;
    ops.retryCompletionRefresh = refresh.retryCompletionRefresh;
    ops.retryAnalysis = [weakModel] {
        if (weakModel)
            weakModel->retryStoryAnalysis();
    };
    ops.retryComposerGeneration = [weakModel] {
        if (weakModel)
            weakModel->scenarioComposer().retryGeneration();
    };
    ops.cancelComposerGeneration = [weakModel] {
        if (weakModel)
            weakModel->scenarioComposer().cancelGeneration();
    };
    ops.showComposeStage = [weakRoute] {
        if (weakRoute)
            weakRoute->selectExplicitly(AudioWorkspaceStage::compose);
    };

    auto *host = new AudioScriptsStageHost(
        std::move(read), std::move(ops),
        {.playback = playback,
         .thoughtLifecycleStore = &model.scenarioComposer().generationThoughtLifecycleStore(),
         .updateSafety = updateSafety},
        parent);
    connect(&model, &AppModel::changed, host, &AudioScriptsStageHost::requestEvaluation);
    connect(&model.scenarioComposer(), &ScenarioComposer::changed, host,
            &AudioScriptsStageHost::requestEvaluation);
    connect(&model.scenarioComposer(), &ScenarioComposer::progressChanged, host,
            &AudioScriptsStageHost::requestEvaluation);
    connect(&settings, &TavlinPresentationSettings::localeChanged, host, &AudioScriptsStageHost::evaluate);
    if (planStore)
        connect(planStore, &AudioStoryPlanStudioStore::changed, host,
                &AudioScriptsStageHost::requestEvaluation);
    return host;
}

} // namespace tavlin
