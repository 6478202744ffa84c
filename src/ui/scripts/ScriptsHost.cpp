/*
 * Turns each reading of the source into inputs for the scripts stage and decides whether the
 * current stage takes them or a new one replaces it. Source changes are gathered by m_turn, a
 * locale change evaluates at once, and the constructor evaluates once so that a stage exists from
 * the start. The identity derived from the detail state is the key: it decides when a stage is
 * replaced and whether saved view state fits. Once retired, the host evaluates nothing more.
 */
#include "ui/scripts/ScriptsHost.h"

#include "media/TimelinePreviewMixdown.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/scripts/ScriptsThoughts.h"

namespace tavlin {

AudioScriptsStageInputs scriptsStageInputs(const ScriptsReading &reading)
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
    inputs.speakerNames = reading.speakerNames;
    inputs.revisionGuardState = reading.revisionGuardState;
    inputs.allowsRevisionGuardMessaging = true;
    inputs.expectedFileID = reading.audioFileID;
    // Unless both conditions hold, the three timeline inputs keep their defaults, so a clip count
    // is not passed on without its preview.
    if (reading.isRestoredTimelineTrusted &&
        reading.timelineState.kind == TimelinePreviewState::Kind::loaded) {
        inputs.generationTimeline = reading.timelineState.preview;
        inputs.generationTimelineClipCount = reading.timelineClipCount;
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

ScriptsHost::ScriptsHost(ScriptsSource &source, ScriptsActions &actions, AudioScriptsStageOwners owners,
                         QObject *parent)
    : QObject(parent), m_source(&source), m_actions(source, actions), m_owners(owners),
      m_turn(this, [this] { evaluate(); })
{
    // Made before the first evaluation, because each new stage is given m_owners. The host is the
    // parent, so these thoughts outlive a change of stage.
    if (!m_owners.thoughts)
        m_owners.thoughts = new ScriptsThoughts(source, m_actions, this);
    connect(&source, &ScriptsSource::changed, this, &ScriptsHost::requestEvaluation);
    connect(&source, &ScriptsSource::localeChanged, this, &ScriptsHost::evaluate);
    evaluate();
}

void ScriptsHost::requestEvaluation()
{
    if (!m_retired)
        m_turn.request();
}

void ScriptsHost::retire()
{
    m_retired = true;
    m_turn.markRun();
}

ScriptsViewState ScriptsHost::viewState() const
{
    return {m_identity, m_stage ? m_stage->viewState() : AudioScriptsStageViewPresenter::ViewState{}};
}

void ScriptsHost::restoreViewState(const ScriptsViewState &state)
{
    // View state saved under another identity is dropped, so what was left on one version does not
    // turn up on the next.
    if (m_stage && state.identity == m_identity)
        m_stage->restoreViewState(state.stage);
}

ScriptsReading ScriptsHost::read() const
{
    return m_source ? m_source->reading() : ScriptsReading{};
}

QString ScriptsHost::shownStoryID() const
{
    using Kind = AudioVersionsStagePresentationIdentity::Kind;
    return m_identity.kind == Kind::idle ? QString() : m_identity.storyID.toString(QUuid::WithoutBraces);
}

void ScriptsHost::evaluate()
{
    m_turn.markRun();
    // The locale signal calls this method directly, without the check in requestEvaluation, so
    // retirement has to be tested here too.
    if (m_retired)
        return;
    const ScriptsReading reading = read();
    AudioScriptsStageInputs inputs = scriptsStageInputs(reading);
    const AudioVersionsStagePresentationIdentity identity =
        AudioVersionsStagePresentationIdentity::of(inputs.detailState);
    // Compared before m_hint is overwritten; afterwards the difference could no longer be seen.
    const bool hintChanged = reading.stageHint != m_hint;
    m_hint = reading.stageHint;
    // With stages A, B and C in turn, the change to B keeps A in m_retiredStage, and the change to
    // C deletes A and keeps B. On the first evaluation both pointers are null and the delete does
    // nothing.
    if (!m_stage || !(identity == m_identity)) {
        // Another identity: a new stage with fresh state and stores. The view may still show the
        // previous one until it takes the new one; that one goes with the next change.
        delete std::exchange(m_retiredStage, m_stage);
        // Set before stageChanged goes out, because that signal also notifies shownStoryID, which
        // reads m_identity.
        m_identity = identity;
        m_stage = new AudioScriptsStageViewPresenter(m_source, m_actions, std::move(inputs), m_owners, this);
        Q_EMIT stageChanged();
    } else {
        m_stage->setInputs(std::move(inputs));
    }
    if (hintChanged)
        publishChanges();
}

void ScriptsHost::publishChanges()
{
    if (m_published.showsHint.update(showsHint()))
        Q_EMIT showsHintChanged();
    if (m_published.hintText.update(hintText()))
        Q_EMIT hintTextChanged();
    Q_EMIT changed();
}

} // namespace tavlin
