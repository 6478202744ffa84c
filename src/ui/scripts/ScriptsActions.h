#pragma once

#include "ui/scripts/AudioScriptsStageViewPresenter.h"

#include <QUuid>

#include <optional>

namespace tavlin {

// What the scripts stage asks of the application, each when a button or a view calls it.
class ScriptsActions
{
public:
    virtual ~ScriptsActions() = default;

    virtual void selectStory(QUuid storyID) = 0;
    // The story write and the alternatives search the stage's stores keep; each holds the
    // application weakly.
    virtual AudioScriptsStageActions::Mutate storyWrite() = 0;
    virtual AudioScriptsStageActions::FindAlternative alternativeSearch() = 0;
    virtual std::optional<AudioStoryPlanActions> storyPlanActions() = 0;
    virtual void acknowledgeRevisionConflict() = 0;
    virtual void refreshRevision() = 0;
    virtual void retryAnalysis() = 0;
    virtual void retryCompletionRefresh() = 0;
    virtual void retryComposerGeneration() = 0;
    virtual void cancelComposerGeneration() = 0;
    // An explicit move of the workspace to the compose stage.
    virtual void showComposeStage() = 0;
};

} // namespace tavlin
