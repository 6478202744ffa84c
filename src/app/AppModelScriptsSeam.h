#pragma once

#include "model/AudioStoryRefreshActions.h"
#include "ui/scripts/ScriptsActions.h"
#include "ui/scripts/ScriptsSource.h"

#include <QPointer>

namespace tavlin {

class AppModel;
class AudioStoryPlanStudioStore;
class TavlinPresentationSettings;

// The scripts stage's seam over the model, its composer, the window's generator plan store and
// presentation settings, holding each weakly. `changed` follows the model, its composer and the plan
// store; `localeChanged` the settings; `thoughtsChanged` the composer's thoughts. planStore may be null.
class AppModelScriptsSeam final : public ScriptsSource, public ScriptsActions
{
    Q_OBJECT

public:
    AppModelScriptsSeam(AppModel &model, TavlinPresentationSettings &settings,
                        AudioStoryPlanStudioStore *planStore, QObject *parent = nullptr);

    // What the stage reads of the model and these owners.
    static ScriptsReading readModel(const AppModel &model, const TavlinPresentationSettings &settings,
                                    const AudioStoryPlanStudioStore *planStore);

    ScriptsReading reading() const override;
    ScenarioGenerationThoughtLifecycleState thoughtLifecycle() const override;

    void selectStory(QUuid storyID) override;
    bool writesStories() const override { return bool(m_storyWrite); }
    QCoro::Task<WriteResult> mutateStory(AudioStoryMutation mutation) override;
    bool searchesAlternatives() const override { return true; }
    QCoro::Task<SearchResult> findAlternative(QUuid fileID, QUuid storyID, QUuid beatID,
                                              QString hint) override;
    std::optional<AudioStoryPlanActions> storyPlanActions() override { return m_storyPlanActions; }
    void acknowledgeRevisionConflict() override;
    void refreshRevision() override;
    void retryAnalysis() override;
    void retryCompletionRefresh() override;
    void retryComposerGeneration() override;
    void cancelComposerGeneration() override;
    void receiveThoughts(QStringList notes, bool settle) override;
    void advanceThoughts(qint64 milliseconds) override;
    void settleThoughts() override;

private:
    QPointer<AppModel> m_model;
    QPointer<TavlinPresentationSettings> m_settings;
    QPointer<AudioStoryPlanStudioStore> m_planStore;
    // Made once: the model's closures hold it weakly.
    AudioStoryQuoteDiscoveryStore::Write m_storyWrite;
    AudioStoryPlanActions m_storyPlanActions;
    AudioStoryRefreshActions m_refresh;
};

} // namespace tavlin
