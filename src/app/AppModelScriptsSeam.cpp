/*
 * Feeds the scripts stage from the application model, its scenario composer, the presentation
 * settings and an optional plan store. Their signals are folded into three: one for the main
 * reading, one for the locale and one for generation thoughts. A listener answers the first by
 * calling reading(), which builds a fresh value from all the owners. Requests go back either
 * through the weak model pointer or through closures fetched from the model at construction, and
 * each path is tested before use.
 */
#include "app/AppModelScriptsSeam.h"

#include "content/AudioWorkspaceStageStatus.h"
#include "model/AppModel.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"

namespace tavlin {

// Model and settings come as references because they must exist now; they may still be destroyed
// later, which is why they are kept as weak pointers. The closures can be made here only while the
// model is alive.
AppModelScriptsSeam::AppModelScriptsSeam(AppModel &model, TavlinPresentationSettings &settings,
                                         AudioStoryPlanStudioStore *planStore, QObject *parent)
    : ScriptsSource(parent), m_model(&model), m_settings(&settings), m_planStore(planStore),
      m_storyWrite(model.makeStoryMutationWrite()), m_storyPlanActions(model.makeAudioStoryPlanActions()),
      m_refresh(model.makeAudioStoryRefreshActions())
{
    connect(&model, &AppModel::changed, this, &ScriptsSource::changed);
    connect(&model.scenarioComposer(), &ScenarioComposer::changed, this, &ScriptsSource::changed);
    // Generation progress shares the signal for state changes, so each progress step invites a
    // full new reading. Keep readModel cheap enough for that.
    connect(&model.scenarioComposer(), &ScenarioComposer::progressChanged, this, &ScriptsSource::changed);
    connect(&settings, &TavlinPresentationSettings::localeChanged, this, &ScriptsSource::localeChanged);
    // Thoughts have a signal of their own, so a listener can fetch thoughtLifecycle() alone
    // without building the whole reading.
    connect(&model.scenarioComposer().generationThoughtLifecycleStore(),
            &ScenarioGenerationThoughtLifecycleStore::changed, this, &ScriptsSource::thoughtsChanged);
    if (planStore)
        connect(planStore, &AudioStoryPlanStudioStore::changed, this, &ScriptsSource::changed);
}

// Static and dependent only on its arguments, so a reading can be made without a seam. It fills
// the fields in order, and the stage hint at the end uses the locale stored before it.
ScriptsReading AppModelScriptsSeam::readModel(const AppModel &model,
                                              const TavlinPresentationSettings &settings,
                                              const AudioStoryPlanStudioStore *planStore)
{
    const ScenarioComposer &composer = model.scenarioComposer();
    // One snapshot serves both the audio file ID and the stage status below, so the two cannot
    // disagree.
    const AudioWorkspaceSnapshot snapshot = model.makeAudioWorkspaceSnapshot();
    ScriptsReading reading;
    reading.storiesState = model.audioStoriesState();
    reading.detailState = model.audioStoryDetailState();
    reading.completionRefreshState = model.audioStoryCompletionRefreshState();
    reading.analysisState = model.audioStoryAnalysisState();
    reading.canAnalyzeAudioStories = model.canAnalyzeAudioStories();
    reading.quotesState = model.audioQuotesState();
    reading.transcriptState = model.audioTranscriptState();
    reading.speakerNames = model.audioSpeakerNames();
    reading.revisionGuardState = model.audioStoryRevisionGuardState();
    reading.audioFileID = snapshot.audioFileID;
    reading.isRestoredTimelineTrusted = model.hasExactLocalTimelineContinuity();
    reading.timelineState = model.timelineState();
    // Without a timeline summary the clip count keeps its default.
    if (const auto &summary = model.materials().timelineSummary.snapshot)
        reading.timelineClipCount = summary->clipCount;
    reading.locale = settings.locale();
    reading.generationState = composer.state();
    reading.lastGenerationProgress = composer.lastGenerationProgress();
    reading.lastGenerationFailureDiagnostic = composer.lastGenerationFailureDiagnostic();
    reading.canRetryGeneration = composer.canRetryGeneration();
    // Without a plan store both plan flags are false, as if nothing were being saved and no write
    // were open.
    reading.planIsSaving = planStore && planStore->isSaving();
    reading.planHasUnresolvedWrite = planStore && planStore->unresolvedWrite();
    const AudioWorkspaceStageStatus status = stageStatus(snapshot, AudioWorkspaceStage::scripts);
    // The hint is worded only when the stage cannot be reached; for a reachable stage it stays at
    // its default. The text follows the locale in this same reading, so a change of language needs
    // a new reading to show.
    if (!status.isReachable)
        reading.stageHint = TavlinPresentationStrings::forLocale(reading.locale)
                                .workspace.prerequisiteText(prerequisiteCode(status.prerequisite));
    return reading;
}

ScriptsReading AppModelScriptsSeam::reading() const
{
    // Losing either the model or the settings empties the whole reading. A lost plan store does
    // not: its pointer is passed on as null, which readModel accepts.
    if (!m_model || !m_settings)
        return {};
    return readModel(*m_model, *m_settings, m_planStore.data());
}

ScenarioGenerationThoughtLifecycleState AppModelScriptsSeam::thoughtLifecycle() const
{
    return m_model ? m_model->scenarioComposer().generationThoughtLifecycleStore().lifecycle()
                   : ScenarioGenerationThoughtLifecycleState{};
}

void AppModelScriptsSeam::receiveThoughts(QStringList notes, bool settle)
{
    // The notes go to the composer's own store. When that store reports a change, the connection
    // made in the constructor brings it back as thoughtsChanged, so nothing is emitted here.
    if (m_model)
        m_model->scenarioComposer().generationThoughtLifecycleStore().receive(notes, settle);
}

void AppModelScriptsSeam::advanceThoughts(qint64 milliseconds)
{
    if (m_model)
        m_model->scenarioComposer().generationThoughtLifecycleStore().advance(milliseconds);
}

void AppModelScriptsSeam::settleThoughts()
{
    if (m_model)
        m_model->scenarioComposer().generationThoughtLifecycleStore().settleAndStop();
}

void AppModelScriptsSeam::selectStory(QUuid storyID)
{
    if (m_model)
        m_model->selectAudioStory(storyID);
}

QCoro::Task<ScriptsActions::WriteResult> AppModelScriptsSeam::mutateStory(AudioStoryMutation mutation)
{
    // The write holds the model weakly and outlives this seam.
    const AudioStoryQuoteDiscoveryStore::Write write = m_storyWrite;
    // An empty write ends as cancelled without touching the mutation. writesStories() tests the
    // same closure, so a caller can find this out beforehand.
    if (!write)
        co_return std::unexpected(AudioStoryMutationFailure::cancelled);
    // Starting the write is a statement of its own, so the temporaries of the call are gone before
    // the coroutine suspends. Joined with co_await, they would live on in the frame until the
    // write ends.
    auto writing = write(std::move(mutation));
    co_return co_await std::move(writing);
}

QCoro::Task<ScriptsActions::SearchResult> AppModelScriptsSeam::findAlternative(QUuid fileID, QUuid storyID,
                                                                               QUuid beatID, QString hint)
{
    // The pointer is tested once, before the search begins. After that only the local task is
    // used, so neither this object nor the model pointer is read again once the coroutine has
    // suspended.
    const QPointer<AppModel> model = m_model;
    if (!model)
        co_return std::unexpected(AudioStoryMutationFailure::cancelled);
    auto finding = model->findStoryBeatAlternative(fileID, storyID, beatID, std::move(hint));
    co_return co_await std::move(finding);
}

void AppModelScriptsSeam::acknowledgeRevisionConflict()
{
    // The closure itself is tested, not the model pointer, because any of these actions may be
    // empty. The same holds for refreshRevision() and retryCompletionRefresh().
    if (m_refresh.acknowledgeRevisionConflict)
        m_refresh.acknowledgeRevisionConflict();
}

void AppModelScriptsSeam::refreshRevision()
{
    if (m_refresh.refreshRevision)
        m_refresh.refreshRevision();
}

void AppModelScriptsSeam::retryAnalysis()
{
    // Unlike the two retries handled by m_refresh, this one goes straight to the model and so
    // depends on the weak pointer.
    if (m_model)
        m_model->retryStoryAnalysis();
}

void AppModelScriptsSeam::retryCompletionRefresh()
{
    if (m_refresh.retryCompletionRefresh)
        m_refresh.retryCompletionRefresh();
}

void AppModelScriptsSeam::retryComposerGeneration()
{
    if (m_model)
        m_model->scenarioComposer().retryGeneration();
}

void AppModelScriptsSeam::cancelComposerGeneration()
{
    if (m_model)
        m_model->scenarioComposer().cancelGeneration();
}

} // namespace tavlin
