#pragma once

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioVersionsStagePresentationIdentity.h"
#include "content/ScenarioComposer.h"
#include "core/OncePerTurn.h"
#include "media/TimelinePreviewState.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/scripts/AudioScriptsStageViewPresenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <optional>

namespace tavlin {

class AppModel;
class AudioStoryPlanStudioStore;
class AudioTranscriptPlaybackOwner;
class AudioWorkspaceRouteController;
class TavlinPresentationSettings;

// What one evaluation of the scripts stage host reads of the model, the composer, the generator
// plan store and the presentation settings.
struct AudioScriptsStageHostReading
{
    AudioStoriesState storiesState;
    AudioStoryDetailState detailState;
    AudioStoryCompletionRefreshState completionRefreshState;
    AudioStoryAnalysisState analysisState;
    bool canAnalyzeAudioStories = false;
    AudioQuotesState quotesState;
    AudioTranscriptState transcriptState;
    AudioStoryRevisionGuardState revisionGuardState;
    std::optional<QUuid> audioFileID; // of the open project's workspace snapshot
    bool isRestoredTimelineTrusted = false;
    TimelinePreviewState timelineState;
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    ScenarioComposerState generationState;
    std::optional<ScenarioGenerationProgress> lastGenerationProgress;
    std::optional<ScenarioGenerationFailureDiagnostic> lastGenerationFailureDiagnostic;
    bool canRetryGeneration = false;
    bool planIsSaving = false;
    bool planHasUnresolvedWrite = false;
    // The workspace's hint for the scripts stage; none while the stage is reachable.
    std::optional<QString> stageHint;
};

// The operations behind the stage's closures.
struct AudioScriptsStageHostOperations
{
    std::function<void(QUuid)> selectStory;
    AudioScriptsStageActions::Mutate mutateStory;
    AudioScriptsStageActions::FindAlternative findAlternative;
    AudioStoryPlanActions storyPlanActions;
    std::function<void()> acknowledgeRevisionConflict;
    std::function<void()> refreshRevision;
    std::function<void()> retryAnalysis;
    std::function<void()> retryCompletionRefresh;
    std::function<void()> retryComposerGeneration;
    std::function<void()> cancelComposerGeneration;
    // An explicit move of the workspace to the compose stage.
    std::function<void()> showComposeStage;
};

// Whether a stopped generation may be retried now: the composer can retry, no story write is in
// flight or recovering and the generator plan neither saves nor holds an unresolved write.
bool scriptsRetryRuleHolds(const AudioScriptsStageHostReading &reading);

// The stage's inputs for one evaluation. The timeline preview, and its frame rate, are passed only
// while the restored timeline is trusted.
AudioScriptsStageInputs scriptsStageInputs(const AudioScriptsStageHostReading &reading);

// The host of the scripts stage: on every evaluation it reads the model's published state into the
// stage's inputs and hands it the closures; a change of the presentation identity (another version,
// its detail arriving or failing) builds a new stage with fresh state. It keeps no state of its own.
class AudioScriptsStageHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the root view")
    Q_PROPERTY(tavlin::AudioScriptsStageViewPresenter *stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(bool showsHint READ showsHint NOTIFY changed)
    Q_PROPERTY(QString hintText READ hintText NOTIFY changed)
    // The version the stage shows or loads, empty when none: the page starts at its top for another one.
    Q_PROPERTY(QString shownStoryID READ shownStoryID NOTIFY stageChanged)

public:
    using Read = std::function<AudioScriptsStageHostReading()>;

    AudioScriptsStageHost(Read read, AudioScriptsStageHostOperations operations,
                          AudioScriptsStageOwners owners, QObject *parent = nullptr);

    // The root view's host over the model: it evaluates again once per event-loop turn in which the
    // model, its composer or the plan store published, and at once when the presentation settings do.
    // playback, planStore and updateSafety may be null; the model, settings and route must outlive the host.
    static AudioScriptsStageHost *
    forModel(AppModel &model, TavlinPresentationSettings &settings, AudioWorkspaceRouteController &route,
             AudioStoryPlanStudioStore *planStore, AudioTranscriptPlaybackOwner *playback,
             TavlinUpdateSafetyEnvironment *updateSafety, QObject *parent = nullptr);
    // What the host reads of the model and its owners.
    static AudioScriptsStageHostReading readModel(const AppModel &model,
                                                  const TavlinPresentationSettings &settings,
                                                  const AudioStoryPlanStudioStore *planStore);

    // One evaluation.
    Q_INVOKABLE void evaluate();
    // One evaluation on the next turn, however many are asked for during this one.
    void requestEvaluation() { m_turn.request(); }

    AudioScriptsStageViewPresenter *stage() const { return m_stage; }
    const AudioVersionsStagePresentationIdentity &identity() const { return m_identity; }
    bool showsHint() const { return m_hint.has_value(); }
    QString hintText() const { return m_hint.value_or(QString()); }
    QString shownStoryID() const;

    // The stage's closures over the operations; the retry tests its rule again when it runs.
    AudioScriptsStageActions makeActions() const;

Q_SIGNALS:
    void changed();
    void stageChanged();

private:
    Read m_read;
    AudioScriptsStageHostOperations m_operations;
    AudioScriptsStageOwners m_owners;
    AudioVersionsStagePresentationIdentity m_identity;
    std::optional<QString> m_hint;
    AudioScriptsStageViewPresenter *m_stage = nullptr;
    AudioScriptsStageViewPresenter *m_retiredStage = nullptr;
    OncePerTurn m_turn;
};

} // namespace tavlin
