#pragma once

#include "ui/plan/AudioGeneratorPlanOwner.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/plan/PlanActions.h"

namespace tavlin {

class PlanSource;

// The story plan operations for a file: the preview read (build asks the service to build it),
// the revision-guarded preferences write, and the owner the application describes now.
struct AudioStoryPlanOperations
{
    using Written = PlanActions::Written;

    std::function<AudioGeneratorPlanOwner()> currentOwner;
    std::function<QCoro::Task<AudioStoryPlanPreviewResult>(QUuid fileID, bool build, std::stop_token stop)>
        load;
    std::function<QCoro::Task<Written>(QUuid fileID, qint64 expectedRevision,
                                       GeneratedAPI::StoryPlanPrefsUpdateRequest request,
                                       std::stop_token stop)>
        save;
};

// The plan seam's operations, holding it weakly: once the source is gone they end in a
// cancellation. The actions must live as long as the source.
AudioStoryPlanOperations audioStoryPlanOperations(PlanSource &source, PlanActions &actions);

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
// Bound to one file, whatever the current owner.
AudioStoryPlanStudioFunctions makeAudioStoryPlanFileFunctions(AudioStoryPlanOperations operations,
                                                              QUuid fileID);

} // namespace tavlin
