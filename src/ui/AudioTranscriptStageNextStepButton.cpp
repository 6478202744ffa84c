/*
 * Builds the button that leads to the following workspace stage and carries out its press. make()
 * fills title, identifier, help text and callback from that stage, or gives no button when none
 * follows; press() hands the stored stage to the callback.
 */
#include "ui/AudioTranscriptStageNextStepButton.h"

namespace tavlin {

QString AudioTranscriptStageNextStepButton::stageLabel(AudioWorkspaceStage stage,
                                                       const TavlinWorkspaceCatalog &strings)
{
    switch (stage) {
    case AudioWorkspaceStage::files:
        return strings.materials;
    case AudioWorkspaceStage::transcript:
        return strings.transcript;
    case AudioWorkspaceStage::compose:
        return strings.studio;
    case AudioWorkspaceStage::scripts:
        return strings.versions;
    case AudioWorkspaceStage::export_:
        return strings.sendToEdit;
    }
    // Reached only by a value that no case handles; the label is then empty.
    return {};
}

std::optional<AudioTranscriptStageNextStepButton> AudioTranscriptStageNextStepButton::make(
    const AudioTranscriptStageFollowingStep &following, std::optional<AudioWorkspaceStage> recommended,
    const TavlinWorkspaceCatalog &strings, std::function<void(AudioWorkspaceStage)> select)
{
    if (!following.stage)
        return std::nullopt;
    const AudioWorkspaceStage stage = *following.stage;
    const QString label = stageLabel(stage, strings);
    AudioTranscriptStageNextStepButton button;
    button.stage = stage;
    // The recommended stage affects only the title; the press still goes to following.stage.
    button.title = recommended == AudioWorkspaceStage::compose ? strings.openGenerator : label;
    button.identifier =
        QStringLiteral("audio-workspace-next-step-") + QString(rawValue(stage)) + QStringLiteral("-button");
    // A prerequisite text takes precedence; without one the help repeats the stage label, not the
    // title.
    button.helpText = following.prerequisiteText.value_or(label);
    button.select = std::move(select);
    return button;
}

void AudioTranscriptStageNextStepButton::press() const
{
    // A disabled button or one without a callback ignores the press.
    if (isEnabled && select)
        select(stage);
}

} // namespace tavlin
