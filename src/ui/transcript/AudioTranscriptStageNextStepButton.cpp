/*
 * Builds the value behind the transcript stage's button to the following stage, without side
 * effects. make() takes the navigation's answer about that stage and the workspace's
 * recommendation separately, since the two can differ.
 */
#include "ui/transcript/AudioTranscriptStageNextStepButton.h"

#include "ui/workspace/AudioWorkspaceNextStepBar.h"

namespace tavlin {

QString AudioTranscriptStageNextStepButton::stageLabel(AudioWorkspaceStage stage,
                                                       const TavlinWorkspaceCatalog &strings)
{
    return workspaceStageLabel(strings, stage);
}

std::optional<AudioTranscriptStageNextStepButton>
AudioTranscriptStageNextStepButton::make(const AudioTranscriptStageFollowingStep &following,
                                         std::optional<AudioWorkspaceStage> recommended,
                                         const TavlinWorkspaceCatalog &strings)
{
    if (!following.stage)
        return std::nullopt;
    const AudioWorkspaceStage stage = *following.stage;
    const QString label = stageLabel(stage, strings);
    AudioTranscriptStageNextStepButton button;
    button.stage = stage;
    // An empty recommendation compares unequal to compose, so the title falls back to the label.
    // The button's stage remains the following one either way.
    button.title = recommended == AudioWorkspaceStage::compose ? strings.openGenerator : label;
    button.identifier = nextStepActionIdentifier(stage);
    button.helpText = following.prerequisiteText.value_or(label);
    return button;
}

} // namespace tavlin
