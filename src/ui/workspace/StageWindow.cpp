/*
 * Answers the navigation and next-step questions by passing them to free functions of the same
 * names, so a host that overrides neither gets the shared rules.
 */
#include "ui/workspace/StageWindow.h"

#include "content/AudioWorkspaceNextStepTarget.h"

namespace tavlin {

AudioWorkspaceStageNavigation StageWindow::stageNavigation(AudioWorkspaceStage stage,
                                                           const AudioWorkspaceSnapshot &snapshot,
                                                           const TavlinWorkspaceCatalog &strings) const
{
    // The qualifier is needed: the bare name would find this member first and recurse.
    return tavlin::stageNavigation(stage, snapshot, strings);
}

std::optional<AudioWorkspaceStage> StageWindow::nextStepTarget(const AudioWorkspaceSnapshot &snapshot,
                                                               AudioWorkspaceStage stage) const
{
    return tavlin::nextStepTarget(snapshot, stage);
}

} // namespace tavlin
