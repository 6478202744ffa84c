#pragma once

#include "ui/plan/AudioGeneratorPlanOwner.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"

namespace tavlin {

class AppModel;

// The plan owner the model describes now: the selected project, the workspace's file and the
// session generation.
AudioGeneratorPlanOwner currentAudioGeneratorPlanOwner(const AppModel &model);

// The model's story plan operations for a file: the preview read (build asks the service to
// build it), the revision-guarded preferences write, and the owner the model describes now.
// Both refuse with guardUnavailable when the model has no plan service.
struct AudioStoryPlanOperations
{
    using Written = std::expected<GeneratedAPI::StoryPlanPreviewResponse, AudioStoryMutationFailure>;

    std::function<AudioGeneratorPlanOwner()> currentOwner;
    std::function<QCoro::Task<AudioStoryPlanPreviewResult>(QUuid fileID, bool build, std::stop_token stop)>
        load;
    std::function<QCoro::Task<Written>(QUuid fileID, qint64 expectedRevision,
                                       GeneratedAPI::StoryPlanPrefsUpdateRequest request,
                                       std::stop_token stop)>
        save;
};

// The model's operations, holding it weakly: once it is gone they end in a cancellation.
AudioStoryPlanOperations audioStoryPlanOperations(AppModel &model);

// The plan studio's load and save functions.
struct AudioStoryPlanStudioFunctions
{
    AudioStoryPlanLoad load;
    AudioStoryPlanSave save;
};

// Bound to one owner: both refuse with APIError::validation, reaching nothing, once the current
// owner is no longer that owner or when it has no file.
AudioStoryPlanStudioFunctions makeAudioStoryPlanStudioFunctions(AudioStoryPlanOperations operations,
                                                                AudioGeneratorPlanOwner owner);
AudioStoryPlanStudioFunctions makeAudioStoryPlanStudioFunctions(AppModel &model,
                                                                AudioGeneratorPlanOwner owner);
// Bound to one file, whatever the current owner.
AudioStoryPlanStudioFunctions makeAudioStoryPlanFileFunctions(AudioStoryPlanOperations operations,
                                                              QUuid fileID);

} // namespace tavlin
