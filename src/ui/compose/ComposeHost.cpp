/*
 * Turns the state of a source, a plan store, the workspace route and the settings into what the
 * compose screen shows: a panel, or the story settings with their plan panel, plus an action bar.
 * Signals lead to an evaluation, which picks the body, creates, updates or drops the child
 * presenters to match it, and then notifies the bindings of values that differ. User actions go
 * the other way, through the stored actions and the route. The source, the plan store, the route
 * and the settings may be absent, so each read has a fallback.
 */
#include "ui/compose/ComposeHost.h"

#include "content/AudioWorkspaceGeneratorProjection.h"
#include "content/AudioWorkspaceStageStatus.h"
#include "ui/compose/ScenarioComposeActionBarPresenter.h"
#include "ui/compose/ScenarioComposeStageSnapshot.h"
#include "ui/compose/ScenarioComposeStageViewPresenter.h"
#include "ui/compose/ScenarioComposeTexts.h"
#include "ui/plan/AudioStoryPlanStudioStore.h"
#include "ui/plan/AudioStoryPlanStudioViewPresenter.h"
#include "ui/presentation/TavlinPresentationSettings.h"
#include "ui/presentation/TavlinPresentationStrings.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/AudioWorkspaceRouteController.h"
#include "ui/workspace/StageWindow.h"

