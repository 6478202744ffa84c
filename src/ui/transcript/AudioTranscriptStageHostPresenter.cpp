/*
 * Gathers what the transcript stage needs from the source, the settings and the root's callbacks,
 * and pushes it into the stage presenter. Changes of the source ask for an evaluation through
 * m_turn, while changes of locale or theme evaluate directly; both end in evaluate(), which
 * rebuilds the inputs and the next-step button and then publishes. After retire() no evaluation
 * does any work. The root's callbacks are optional where this code calls them, each with a
 * fallback.
 */
#include "ui/transcript/AudioTranscriptStageHostPresenter.h"

#include "engine/AudioTranscriptPlaybackOwner.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"

namespace tavlin {

namespace {

// Stands in for an edit once the source is gone: the caller still gets a task to await, and it
// finishes with `cancelled` instead of reaching the actions.
QCoro::Task<TranscriptEditResult> transcriptEditWithoutSource()
{
    co_return std::unexpected(AudioStoryMutationFailure::cancelled);
}

} // namespace

// m_settings and the stage read from m_root, not from the moved-out parameter, so m_root has to be
// declared before them in the class.
AudioTranscriptStageHostPresenter::AudioTranscriptStageHostPresenter(TranscriptSource &source,
                                                                     TranscriptActions &actions,
                                                                     AudioTranscriptStageRootSource root,
                                                                     QObject *parent)
    : QObject(parent), m_source(&source), m_actions(&actions), m_root(std::move(root)),
      m_settings(m_root.presentationSettings),
      m_stage(new AudioTranscriptStudioStagePresenter(m_root.updateSafety, this)),
      m_turn(this, [this] { evaluate(); })
{
    // Playback is set before the first evaluation, so the stage already has it when its inputs
    // arrive.
    m_stage->setPlayback(m_root.transcriptAudioPlayback);
    connect(&source, &TranscriptSource::changed, this, &AudioTranscriptStageHostPresenter::requestEvaluation);
    if (m_settings) {
        connect(m_settings, &TavlinPresentationSettings::localeChanged, this,
                &AudioTranscriptStageHostPresenter::evaluate);
        connect(m_settings, &TavlinPresentationSettings::themeChanged, this,
                &AudioTranscriptStageHostPresenter::evaluate);
    }
    // Runs directly instead of through m_turn, so the stage is filled when the constructor
    // returns. settleReveal() has to follow it: it sets aside the reveal that this first reading
    // may have asked for.
    evaluate();
    // Made as its stage comes on screen, the host's first reading is what the stage's view opens on,
    // from the top of the feed; following the playback starts with the next row it reaches.
    m_stage->feed()->settleReveal();
}

void AudioTranscriptStageHostPresenter::setViewportHeight(qreal height)
{
    // An unchanged height returns early, because publishChanges() emits changed() on every call.
    if (m_stage->viewportHeight() == height)
        return;
    m_stage->setViewportHeight(height);
    publishChanges();
}

TavlinPresentationLocale AudioTranscriptStageHostPresenter::locale() const
{
    return m_settings ? m_settings->locale() : TavlinPresentationLocale::en;
}

TavlinTheme AudioTranscriptStageHostPresenter::theme() const
{
    return m_settings ? m_settings->theme() : TavlinTheme::light;
}

AudioWorkspaceSnapshot AudioTranscriptStageHostPresenter::snapshot() const
{
    // An unset callback yields a default snapshot, so callers need no test of their own.
    return m_root.workspaceSnapshot ? m_root.workspaceSnapshot() : AudioWorkspaceSnapshot{};
}

AudioTranscriptStudioStageInputs AudioTranscriptStageHostPresenter::stageInputs() const
{
    const TavlinPresentationLocale currentLocale = locale();
    AudioTranscriptStudioStageInputs inputs;
    // Without a source these four fields keep their defaults; the rest of the inputs are still
    // filled.
    if (m_source) {
        inputs.state = m_source->transcriptState();
        inputs.approvalState = m_source->approvalState();
        inputs.approvalRefreshInProgress = m_source->approvalRefreshInProgress();
        inputs.revisionGuardState = m_source->revisionGuardState();
    }
    inputs.expectedFileID = snapshot().audioFileID;
    inputs.strings = TavlinPresentationStrings::forLocale(currentLocale).transcript;
    inputs.approvalCopy = LegacyAudioApprovalCopy(currentLocale == TavlinPresentationLocale::ru);
    // The closures below can outlive this host, so they capture the guarded source and the actions
    // pointer but not `this`. Only the source is watched, so the actions must live at least as
    // long as it does.
    const QPointer<TranscriptSource> alive = m_source;
    TranscriptActions *const actions = m_actions;
    inputs.approveLegacyAudio = [alive, actions] {
        if (alive)
            actions->startLegacyAudioApproval();
    };
    inputs.refreshLegacyAudioApproval = [alive, actions] {
        if (alive)
            actions->refreshLegacyAudioApprovalReview();
    };
    inputs.retryPlayback = m_root.retryTranscriptPlayback;
    inputs.editTranscriptText = [alive, actions](AudioTranscriptTextEditRequest request) {
        // The request is moved only when the source is alive; otherwise it is dropped and the edit
        // ends as cancelled.
        return alive ? actions->editTranscriptText(std::move(request)) : transcriptEditWithoutSource();
    };
    inputs.reassignTranscriptSpeaker = [alive, actions](AudioTranscriptSpeakerEditRequest request) {
        return alive ? actions->reassignTranscriptSpeaker(std::move(request)) : transcriptEditWithoutSource();
    };
    // Left unset when the source has no identity context, so the stage is given no review
    // callback.
    if (m_source && m_source->hasSpeakerIdentityContext())
        inputs.reviewSpeakerIdentities = m_root.presentSpeakerIdentity;
    return inputs;
}

std::optional<AudioTranscriptStageNextStepButton>
AudioTranscriptStageHostPresenter::makeNextStepButton() const
{
    const TavlinWorkspaceCatalog &strings = TavlinPresentationStrings::forLocale(locale()).workspace;
    const AudioTranscriptStageFollowingStep following = m_root.stageNavigation
                                                            ? m_root.stageNavigation(snapshot(), strings)
                                                            : AudioTranscriptStageFollowingStep{};
    // Two separate answers go into the button: the step that follows in the navigation and the
    // stage the workspace recommends. Without a callback, the first is a default step and the
    // second is empty.
    const std::optional<AudioWorkspaceStage> recommended =
        m_root.nextStepTarget ? m_root.nextStepTarget(snapshot()) : std::nullopt;
    return AudioTranscriptStageNextStepButton::make(following, recommended, strings,
                                                    m_root.selectWorkspaceStage);
}

void AudioTranscriptStageHostPresenter::requestEvaluation()
{
    // Once retired, a late change of the source does not schedule anything.
    if (!m_retired)
        m_turn.request();
}

void AudioTranscriptStageHostPresenter::retire()
{
    // The flag is what stops the work: the settings signals stay connected to evaluate(), which
    // returns when it sees it.
    m_retired = true;
    m_turn.markRun();
}

void AudioTranscriptStageHostPresenter::restoreViewState(
    const std::optional<AudioTranscriptStudioViewState> &state)
{
    // No saved state leaves the stage as it is rather than resetting it.
    if (state)
        m_stage->restoreViewState(*state);
}

void AudioTranscriptStageHostPresenter::evaluate()
{
    // Marked even when the call came straight from a settings signal, since this run covers
    // whatever a waiting request would have read.
    m_turn.markRun();
    if (m_retired)
        return;
    m_stage->setTheme(theme());
    m_stage->setInputs(stageInputs());
    // Rebuilt before publishing, so the next-step properties are compared with the values of this
    // evaluation.
    m_nextStep = makeNextStepButton();
    publishChanges();
}

void AudioTranscriptStageHostPresenter::pressNextStep()
{
    // There may be no next step at the moment of the press; then nothing happens.
    if (m_nextStep)
        m_nextStep->press();
}

void AudioTranscriptStageHostPresenter::publishChanges()
{
    if (m_published.viewportHeight.update(viewportHeight()))
        Q_EMIT viewportHeightChanged();
    if (m_published.hasNextStep.update(hasNextStep()))
        Q_EMIT hasNextStepChanged();
    if (m_published.nextStepTitle.update(nextStepTitle()))
        Q_EMIT nextStepTitleChanged();
    if (m_published.nextStepIdentifier.update(nextStepIdentifier()))
        Q_EMIT nextStepIdentifierChanged();
    if (m_published.nextStepHelpText.update(nextStepHelpText()))
        Q_EMIT nextStepHelpTextChanged();
    // Emitted on every call, even when none of the properties above changed, so listeners also
    // hear of changes that have no property here.
    Q_EMIT changed();
}

} // namespace tavlin
