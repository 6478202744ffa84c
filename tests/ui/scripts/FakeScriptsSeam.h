#pragma once

#include "ui/scripts/ScriptsActions.h"
#include "ui/scripts/ScriptsSource.h"
#include "ui/workspace/StageWindow.h"

#include <QList>

namespace tavlin::test {

// The window of the scripts stage: the stages it is asked to show, counted.
class FakeScriptsWindow final : public StageWindow
{
public:
    void selectWorkspaceStage(AudioWorkspaceStage stage) override
    {
        if (stage == AudioWorkspaceStage::compose)
            ++composes;
    }

    int composes = 0;
};

// The scripts stage's seam as a reading the test edits; `publish()` announces a change. The
// actions are counted; the story write, the alternatives search and the plan actions are what the
// test sets (without a write the stage is read-only, without a search it falls back to quote
// discovery).
class FakeScriptsSeam final : public ScriptsSource, public ScriptsActions
{
public:
    FakeScriptsSeam()
    {
        connect(&thoughts, &ScenarioGenerationThoughtLifecycleStore::changed, this,
                &ScriptsSource::thoughtsChanged);
    }

    void publish() { Q_EMIT changed(); }

    ScriptsReading reading() const override { return values; }
    ScenarioGenerationThoughtLifecycleState thoughtLifecycle() const override { return thoughts.lifecycle(); }

    void selectStory(QUuid storyID) override { selected.append(storyID); }
    bool writesStories() const override { return bool(write); }
    QCoro::Task<WriteResult> mutateStory(AudioStoryMutation mutation) override
    {
        return write ? write(std::move(mutation)) : refused<WriteResult>();
    }
    bool searchesAlternatives() const override { return bool(search); }
    QCoro::Task<SearchResult> findAlternative(QUuid fileID, QUuid storyID, QUuid beatID,
                                              QString hint) override
    {
        return search ? search(fileID, storyID, beatID, std::move(hint)) : refused<SearchResult>();
    }
    std::optional<AudioStoryPlanActions> storyPlanActions() override { return planActions; }
    void acknowledgeRevisionConflict() override { ++acknowledgements; }
    void refreshRevision() override { ++revisionRefreshes; }
    void retryAnalysis() override { ++analysisRetries; }
    void retryCompletionRefresh() override { ++completionRetries; }
    void retryComposerGeneration() override { ++retries; }
    void cancelComposerGeneration() override { ++cancels; }
    void receiveThoughts(QStringList notes, bool settle) override { thoughts.receive(notes, settle); }
    void advanceThoughts(qint64 milliseconds) override { thoughts.advance(milliseconds); }
    void settleThoughts() override { thoughts.settleAndStop(); }

    ScriptsReading values;
    // The composer's thoughts, as a store the test reads and writes.
    ScenarioGenerationThoughtLifecycleStore thoughts;
    AudioStoryQuoteDiscoveryStore::Write write;
    AudioStoryAlternativeStore::Search search;
    std::optional<AudioStoryPlanActions> planActions = AudioStoryPlanActions{};

    QList<QUuid> selected;
    int acknowledgements = 0;
    int revisionRefreshes = 0;
    int analysisRetries = 0;
    int completionRetries = 0;
    int retries = 0;
    int cancels = 0;

private:
    template<class Result> static QCoro::Task<Result> refused()
    {
        co_return std::unexpected(AudioStoryMutationFailure::cancelled);
    }
};

} // namespace tavlin::test
