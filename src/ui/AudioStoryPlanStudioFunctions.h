#pragma once

#include "ui/AudioGeneratorPlanOwner.h"
#include "ui/AudioStoryPlanStudioStore.h"

namespace tavlin {

class AppModel;

// The plan owner the model describes now: the selected project, the workspace's file and the
// session generation.
AudioGeneratorPlanOwner currentAudioGeneratorPlanOwner(const AppModel &model);

// The plan studio's load and save functions for one owner, built from the model's plan
// operations. Both refuse with APIError::validation once the model's owner is no longer that
// owner, or when it has no file; they hold the model weakly and end in a cancellation once it is
// gone. The save runs as the model's revision-guarded preferences write.
struct AudioStoryPlanStudioFunctions
{
    AudioStoryPlanLoad load;
    AudioStoryPlanSave save;
};

AudioStoryPlanStudioFunctions makeAudioStoryPlanStudioFunctions(AppModel &model,
                                                                AudioGeneratorPlanOwner owner);

} // namespace tavlin
