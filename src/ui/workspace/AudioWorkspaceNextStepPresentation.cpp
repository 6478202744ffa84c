/*
 * Picks the wording that announces the step after a stage, and works out a stage's neighbours.
 * make first asks nextStepTarget whether there is a step at all, then matches the pair of stage
 * and target against the pairs it has wording for. stageNavigation does not depend on that answer:
 * it follows workflow order and reads reachability itself.
 */
#include "ui/workspace/AudioWorkspaceNextStepPresentation.h"

#include "content/AudioWorkspaceNextStepTarget.h"
#include "content/AudioWorkspaceStageStatus.h"

namespace tavlin {

std::optional<AudioWorkspaceNextStepPresentation>
AudioWorkspaceNextStepPresentation::make(AudioWorkspaceStage stage, const AudioWorkspaceSnapshot &snapshot,
                                         const TavlinWorkspaceCatalog &strings)
{
    using Stage = AudioWorkspaceStage;
    const std::optional<Stage> target = nextStepTarget(snapshot, stage);
    if (!target)
        return std::nullopt;
    // Both outcomes lead to the same target with the same button; only the eyebrow and description
    // differ.
    if (stage == Stage::files && *target == Stage::transcript) {
        // The materials are ready only once the timeline XML is the cloud's too.
        if (!isProjectXMLReady(snapshot))
            return AudioWorkspaceNextStepPresentation{*target, strings.transcriptReady,
                                                      strings.materialsXMLPendingDescription,
                                                      strings.reviewTranscript};
        return AudioWorkspaceNextStepPresentation{
            *target, strings.materialsReady, strings.materialsReadyDescription, strings.reviewTranscript};
    }
    if (stage == Stage::transcript && *target == Stage::compose)
        return AudioWorkspaceNextStepPresentation{*target, strings.transcriptReady,
                                                  strings.transcriptReadyDescription, strings.openGenerator};
    // "Script ready" speaks of the selected version: while none is selected the bar says what is
    // missing instead.
    if (stage == Stage::scripts && *target == Stage::export_ &&
        stageStatus(snapshot, Stage::scripts).isComplete)
        return AudioWorkspaceNextStepPresentation{*target, strings.versionReady,
                                                  strings.versionReadyDescription, strings.openMontage};
    // Any other pair has no wording, and neither has an incomplete scripts stage, so a bar fed
    // from here falls back to the stage's name.
    return std::nullopt;
}

AudioWorkspaceStageNavigation stageNavigation(AudioWorkspaceStage stage,
                                              const AudioWorkspaceSnapshot &snapshot,
                                              const TavlinWorkspaceCatalog &strings)
{
    AudioWorkspaceStageNavigation navigation{previousStage(stage), nextStage(stage), std::nullopt};
    if (navigation.next) {
        const AudioWorkspaceStageStatus status = stageStatus(snapshot, *navigation.next);
        // The text can also stay unset for an unreachable stage, when the catalog has none for the
        // code, so its absence does not prove that the stage can be opened.
        if (!status.isReachable)
            navigation.prerequisiteText = strings.prerequisiteText(prerequisiteCode(status.prerequisite));
    }
    return navigation;
}

} // namespace tavlin
