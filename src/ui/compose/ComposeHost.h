#pragma once

#include "content/AppModelContentStates.h"
#include "content/AppModelRefreshStates.h"
#include "content/AudioShortGeneration.h"
#include "content/AudioWorkspaceSnapshot.h"
#include "core/SettlingPass.h"
#include "core/PublishedValue.h"
#include "ui/common/MaterialsButtonControls.h"
#include "ui/common/StageActionsRef.h"
#include "ui/compose/ComposeActions.h"
#include "ui/compose/ComposeSource.h"
#include "ui/compose/ScenarioComposeStageBody.h"
#include "ui/compose/ScenarioComposeStageSnapshot.h"
#include "ui/plan/AudioGeneratorPlanOwner.h"
#include "ui/plan/AudioStoryPlanStudioFunctions.h"
#include "ui/plan/AudioStoryPlanStudioRows.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include <cstdint>
#include <optional>

namespace tavlin {

class AudioStoryPlanStudioStore;
class AudioStoryPlanStudioViewPresenter;
class AudioWorkspacePresentationLifecycleOwner;
class AudioWorkspaceRouteController;
class ScenarioComposeActionBarPresenter;
class ScenarioComposeStageViewPresenter;
class StageWindow;
class TavlinPresentationSettings;

// The window's objects that the compose stage reads and writes; they must outlive the host. Without a
// window the stage has no snapshot and presents no Short generator.
struct ComposeOwners
{
    AudioStoryPlanStudioStore *generatorPlan = nullptr;
    AudioWorkspaceRouteController *workspaceRoute = nullptr;
    AudioWorkspacePresentationLifecycleOwner *workspacePresentation = nullptr;
    TavlinPresentationSettings *presentationSettings = nullptr;
    StageWindow *window = nullptr;
};

// What the user left on the compose stage: the story settings' own view state (notes, tabs, expanded
// rows, the moment picker) and the plan panel's for the file it showed.
struct ComposeViewState
{
    std::optional<ScenarioComposeStageState> stage;
    QUuid planFileID;
    std::optional<AudioStoryPlanStudioState> plan;
};

// What a run of the story composer starts: a first generation, or a retry of a stopped one.
enum class ComposerRun { generate, retry };

// The compose stage's host: which of the local-approval panel, the availability panel and the story
// settings the stage body shows, the story settings over the source and the actions, the plan studio
// of the project's audio file, and the sticky action bar with its plan notice. Its presenters read the
// source and call the actions while the source is alive. It re-evaluates at once when the settings
// change, and once per event-loop turn for any number of changes of the source, its composer, the plan
// store, the route, the presentation and whatever asks through requestEvaluation() (the root view);
// reevaluate() evaluates now. The stage's own view state lives while the story settings stay shown;
// leaving them discards it. The host exists while the stage is shown; its view state goes to the next
// one.
class ComposeHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("built by the root view")
    Q_MOC_INCLUDE("ui/compose/ScenarioComposeActionBarPresenter.h")
    Q_MOC_INCLUDE("ui/compose/ScenarioComposeStageViewPresenter.h")
    // "localApproval", "availability" or "stage".
    Q_PROPERTY(QString content READ content NOTIFY contentChanged)
    // The panel of the first two: "title", "message", "showsProgress", "showsOpenTranscript",
    // "showsRetry", "showsRecheck".
    Q_PROPERTY(QVariantMap panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(QColor panelBackground READ panelBackground NOTIFY panelBackgroundChanged)
    Q_PROPERTY(QColor panelOutline READ panelOutline NOTIFY panelOutlineChanged)
    Q_PROPERTY(QColor panelText READ panelText NOTIFY panelTextChanged)
    Q_PROPERTY(QColor panelSecondaryText READ panelSecondaryText NOTIFY panelSecondaryTextChanged)
    Q_PROPERTY(tavlin::MaterialsButtonCoordinator *openTranscriptButton READ openTranscriptButton CONSTANT)
    Q_PROPERTY(tavlin::MaterialsButtonCoordinator *retryButton READ retryButton CONSTANT)
    Q_PROPERTY(tavlin::MaterialsButtonCoordinator *recheckButton READ recheckButton CONSTANT)
    Q_PROPERTY(tavlin::ScenarioComposeStageViewPresenter *stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(tavlin::ScenarioComposeActionBarPresenter *actionBar READ actionBar NOTIFY actionBarChanged)
    // The workspace next-step bar's height; the action bar stands right above it.
    Q_PROPERTY(double nextStepBarHeight READ nextStepBarHeight WRITE setNextStepBarHeight NOTIFY
                   nextStepBarHeightChanged)
    // The action bar's measured height, for the stage shell.
    Q_PROPERTY(
        double actionBarHeight READ actionBarHeight WRITE setActionBarHeight NOTIFY actionBarHeightChanged)

public:
    // The actions live as long as the source (the application's and the tests' seams implement both
    // in one object).
    ComposeHost(ComposeSource &source, ComposeActions &actions, AudioStoryPlanOperations plan,
                ComposeOwners owners, QObject *parent = nullptr);
    ~ComposeHost() override;

    const ScenarioComposeStageBody &body() const { return m_body; }
    QString content() const;
    QVariantMap panel() const;
    // The panels use the desktop's own colours.
    QColor panelBackground() const;
    QColor panelOutline() const;
    QColor panelText() const;
    QColor panelSecondaryText() const;
    MaterialsButtonCoordinator *openTranscriptButton() const { return m_openTranscriptButton; }
    MaterialsButtonCoordinator *retryButton() const { return m_retryButton; }
    MaterialsButtonCoordinator *recheckButton() const { return m_recheckButton; }
    ScenarioComposeStageViewPresenter *stage() const;
    ScenarioComposeActionBarPresenter *actionBar() const;
    AudioStoryPlanStudioViewPresenter *storyPlanPanel() const;
    double nextStepBarHeight() const { return m_nextStepBarHeight; }
    void setNextStepBarHeight(double height);
    double actionBarHeight() const { return m_actionBarHeight; }
    void setActionBarHeight(double height);

    // The rules the stage's inputs follow.
    // Plan edits: only under an available revision guard and while nothing is generated or previewed.
    bool planWritesEnabled() const;
    // The action bar exists on the compose stage while it is reachable and the generator can execute.
    bool showsComposeActionBar() const;
    // A generation may start: no story write or recovery runs and the plan is saved and confirmed.
    bool isExecutionEnabled() const;
    std::optional<QString> planNotice() const;
    std::optional<QString> planMode() const;
    std::optional<AudioTranscript> loadedAudioTranscript() const;
    AudioSpeakerNames speakerNames() const;
    AudioGeneratorPlanOwner currentPlanOwner() const;
    ScenarioGeneratorAvailabilityStatus generatorAvailabilityStatus() const;

    // The buttons of the panels.
    Q_INVOKABLE void openTranscript();
    Q_INVOKABLE void retryAvailability();
    Q_INVOKABLE void recheckLocalApproval();
    // The story settings came on screen: the plan store is bound to the current material and
    // loads its preview when the stage may edit it.
    Q_INVOKABLE void stageDidAppear();
    // Binds the plan store to the current project, file and session; then, on the compose stage
    // with plan writes allowed and an executable generator, starts its preview load if it has none.
    void bindGeneratorPlan();
    // The second half of bindGeneratorPlan(), for a caller that has bound the store itself.
    void loadGeneratorPlanIfUsable();

    // The action bar's generate and retry: run only while the composer can and no write or plan save
    // stands in the way (isExecutionEnabled()), then the workspace moves to the versions.
    void runComposerAction(ComposerRun run);

    // One evaluation on the next turn, however many are asked for during this one; asked for
    // during an evaluation, the running pass takes it up.
    void requestEvaluation();
    // The stage left the screen: the host reads nothing more.
    void retire();
    bool isRetired() const { return m_pass.isRetired(); }

    ComposeViewState viewState() const;
    // Takes up what an earlier host left: the story settings' state while they show, the plan panel's
    // while it shows the same file.
    void restoreViewState(const ComposeViewState &state);

public Q_SLOTS:
    void reevaluate();

private:
    // Emits the notify signal of each property whose value differs from the one its bindings
    // last heard of, then changed().
    void publishChanges();
    struct PublishedValues
    {
        PublishedValue<QString> content;
        PublishedValue<QVariantMap> panel;
        PublishedValue<QColor> panelBackground;
        PublishedValue<QColor> panelOutline;
        PublishedValue<QColor> panelText;
        PublishedValue<QColor> panelSecondaryText;
        PublishedValue<tavlin::ScenarioComposeStageViewPresenter *> stage;
        PublishedValue<tavlin::ScenarioComposeActionBarPresenter *> actionBar;
        PublishedValue<double> nextStepBarHeight;
    };
    PublishedValues m_published;

Q_SIGNALS:
    void changed();
    void contentChanged();
    void panelChanged();
    void panelBackgroundChanged();
    void panelOutlineChanged();
    void panelTextChanged();
    void panelSecondaryTextChanged();
    void stageChanged();
    void actionBarChanged();
    void nextStepBarHeightChanged();
    void actionBarHeightChanged();

private:
    TavlinPresentationLocale locale() const;
    TavlinTheme theme() const;
    bool isComposerBusy() const;
    std::optional<ComposerReading> composer() const;
    // Moves the workspace to the compose stage as the user's choice, then runs the operation.
    void selectComposeStage(void (ComposeActions::*then)());
    void showVersions();
    void updatePanelButtons();
    void updateStage(const AudioWorkspaceSnapshot &snapshot);
    void updateStoryPlan(const AudioWorkspaceSnapshot &snapshot);
    void updateActionBar();
    void dropStage();

    AudioWorkspaceSnapshot snapshot() const;
    AudioStoryRevisionGuardState revisionGuardState() const;

    QPointer<ComposeSource> m_source;
    StageActionsRef<ComposeActions> m_actions;
    AudioStoryPlanOperations m_plan;
    QPointer<AudioStoryPlanStudioStore> m_generatorPlan;
    QPointer<AudioWorkspaceRouteController> m_route;
    QPointer<AudioWorkspacePresentationLifecycleOwner> m_presentation;
    QPointer<TavlinPresentationSettings> m_settings;
    StageWindow *m_window;

    ScenarioComposeStageBody m_body;
    MaterialsButtonCoordinator *m_openTranscriptButton;
    MaterialsButtonCoordinator *m_retryButton;
    MaterialsButtonCoordinator *m_recheckButton;
    QPointer<ScenarioComposeStageViewPresenter> m_stage;
    QPointer<AudioStoryPlanStudioViewPresenter> m_storyPlan;
    QPointer<ScenarioComposeActionBarPresenter> m_actionBar;
    double m_nextStepBarHeight = 0;
    double m_actionBarHeight = 0;
    SettlingPass m_pass;
};

} // namespace tavlin