namespace tavlin {

namespace {

using Kind = ScenarioComposerState::Kind;
using Guard = AudioStoryRevisionGuardState::Kind;

// Only these two kinds count as a write, so an idle guard does not block a generation, while
// planWritesEnabled() demands the available kind and refuses plan edits under an idle one.
bool isWriteUnderWay(const AudioStoryRevisionGuardState &guard)
{
    return guard.kind == Guard::writing || guard.kind == Guard::recovering;
}

MaterialsPrimaryActionButton panelButton(QString title, QString identifier, TavlinTheme theme,
                                         std::function<void()> action)
{
    return {std::move(title), std::move(identifier), TavlinThemePalette::palette(theme), true,
            std::move(action)};
}

} // namespace

ComposeHost::ComposeHost(ComposeSource &source, ComposeActions &actions, AudioStoryPlanOperations plan,
                         ComposeOwners owners, QObject *parent)
    : QObject(parent), m_source(&source), m_actions(source, actions), m_plan(std::move(plan)),
      m_generatorPlan(owners.generatorPlan), m_route(owners.workspaceRoute),
      m_presentation(owners.workspacePresentation), m_settings(owners.presentationSettings),
      m_window(owners.window),
      m_openTranscriptButton(new MaterialsButtonCoordinator(MaterialsPrimaryActionButton{}, this)),
      m_retryButton(new MaterialsButtonCoordinator(MaterialsPrimaryActionButton{}, this)),
      m_recheckButton(new MaterialsButtonCoordinator(MaterialsPrimaryActionButton{}, this)),
      m_pass(this, [this] { reevaluate(); })
{
    // Source signals go through requestEvaluation(), so a burst of them costs one evaluation; the
    // locale and theme signals below call reevaluate() directly.
    connect(&source, &ComposeSource::changed, this, &ComposeHost::requestEvaluation);
    connect(&source, &ComposeSource::composerChanged, this, &ComposeHost::requestEvaluation);
    if (m_generatorPlan)
        connect(m_generatorPlan, &AudioStoryPlanStudioStore::changed, this, &ComposeHost::requestEvaluation);
    if (m_route)
        connect(m_route, &AudioWorkspaceRouteController::changed, this, &ComposeHost::requestEvaluation);
    if (m_presentation)
        connect(m_presentation, &AudioWorkspacePresentationLifecycleOwner::changed, this,
                &ComposeHost::requestEvaluation);
    if (m_settings) {
        connect(m_settings, &TavlinPresentationSettings::localeChanged, this, &ComposeHost::reevaluate);
        connect(m_settings, &TavlinPresentationSettings::themeChanged, this, &ComposeHost::reevaluate);
    }
    // The first evaluation runs inside the constructor, so a caller that gets the host back
    // already finds the body and its presenters in place.
    reevaluate();
}

ComposeHost::~ComposeHost() = default;

// Without a window this is a default snapshot, so its readers need no null check of their own.
AudioWorkspaceSnapshot ComposeHost::snapshot() const
{
    return m_window ? m_window->audioWorkspaceSnapshot() : AudioWorkspaceSnapshot{};
}

// Without a source the guard reads as idle, which makes planWritesEnabled() false.
AudioStoryRevisionGuardState ComposeHost::revisionGuardState() const
{
    return m_source ? m_source->revisionGuardState() : AudioStoryRevisionGuardState::idle();
}

TavlinPresentationLocale ComposeHost::locale() const
{
    return m_settings ? m_settings->locale() : TavlinPresentationLocale::en;
}

TavlinTheme ComposeHost::theme() const
{
    return m_settings ? m_settings->theme() : TavlinTheme::light;
}

std::optional<ComposerReading> ComposeHost::composer() const
{
    return m_source ? m_source->composer() : std::nullopt;
}

// No composer reading counts as not busy. Plan edits stay closed without a source all the same,
// because the guard is then idle.
bool ComposeHost::isComposerBusy() const
{
    const std::optional<ComposerReading> composer = this->composer();
    if (!composer)
        return false;
    const Kind kind = composer->state.kind;
    return kind == Kind::generating || kind == Kind::previewing;
}

// The switch has no default and the stage case leaves it by break, so the final return also covers
// a value outside the enum.
QString ComposeHost::content() const
{
    switch (m_body.kind) {
    case ScenarioComposeStageBody::Kind::localApproval:
        return QStringLiteral("localApproval");
    case ScenarioComposeStageBody::Kind::availability:
        return QStringLiteral("availability");
    case ScenarioComposeStageBody::Kind::stage:
        break;
    }
    return QStringLiteral("stage");
}

ScenarioComposeStageViewPresenter *ComposeHost::stage() const
{
    return m_stage;
}

ScenarioComposeActionBarPresenter *ComposeHost::actionBar() const
{
    return m_actionBar;
}

AudioStoryPlanStudioViewPresenter *ComposeHost::storyPlanPanel() const
{
    return m_storyPlan;
}

// While the story settings show and the body carries no panel, the bindings get an empty map
// rather than stale texts.
QVariantMap ComposeHost::panel() const
{
    return m_body.panel ? m_body.panel->toVariant() : QVariantMap();
}

QColor ComposeHost::panelBackground() const
{
    return ScenarioComposeSystemColors::of(theme()).controlBackground;
}

QColor ComposeHost::panelOutline() const
{
    return ScenarioComposeSystemColors::of(theme()).quaternaryLabel;
}

QColor ComposeHost::panelText() const
{
    return colorFromHex(TavlinThemePalette::palette(theme()).primaryText);
}

QColor ComposeHost::panelSecondaryText() const
{
    return ScenarioComposeSystemColors::of(theme()).secondaryLabel;
}

void ComposeHost::setNextStepBarHeight(double height)
{
    // qFuzzyCompare is relative and does not work against 0, the initial height, so both sides are
    // shifted by 1: 0 against 0 becomes 1 against 1 and is skipped, 0 against 48 becomes 1 against
    // 49 and goes through. Skipping equal heights also keeps a two-way layout binding from
    // notifying itself again and again.
    if (qFuzzyCompare(m_nextStepBarHeight + 1, height + 1))
        return;
    m_nextStepBarHeight = height;
    publishChanges();
}

void ComposeHost::setActionBarHeight(double height)
{
    if (qFuzzyCompare(m_actionBarHeight + 1, height + 1))
        return;
    // This height is not among the published values, so the signal is emitted here directly and
    // changed() is not.
    m_actionBarHeight = height;
    Q_EMIT actionBarHeightChanged();
}

bool ComposeHost::planWritesEnabled() const
{
    const AudioStoryRevisionGuardState guard = revisionGuardState();
    return guard.kind == Guard::available && !isComposerBusy();
}

bool ComposeHost::showsComposeActionBar() const
{
    // The route is tested first, so on another stage no snapshot is taken.
    if (!m_route || m_route->selectedStage() != AudioWorkspaceStage::compose || !m_source)
        return false;
    const AudioWorkspaceSnapshot snapshot = this->snapshot();
    return stageStatus(snapshot, AudioWorkspaceStage::compose).isReachable &&
           generatorProjection(snapshot).executionReady;
}

// Checks the guard first, then the plan store. Without a store there is no plan to wait for, so
// only the guard decides.
bool ComposeHost::isExecutionEnabled() const
{
    if (isWriteUnderWay(revisionGuardState()))
        return false;
    if (!m_generatorPlan)
        return true;
    if (m_generatorPlan->isSaving())
        return false;
    return !m_generatorPlan->unresolvedWrite();
}

// Gives a text in just the cases where the plan store makes isExecutionEnabled() false; a guard
// that is writing blocks a generation without a notice from here. When a save runs while a write
// is unresolved, the saving flag is what gets passed on.
std::optional<QString> ComposeHost::planNotice() const
{
    if (!m_generatorPlan || (!m_generatorPlan->isSaving() && !m_generatorPlan->unresolvedWrite()))
        return std::nullopt;
    return composePlanNotice(m_generatorPlan->isSaving(), locale());
}

// Each step may be missing: the store, its preview, and the preferences inside the preview. The
// bar then gets no mode instead of a default one.
std::optional<QString> ComposeHost::planMode() const
{
    if (!m_generatorPlan || !m_generatorPlan->preview() || !m_generatorPlan->preview()->prefs)
        return std::nullopt;
    return m_generatorPlan->preview()->prefs->mode;
}

AudioSpeakerNames ComposeHost::speakerNames() const
{
    return m_source ? m_source->speakerNames() : AudioSpeakerNames();
}

// A transcript counts only in the loaded state; in any other state the callers work with no
// transcript, even if the state object still holds one.
std::optional<AudioTranscript> ComposeHost::loadedAudioTranscript() const
{
    if (!m_source)
        return std::nullopt;
    const AudioTranscriptState state = m_source->transcriptState();
    if (state.kind != AudioTranscriptState::Kind::loaded)
        return std::nullopt;
    return state.transcript;
}

// The project and the session come from the source but the file comes from the window's snapshot.
// Without a source the owner stays default, even if the window has a file.
AudioGeneratorPlanOwner ComposeHost::currentPlanOwner() const
{
    AudioGeneratorPlanOwner owner;
    if (m_source) {
        owner.projectID = m_source->selectedProjectID();
        owner.fileID = snapshot().audioFileID;
        owner.session = m_source->sessionGeneration();
    }
    return owner;
}

ScenarioGeneratorAvailabilityStatus ComposeHost::generatorAvailabilityStatus() const
{
    return tavlin::generatorAvailabilityStatus(generatorProjection(snapshot()),
                                               TavlinPresentationStrings::forLocale(locale()).studio);
}

void ComposeHost::openTranscript()
{
    if (m_route)
        m_route->selectExplicitly(AudioWorkspaceStage::transcript);
}

void ComposeHost::retryAvailability()
{
    selectComposeStage(&ComposeActions::recheckGeneratorAvailability);
}

void ComposeHost::recheckLocalApproval()
{
    selectComposeStage(&ComposeActions::refreshLegacyAudioApproval);
}

void ComposeHost::selectComposeStage(void (ComposeActions::*then)())
{
    // The stage change may re-evaluate or even end the host.
    const StageActionsRef<ComposeActions> actions = m_actions;
    if (m_route)
        m_route->selectExplicitly(AudioWorkspaceStage::compose);
    actions.call(then);
}

void ComposeHost::showVersions()
{
    if (m_route)
        m_route->selectExplicitly(AudioWorkspaceStage::scripts);
}

void ComposeHost::stageDidAppear()
{
    bindGeneratorPlan();
}

void ComposeHost::bindGeneratorPlan()
{
    if (!m_generatorPlan)
        return;
    // Binding comes before loading, so that the load is started for the current project, file and
    // session and not for those bound earlier.
    m_generatorPlan->bind(currentPlanOwner());
    loadGeneratorPlanIfUsable();
}

void ComposeHost::loadGeneratorPlanIfUsable()
{
    // Every condition is read afresh here, since binding may be followed by a load much later. A
    // refusal is silent; a later call to this method can still start the load.
    if (!m_generatorPlan || !m_route || m_route->selectedStage() != AudioWorkspaceStage::compose ||
        !planWritesEnabled() || !m_source)
        return;
    const AudioWorkspaceSnapshot snapshot = this->snapshot();
    if (!snapshot.audioFileID || !generatorProjection(snapshot).executionReady)
        return;
    // Only the load half of the file's functions is used; the identifier is dereferenced here,
    // which the check above allows.
    m_generatorPlan->loadIfNeeded(makeAudioStoryPlanFileFunctions(m_plan, *snapshot.audioFileID).load);
}

void ComposeHost::runComposerAction(ComposerRun run)
{
    // The button may have been pressed on a bar that is older than the composer's state, so
    // permission is read again at the click. Each run has its own flag: a composer that can retry
    // but not generate refuses a generate.
    const std::optional<ComposerReading> composer = this->composer();
    if (!composer || !(run == ComposerRun::generate ? composer->canGenerate : composer->canRetryGeneration))
        return;
    if (!isExecutionEnabled())
        return;
    const StageActionsRef<ComposeActions> actions = m_actions;
    if (run == ComposerRun::generate)
        actions.call(&ComposeActions::generateStory);
    else
        actions.call(&ComposeActions::retryStoryGeneration);
    if (m_route)
        m_route->selectExplicitly(AudioWorkspaceStage::scripts);
}

// Stops the evaluations only. The presenters are kept, so viewState() can still collect what the
// user left.
void ComposeHost::retire()
{
    m_pass.retire();
}

ComposeViewState ComposeHost::viewState() const
{
    ComposeViewState state;
    if (m_stage)
        state.stage = m_stage->viewState();
    // The file identifier is stored next to the plan state because restoreViewState() needs it to
    // tell whether the state belongs to the panel then shown.
    if (m_storyPlan) {
        state.planFileID = m_storyPlan->fileID();
        state.plan = m_storyPlan->state();
    }
    return state;
}

void ComposeHost::restoreViewState(const ComposeViewState &state)
{
    if (m_stage && state.stage)
        m_stage->restoreViewState(*state.stage);
    // State of one file must not land in the panel of another: if the project moved from file A to
    // file B in between, the plan part is dropped while the stage part is still restored.
    if (m_storyPlan && state.plan && m_storyPlan->fileID() == state.planFileID)
        m_storyPlan->restoreState(*state.plan);
}

void ComposeHost::requestEvaluation()
{
    m_pass.request();
}

void ComposeHost::reevaluate()
{
    // Retired, the host reads nothing, not even for a pass that is still running.
    if (m_pass.isRetired())
        return;
    const bool ran = m_pass.run([this] {
        // One snapshot serves both the choice of the body and the update of the stage, so the two
        // agree within a pass.
        const AudioWorkspaceSnapshot snapshot = this->snapshot();
        m_body = composeStageBody(snapshot, locale());
        // Must follow the assignment of the body, because the button titles are taken from its
        // panel.
        updatePanelButtons();
        if (m_body.kind == ScenarioComposeStageBody::Kind::stage)
            updateStage(snapshot);
        else
            dropStage();
        updateActionBar();
    });
    // Publishing waits for the end of the pass, so listeners find the body, the stage and the
    // action bar of the same evaluation. A call that did not run the pass itself publishes
    // nothing.
    if (ran)
        publishChanges();
}

// The three button objects live as long as the host and only their contents change, which is what
// lets their properties be CONSTANT. Without a panel the titles come from a default one.
void ComposeHost::updatePanelButtons()
{
    const ScenarioComposeAvailabilityPanel texts = m_body.panel.value_or(ScenarioComposeAvailabilityPanel{});
    // The buttons keep these closures, so they hold a guarded pointer: a click that arrives after
    // the host is gone does nothing.
    const QPointer<ComposeHost> self(this);
    m_openTranscriptButton->update(
        panelButton(texts.transcriptTitle, QStringLiteral("audio-studio-open-transcript"), theme(), [self] {
            if (self)
                self->openTranscript();
        }));
    m_retryButton->update(
        panelButton(texts.retryTitle, QStringLiteral("audio-studio-retry-availability"), theme(), [self] {
            if (self)
                self->retryAvailability();
        }));
    m_recheckButton->update(panelButton(
        texts.recheckTitle, QStringLiteral("audio-studio-recheck-local-approval"), theme(), [self] {
            if (self)
                self->recheckLocalApproval();
        }));
}

void ComposeHost::updateStage(const AudioWorkspaceSnapshot &snapshot)
{
    const AudioGeneratorPlanOwner owner = currentPlanOwner();
    // These functions are tied to the whole owner (project, file and session), whereas the plan
    // panel in updateStoryPlan() gets functions tied to the file alone.
    const AudioStoryPlanStudioFunctions plan = makeAudioStoryPlanStudioFunctions(m_plan, owner);

    ScenarioComposeStageInputs inputs;
    inputs.locale = locale();
    inputs.theme = theme();
    inputs.transcript = loadedAudioTranscript();
    inputs.speakerNames = speakerNames();
    inputs.isAccessibilityHidden = false;
    inputs.shortsGenerationState =
        m_source ? m_source->shortsGenerationState() : AudioShortsGenerationState::idle;
    inputs.offersShortCandidate = true;
    // A Short candidate needs an owner for its generation and an idle composer, so the offer is
    // closed while a story is generated or previewed.
    inputs.canGenerateShortCandidate = m_source && m_source->hasShortGenerationOwner() && !isComposerBusy();
    inputs.planWritesEnabled = planWritesEnabled();
    inputs.loadPlan = plan.load;
    inputs.savePlan = plan.save;

    // Runs before the stage is touched, because it may replace or remove the plan panel and the
    // stage must be handed the current one.
    updateStoryPlan(snapshot);
    if (!m_stage) {
        // A new stage takes the inputs through its constructor, so this branch returns before
        // setInputs(); the inputs have been moved from by then.
        m_stage = new ScenarioComposeStageViewPresenter(m_source, m_actions, m_generatorPlan, m_presentation,
                                                        m_window, std::move(inputs), this);
        m_stage->setStoryPlan(m_storyPlan);
        return;
    }
    // The panel is set before the inputs, so the stage does not take up new inputs while it still
    // refers to a panel that was just dropped.
    m_stage->setStoryPlan(m_storyPlan);
    m_stage->setInputs(std::move(inputs));
}

// Keeps at most one plan panel, for the snapshot's file. The same file updates the panel in place
// and so keeps its view state; another file replaces it; no file or no plan store removes it.
void ComposeHost::updateStoryPlan(const AudioWorkspaceSnapshot &snapshot)
{
    if (!snapshot.audioFileID || !m_generatorPlan) {
        // deleteLater() leaves the object alive until the event loop runs again, so code still on
        // the stack can finish with it. The pointer is cleared by hand because a QPointer turns
        // null only on the actual deletion.
        if (m_storyPlan)
            m_storyPlan->deleteLater();
        m_storyPlan = nullptr;
        return;
    }
    const QUuid fileID = *snapshot.audioFileID;
    const std::optional<AudioTranscript> transcript = loadedAudioTranscript();
    const AudioStoryPlanStudioFunctions functions = makeAudioStoryPlanFileFunctions(m_plan, fileID);
    const std::optional<ComposerReading> composer = this->composer();
    const bool manualOnly = composer && composer->draft.useOnlyManualSelection;
    // With a panel for file A and a snapshot of file B, the panel is dropped here and the next
    // block builds one for B in the same pass.
    if (m_storyPlan && m_storyPlan->fileID() != fileID) {
        m_storyPlan->deleteLater();
        m_storyPlan = nullptr;
    }
    if (!m_storyPlan) {
        AudioStoryPlanStudioViewPresenter::Configuration configuration;
        configuration.fileID = fileID;
        configuration.locale = locale();
        configuration.segments = transcript ? transcript->segments : QList<AudioTranscriptSegment>{};
        configuration.manualOnly = manualOnly;
        configuration.writesEnabled = planWritesEnabled();
        configuration.load = functions.load;
        configuration.save = functions.save;
        configuration.externallyManaged = true;
        configuration.compactRows = true;
        m_storyPlan = new AudioStoryPlanStudioViewPresenter(m_generatorPlan, std::move(configuration), this);
        // Theme and speaker names are not part of the configuration, so a new panel gets them
        // separately.
        m_storyPlan->setTheme(theme());
        m_storyPlan->setSpeakerNames(speakerNames());
        return;
    }
    // An existing panel gets again whatever may have changed since the last pass, including the
    // functions, which were made anew above. A value added to the configuration needs a line here
    // too, or it would stay as first set.
    m_storyPlan->setLocale(locale());
    m_storyPlan->setTheme(theme());
    m_storyPlan->setSegments(transcript ? transcript->segments : QList<AudioTranscriptSegment>{});
    m_storyPlan->setSpeakerNames(speakerNames());
    m_storyPlan->setManualOnly(manualOnly);
    m_storyPlan->setFunctions(functions.load, functions.save);
    m_storyPlan->setWritesEnabled(planWritesEnabled());
}

// Clearing both pointers now lets publishChanges() announce a null stage in this same evaluation,
// before the old presenters are deleted.
void ComposeHost::dropStage()
{
    if (m_stage)
        m_stage->deleteLater();
    m_stage = nullptr;
    if (m_storyPlan)
        m_storyPlan->deleteLater();
    m_storyPlan = nullptr;
}

void ComposeHost::updateActionBar()
{
    // Beyond the rule for showing the bar, a composer reading is needed; when either goes away,
    // the bar goes too, and a later evaluation builds a new one.
    if (!showsComposeActionBar() || !composer()) {
        if (m_actionBar)
            m_actionBar->deleteLater();
        m_actionBar = nullptr;
        return;
    }
    ScenarioComposeActionBarInputs inputs;
    inputs.locale = locale();
    inputs.theme = theme();
    inputs.isAccessibilityHidden = false;
    inputs.isExecutionEnabled = isExecutionEnabled();
    inputs.planNotice = planNotice();
    inputs.planMode = planMode();
    if (!m_actionBar) {
        m_actionBar = new ScenarioComposeActionBarPresenter(m_source, m_actions, std::move(inputs), this);
        // The signals are connected only when a bar is created. Later evaluations take the path
        // below, so one click never leads to two runs.
        connect(m_actionBar, &ScenarioComposeActionBarPresenter::generateRequested, this,
                [this] { runComposerAction(ComposerRun::generate); });
        connect(m_actionBar, &ScenarioComposeActionBarPresenter::retryRequested, this,
                [this] { runComposerAction(ComposerRun::retry); });
        connect(m_actionBar, &ScenarioComposeActionBarPresenter::versionsRequested, this,
                &ComposeHost::showVersions);
        return;
    }
    m_actionBar->setInputs(std::move(inputs));
}

// Compares each value with the one last announced, so it may be called after any change at no cost
// in needless property signals. A new property whose value comes from an evaluation needs an entry
// here, or its bindings would go stale.
void ComposeHost::publishChanges()
{
    if (m_published.content.update(content()))
        Q_EMIT contentChanged();
    if (m_published.panel.update(panel()))
        Q_EMIT panelChanged();
    if (m_published.panelBackground.update(panelBackground()))
        Q_EMIT panelBackgroundChanged();
    if (m_published.panelOutline.update(panelOutline()))
        Q_EMIT panelOutlineChanged();
    if (m_published.panelText.update(panelText()))
        Q_EMIT panelTextChanged();
    if (m_published.panelSecondaryText.update(panelSecondaryText()))
        Q_EMIT panelSecondaryTextChanged();
    if (m_published.stage.update(stage()))
        Q_EMIT stageChanged();
    if (m_published.actionBar.update(actionBar()))
        Q_EMIT actionBarChanged();
    if (m_published.nextStepBarHeight.update(nextStepBarHeight()))
        Q_EMIT nextStepBarHeightChanged();
    // Emitted even when no property differed, because some of what listeners read has no property
    // here, such as the plan panel or isExecutionEnabled().
    Q_EMIT changed();
}

} // namespace tavlin
