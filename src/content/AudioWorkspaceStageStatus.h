#pragma once

#include "content/AudioWorkspaceSnapshot.h"
#include "content/AudioWorkspaceStage.h"
#include "content/AudioWorkspaceStagePrerequisite.h"

#include <optional>

namespace tavlin {

// Whether a stage of a workspace snapshot can be opened, whether its work is done, and the
// prerequisite that explains it. isComplete is never true while isReachable is false.
struct AudioWorkspaceStageStatus
{
    bool isReachable = false;
    bool isComplete = false;
    AudioWorkspaceStagePrerequisite prerequisite = AudioWorkspaceStagePrerequisite::selectProject;

    bool operator==(const AudioWorkspaceStageStatus &) const = default;
};

// The status of `stage` in `snapshot`. Pure and total; only field comparisons and one set lookup.
AudioWorkspaceStageStatus stageStatus(const AudioWorkspaceSnapshot &snapshot, AudioWorkspaceStage stage);

// Whether the selected project's timeline XML is the cloud's: an upload made for the current
// timeline, or the cloud's own XML of the project.
bool isProjectXMLReady(const AudioWorkspaceSnapshot &snapshot);

// The identity a disposition makes addressable: that of cloudCurrent and exactLocalAddressable,
// none for every other case whatever identities it carries.
std::optional<ProjectMaterialsAudioReadIdentity>
addressableAudioIdentity(const ProjectMaterialsAudioReadDisposition &disposition);

// The materials name a project and their addressable audio belongs to that project.
bool hasAddressableProjectAudio(const ProjectMaterialsTransactionSnapshot &materials);

} // namespace tavlin
