#include "ui/transcript/AudioTranscriptStageHostPresenter.h"

#include "engine/AudioTranscriptPlaybackOwner.h"
#include "model/AppModel.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"

namespace tavlin {

AudioTranscriptStageModelSource AudioTranscriptStageModelSource::of(AppModel &model)
{
    const QPointer<AppModel> weak(&model);
    AudioTranscriptStageModelSource source;
    source.transcriptState = [weak] { return weak ? weak->audioTranscriptState() : AudioTranscriptState{}; };
    source.approvalState = [weak] {
        return weak ? weak->legacyAudioApprovalState() : LegacyAudioApprovalState{};
    };
    source.approvalRefreshInProgress = [weak] {
        return weak && weak->legacyAudioApprovalRefreshInProgress();
    };
    source.revisionGuardState = [weak] {
        return weak ? weak->audioStoryRevisionGuardState() : AudioStoryRevisionGuardState::idle();
    };
    source.hasSpeakerIdentityContext = [weak] { return weak && weak->speakerIdentityContext().has_value(); };
    source.startLegacyAudioApproval = [weak] {
        if (weak)
            weak->requestLegacyAudioApproval();
    };
    source.refreshLegacyAudioApprovalReview = [weak] {
        if (weak)
            weak->refreshLegacyAudioApproval();
    };
    source.editActions = model.makeAudioTranscriptEditActions();
    source.observe = [weak](QObject *context, std::function<void()> onChange) {
        if (weak)
            QObject::connect(weak, &AppModel::changed, context, std::move(onChange));
    };
    return source;
}

AudioTranscriptStageHostPresenter::AudioTranscriptStageHostPresenter(AudioTranscriptStageModelSource model,
                                                                     AudioTranscriptStageRootSource root,
                                                                     QObject *parent)
    : QObject(parent), m_model(std::move(model)), m_root(std::move(root)),
      m_settings(m_root.presentationSettings),
      m_stage(new AudioTranscriptStudioStagePresenter(m_root.updateSafety, this)),
      m_turn(this, [this] { evaluate(); })
{
    m_stage->setPlayback(m_root.transcriptAudioPlayback);
    if (m_model.observe)
        m_model.observe(this, [this] { requestEvaluation(); });
    if (m_settings) {
        connect(m_settings, &TavlinPresentationSettings::localeChanged, this,
                &AudioTranscriptStageHostPresenter::evaluate);
        connect(m_settings, &TavlinPresentationSettings::themeChanged, this,
                &AudioTranscriptStageHostPresenter::evaluate);
    }
    evaluate();
}

void AudioTranscriptStageHostPresenter::setViewportHeight(qreal height)
{
    if (m_stage->viewportHeight() == height)
        return;
    m_stage->setViewportHeight(height);
    Q_EMIT changed();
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
    return m_root.workspaceSnapshot ? m_root.workspaceSnapshot() : AudioWorkspaceSnapshot{};
}

AudioTranscriptStudioStageInputs AudioTranscriptStageHostPresenter::stageInputs() const
{
    const TavlinPresentationLocale currentLocale = locale();
    AudioTranscriptStudioStageInputs inputs;
    if (m_model.transcriptState)
        inputs.state = m_model.transcriptState();
    inputs.expectedFileID = snapshot().audioFileID;
    if (m_model.approvalState)
        inputs.approvalState = m_model.approvalState();
    inputs.approvalRefreshInProgress =
        m_model.approvalRefreshInProgress && m_model.approvalRefreshInProgress();
    inputs.strings = TavlinPresentationStrings::forLocale(currentLocale).transcript;
    inputs.approvalCopy = LegacyAudioApprovalCopy(currentLocale == TavlinPresentationLocale::ru);
    inputs.approveLegacyAudio = m_model.startLegacyAudioApproval;
    inputs.refreshLegacyAudioApproval = m_model.refreshLegacyAudioApprovalReview;
    inputs.retryPlayback = m_root.retryTranscriptPlayback;
    if (m_model.revisionGuardState)
        inputs.revisionGuardState = m_model.revisionGuardState();
    inputs.editTranscriptText = m_model.editActions.editTranscriptText;
    inputs.reassignTranscriptSpeaker = m_model.editActions.reassignTranscriptSpeaker;
    if (m_model.hasSpeakerIdentityContext && m_model.hasSpeakerIdentityContext())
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
    const std::optional<AudioWorkspaceStage> recommended =
        m_root.nextStepTarget ? m_root.nextStepTarget(snapshot()) : std::nullopt;
    return AudioTranscriptStageNextStepButton::make(following, recommended, strings,
                                                    m_root.selectWorkspaceStage);
}

void AudioTranscriptStageHostPresenter::evaluate()
{
    m_turn.markRun();
    m_stage->setTheme(theme());
    m_stage->setInputs(stageInputs());
    m_nextStep = makeNextStepButton();
    Q_EMIT changed();
}

void AudioTranscriptStageHostPresenter::pressNextStep()
{
    if (m_nextStep)
        m_nextStep->press();
}

} // namespace tavlin
