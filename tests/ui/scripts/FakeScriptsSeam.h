#pragma once

#include "ui/scripts/ScriptsActions.h"
#include "ui/scripts/ScriptsSource.h"

#include <QList>

namespace tavlin::test {

// The scripts stage's seam as a reading the test edits; `publish()` announces a change. The
// actions are counted; the story write, the alternatives search and the plan actions are what the
// test sets.
class FakeScriptsSeam final : public ScriptsSource, public ScriptsActions
{
public:
    void publish() { Q_EMIT changed(); }

    AudioScriptsStageHostReading reading() const override { return values; }

    void selectStory(QUuid storyID) override { selected.append(storyID); }
    AudioScriptsStageActions::Mutate storyWrite() override { return write; }
    AudioScriptsStageActions::FindAlternative alternativeSearch() override { return findAlternative; }
    std::optional<AudioStoryPlanActions> storyPlanActions() override { return planActions; }
    void acknowledgeRevisionConflict() override { ++acknowledgements; }
    void refreshRevision() override { ++revisionRefreshes; }
    void retryAnalysis() override { ++analysisRetries; }
    void retryCompletionRefresh() override { ++completionRetries; }
    void retryComposerGeneration() override { ++retries; }
    void cancelComposerGeneration() override { ++cancels; }
    void showComposeStage() override { ++composes; }

    AudioScriptsStageHostReading values;
    AudioScriptsStageActions::Mutate write;
    AudioScriptsStageActions::FindAlternative findAlternative;
    std::optional<AudioStoryPlanActions> planActions = AudioStoryPlanActions{};

    QList<QUuid> selected;
    int acknowledgements = 0;
    int revisionRefreshes = 0;
    int analysisRetries = 0;
    int completionRetries = 0;
    int retries = 0;
    int cancels = 0;
    int composes = 0;
};

} // namespace tavlin::test
