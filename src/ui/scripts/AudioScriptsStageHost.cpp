/*
 * Turns readings of the scripts source into inputs for a stage presenter, and builds a new
 * presenter when the presentation identity changes. A change of the source asks for an evaluation
 * through the once-per-turn m_turn, while a change of locale evaluates at once. evaluate() takes
 * one reading, derives inputs and identity from it, then feeds the current stage or replaces it.
 * The stage answers through closures that run only while the source lives. Once retire() has been
 * called, evaluate() returns before it reads anything.
 */
#include "ui/scripts/AudioScriptsStageHost.h"

#include "media/TimelinePreviewMixdown.h"
#include "ui/presentation/TavlinPresentationStrings.h"

namespace tavlin {

bool scriptsRetryRuleHolds(const AudioScriptsStageHostReading &reading)
{
    using Kind = AudioStoryRevisionGuardState::Kind;
    // Of the guard's kinds only writing and recovering block a retry. With canRetryGeneration set,
    // a guard in conflict and a plan that is neither saving nor unresolved, the rule still holds.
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
    // Unless both conditions hold, the timeline and the frame rate keep the defaults of the
    // inputs, so a trusted timeline that is not loaded passes neither.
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
    // The composer's own answer and the full rule travel separately: with canRetryGeneration true
    // and planIsSaving true the stage gets true here and false for retryGenerationEnabled.
    inputs.canRetryGeneration = reading.canRetryGeneration;
    inputs.retryGenerationEnabled = scriptsRetryRuleHolds(reading);
    return inputs;
}

AudioScriptsStageHost::AudioScriptsStageHost(ScriptsSource &source, ScriptsActions &actions,
                                             AudioScriptsStageOwners owners, QObject *parent)
    : QObject(parent), m_source(&source), m_actions(&actions), m_owners(owners),
      m_turn(this, [this] { evaluate(); })
{
    // A store given by the caller wins; the source's fills a null one. This must come before
    // evaluate(), which hands m_owners to the first stage.
    if (!m_owners.thoughtLifecycleStore)
        m_owners.thoughtLifecycleStore = source.thoughtLifecycleStore();
    connect(&source, &ScriptsSource::changed, this, &AudioScriptsStageHost::requestEvaluation);
    connect(&source, &ScriptsSource::localeChanged, this, &AudioScriptsStageHost::evaluate);
    // No stage exists yet, so this evaluation builds one even when the identity equals the
    // default.
    evaluate();
}

void AudioScriptsStageHost::requestEvaluation()
{
    if (!m_retired)
        m_turn.request();
}

void AudioScriptsStageHost::retire()
{
    // The flag turns away later requests and also stops a direct evaluate(), so the last stage
    // stays as it is.
    m_retired = true;
    m_turn.markRun();
}

AudioScriptsStageHostViewState AudioScriptsStageHost::viewState() const
{
    return {m_identity, m_stage ? m_stage->viewState() : AudioScriptsStageViewPresenter::ViewState{}};
}

void AudioScriptsStageHost::restoreViewState(const AudioScriptsStageHostViewState &state)
{
    // State of another identity is dropped, or the rename draft or beat edit of one story would
    // land on another.
    if (m_stage && state.identity == m_identity)
        m_stage->restoreViewState(state.stage);
}

AudioScriptsStageHostReading AudioScriptsStageHost::read() const
{
    return m_source ? m_source->reading() : AudioScriptsStageHostReading{};
}

AudioScriptsStageActions AudioScriptsStageHost::makeActions() const
{
    // Each closure acts while the source lives; the actions go with it.
    const QPointer<ScriptsSource> source = m_source;
    ScriptsActions *const ops = m_actions;
    // The closures copy the guarded source pointer and the operation but not this host, so calling
    // one does not need the host.
    const auto call = [source, ops](void (ScriptsActions::*operation)()) {
        return [source, ops, operation] {
            if (source)
                (ops->*operation)();
        };
    };
    AudioScriptsStageActions actions;
    actions.createScript = call(&ScriptsActions::showComposeStage);
    // The rule is tested on a fresh reading, because the enabled flag the stage holds dates from
    // the last evaluation and the plan may have begun to save since.
    actions.retryGeneration = [source, ops] {
        if (source && scriptsRetryRuleHolds(source->reading()))
            ops->retryComposerGeneration();
    };
    actions.cancelGeneration = call(&ScriptsActions::cancelComposerGeneration);
    actions.selectStory = [source, ops](QUuid storyID) {
        if (source)
            ops->selectStory(storyID);
    };
    // These are fetched once per stage, not per call; without a source they keep their defaults.
    if (source) {
        actions.mutateStory = ops->storyWrite();
        actions.findAlternative = ops->alternativeSearch();
        actions.storyPlanActions = ops->storyPlanActions();
    }
    actions.acknowledgeRevisionConflict = call(&ScriptsActions::acknowledgeRevisionConflict);
    actions.refreshRevision = call(&ScriptsActions::refreshRevision);
    actions.retryAnalysis = call(&ScriptsActions::retryAnalysis);
    actions.retryCompletionRefresh = call(&ScriptsActions::retryCompletionRefresh);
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
    if (m_retired)
        return;
    const AudioScriptsStageHostReading reading = read();
    AudioScriptsStageInputs inputs = scriptsStageInputs(reading);
    // The identity has to be taken before the inputs are moved into a stage below.
    const AudioVersionsStagePresentationIdentity identity =
        AudioVersionsStagePresentationIdentity::of(inputs.detailState);
    const bool hintChanged = reading.stageHint != m_hint;
    m_hint = reading.stageHint;
    if (!m_stage || !(identity == m_identity)) {
        // Another identity: a new stage with fresh state and stores. The view may still show the
        // previous one until it takes the new one; that one goes with the next change.
        delete std::exchange(m_retiredStage, m_stage);
        // Set before stageChanged() goes out, because shownStoryID() is notified by that signal
        // and must already name the new story.
        m_identity = identity;
        m_stage = new AudioScriptsStageViewPresenter(std::move(inputs), makeActions(), m_owners, this);
        Q_EMIT stageChanged();
    } else {
        m_stage->setInputs(std::move(inputs));
    }
    // Published after the stage is in place, so a listener to the hint's signals already finds the
    // new stage.
    if (hintChanged)
        publishChanges();
}

void AudioScriptsStageHost::publishChanges()
{
    if (m_published.showsHint.update(showsHint()))
        Q_EMIT showsHintChanged();
    if (m_published.hintText.update(hintText()))
        Q_EMIT hintTextChanged();
    Q_EMIT changed();
}

} // namespace tavlin
