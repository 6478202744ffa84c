#pragma once

#include "content/AudioWorkspaceSnapshot.h"
#include "content/AudioWorkspaceStage.h"

#include <optional>

namespace tavlin {

// The audio read identity the workspace may use now: the readable identity of the selected
// project's materials when it belongs to that project and to the snapshot's audio file.
std::optional<ProjectMaterialsAudioReadIdentity>
currentAudioReadIdentity(const AudioWorkspaceSnapshot &snapshot);

// The stage the next-step button offers after `stage`; none when the workflow is not that far.
std::optional<AudioWorkspaceStage> nextStepTarget(const AudioWorkspaceSnapshot &snapshot,
                                                  AudioWorkspaceStage stage);

} // namespace tavlin
