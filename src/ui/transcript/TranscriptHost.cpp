/*
 * Feeds the transcript stage: it reads the source, the window and the presentation settings, hands
 * the result to the stage presenter as one set of inputs, and derives the next-step button from
 * the same window. Source changes are gathered into one evaluation per turn, while locale and
 * theme changes evaluate at once. Each evaluation ends in publishChanges, which signals only the
 * differing properties. After retire no evaluation reads or publishes anything.
 */
#include "ui/transcript/TranscriptHost.h"

#include "engine/AudioTranscriptPlaybackOwner.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/workspace/StageWindow.h"

namespace tavlin {

// The stage presenter is a child of the host and is deleted with it, so the raw m_stage pointer
// holds for the host's whole life.
TranscriptHost::TranscriptHost(TranscriptSource &source, TranscriptActions &actions, TranscriptOwners owners,
                               QObject *parent)
    : QObject(parent), m_source(&source), m_window(owners.window), m_settings(owners.presentationSettings),
      m_stage(new AudioTranscriptStudioStagePresenter(owners.updateSafety, this)),
      m_turn(this, [this] { evaluate(); })
{
    // The actions, window and playback are set before the first evaluation, so the stage has them
    // when its first inputs arrive.
    m_stage->bind(StageActionsRef<TranscriptActions>(source, actions), m_window);
    m_stage->setPlayback(owners.transcriptAudioPlayback);
    connect(&source, &TranscriptSource::changed, this, &TranscriptHost::requestEvaluation);
    if (m_settings) {
        connect(m_settings, &TavlinPresentationSettings::localeChanged, this, &TranscriptHost::evaluate);
        connect(m_settings, &TavlinPresentationSettings::themeChanged, this, &TranscriptHost::evaluate);
    }
    evaluate();
    // Made as its stage comes on screen, the host's first reading is what the stage's view opens on,
    // from the top of the feed; following the playback starts with the next row it reaches.
    m_stage->feed()->settleReveal();
}

void TranscriptHost::setViewportHeight(qreal height)
{
    // An equal height returns early, which keeps a two-way binding from signalling in a circle. A
    // new height needs no evaluation, since none of the inputs depend on it.
    if (m_stage->viewportHeight() == height)
        return;
    m_stage->setViewportHeight(height);
    publishChanges();
}

TavlinPresentationLocale TranscriptHost::locale() const
{
    return m_settings ? m_settings->locale() : TavlinPresentationLocale::en;
}

TavlinTheme TranscriptHost::theme() const
{
    return m_settings ? m_settings->theme() : TavlinTheme::light;
}

AudioWorkspaceSnapshot TranscriptHost::snapshot() const
{
    return m_window ? m_window->audioWorkspaceSnapshot() : AudioWorkspaceSnapshot{};
}

AudioTranscriptStudioStageInputs TranscriptHost::stageInputs() const
{
    const TavlinPresentationLocale currentLocale = locale();
    AudioTranscriptStudioStageInputs inputs;
    // The source is a QPointer and may have been destroyed. The inputs then keep their default
    // state, while the texts below still follow the locale.
    if (m_source) {
        inputs.state = m_source->transcriptState();
        inputs.speakerNames = m_source->speakerNames();
        inputs.approvalState = m_source->approvalState();
        inputs.approvalRefreshInProgress = m_source->approvalRefreshInProgress();
        inputs.revisionGuardState = m_source->revisionGuardState();
    }
    // Without a window this is the file ID of a default snapshot.
    inputs.expectedFileID = snapshot().audioFileID;
    inputs.strings = TavlinPresentationStrings::forLocale(currentLocale).transcript;
    inputs.approvalCopy = LegacyAudioApprovalCopy(currentLocale == TavlinPresentationLocale::ru);
    inputs.offersSpeakerIdentityReview = m_window && m_source && m_source->hasSpeakerIdentityContext();
    return inputs;
}

std::optional<AudioTranscriptStageNextStepButton> TranscriptHost::makeNextStepButton() const
{
    const TavlinWorkspaceCatalog &strings = TavlinPresentationStrings::forLocale(locale()).workspace;
    if (!m_window)
        return std::nullopt;
    // One snapshot serves both the navigation and the target, so title, prerequisite and
    // destination describe the same moment.
    const AudioWorkspaceSnapshot current = snapshot();
    const AudioWorkspaceStageNavigation navigation =
        m_window->stageNavigation(AudioWorkspaceStage::transcript, current, strings);
    return AudioTranscriptStageNextStepButton::make(
        {navigation.next, navigation.prerequisiteText},
        m_window->nextStepTarget(current, AudioWorkspaceStage::transcript), strings);
}

void TranscriptHost::requestEvaluation()
{
    if (!m_retired)
        m_turn.request();
}

void TranscriptHost::retire()
{
    m_retired = true;
    // Settles a request still waiting for the next turn; the flag above turns away later ones.
    m_turn.markRun();
}

void TranscriptHost::restoreViewState(const std::optional<AudioTranscriptStudioViewState> &state)
{
    if (state)
        m_stage->restoreViewState(*state);
}

void TranscriptHost::evaluate()
{
    // A direct evaluation also answers the pending request: if the source changes twice and the
    // locale then changes in the same turn, one evaluation covers all three. Marking comes before
    // the reads, so a request made during them counts as new.
    m_turn.markRun();
    if (m_retired)
        return;
    m_stage->setTheme(theme());
    m_stage->setInputs(stageInputs());
    m_nextStep = makeNextStepButton();
    publishChanges();
}

void TranscriptHost::pressNextStep()
{
    // QML can invoke this whatever the button looks like, so the enabled state is checked again
    // here.
    if (m_nextStep && m_nextStep->isEnabled && m_window)
        m_window->selectWorkspaceStage(m_nextStep->stage);
}

void TranscriptHost::publishChanges()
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
    // Sent even when no property above differs, because the stage may have received new inputs all
    // the same.
    Q_EMIT changed();
}

} // namespace tavlin
