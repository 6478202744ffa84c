/*
 * Keeps the compose stage's presenters in step with the workspace. Changes in the source,
 * composer, plan store, route and presentation owner request an evaluation, while locale and theme
 * changes run one directly. An evaluation takes a snapshot, decides the body, creates, updates or
 * drops the stage, story plan and action bar presenters, and then publishes what changed. Button
 * actions come back through the host, which checks the composer, the revision guard and the plan
 * store before a generation starts and then moves the route. After retire no further evaluation
 * starts.
 */
#include "ui/compose/ScenarioComposeStageHost.h"

#include "content/AudioWorkspaceGeneratorProjection.h"
#include "content/AudioWorkspaceStageStatus.h"
#include "content/ScenarioComposer.h"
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

namespace tavlin {

namespace {

using Kind = ScenarioComposerState::Kind;
using Guard = AudioStoryRevisionGuardState::Kind;

// Recovering counts as writing. The other guard kinds let a generation through, which is looser
// than planWritesEnabled, where the guard has to be available.
bool isWriteUnderWay(const AudioStoryRevisionGuardState &guard)
{
    return guard.kind == Guard::writing || guard.kind == Guard::recovering;
}

// The palette is taken at the time of the call, so a button has to be built again after a theme
// change; updatePanelButtons does this on each evaluation.
MaterialsPrimaryActionButton panelButton(QString title, QString identifier, TavlinTheme theme,
                                         std::function<void()> action)
{
    return {std::move(title), std::move(identifier), TavlinThemePalette::palette(theme), true,
            std::move(action)};
}

} // namespace

// The composer is read from the source once, and the other owners may be null. The three button
// coordinators start with empty actions and get their titles and callbacks from the evaluation at
// the end of the constructor.
ScenarioComposeStageHost::ScenarioComposeStageHost(ComposeSource &source, ComposeActions &actions,
                                                   AudioStoryPlanOperations plan,
                                                   ScenarioComposeHostOwners owners, QObject *parent)
    : QObject(parent), m_source(&source), m_actions(&actions), m_plan(std::move(plan)),
      m_composer(source.composer()), m_generatorPlan(owners.generatorPlan), m_route(owners.workspaceRoute),
      m_presentation(owners.workspacePresentation), m_settings(owners.presentationSettings),
      m_openTranscriptButton(new MaterialsButtonCoordinator(MaterialsPrimaryActionButton{}, this)),
      m_retryButton(new MaterialsButtonCoordinator(MaterialsPrimaryActionButton{}, this)),
      m_recheckButton(new MaterialsButtonCoordinator(MaterialsPrimaryActionButton{}, this)),
      m_turn(this, [this] { reevaluate(); })
{
    connect(&source, &ComposeSource::changed, this, &ScenarioComposeStageHost::requestEvaluation);
    if (m_composer)
        connect(m_composer, &ScenarioComposer::changed, this, &ScenarioComposeStageHost::requestEvaluation);
    if (m_generatorPlan)
        connect(m_generatorPlan, &AudioStoryPlanStudioStore::changed, this,
                &ScenarioComposeStageHost::requestEvaluation);
    if (m_route)
        connect(m_route, &AudioWorkspaceRouteController::changed, this,
                &ScenarioComposeStageHost::requestEvaluation);
    if (m_presentation)
        connect(m_presentation, &AudioWorkspacePresentationLifecycleOwner::changed, this,
                &ScenarioComposeStageHost::requestEvaluation);
    // These two go straight to reevaluate and not through m_turn, so texts and colours do not wait
    // for a later turn.
    if (m_settings) {
        connect(m_settings, &TavlinPresentationSettings::localeChanged, this,
                &ScenarioComposeStageHost::reevaluate);
        connect(m_settings, &TavlinPresentationSettings::themeChanged, this,
                &ScenarioComposeStageHost::reevaluate);
    }
    reevaluate();
}

ScenarioComposeStageHost::~ScenarioComposeStageHost() = default;

// Without a source a default snapshot is used, so callers need no null test of their own.
AudioWorkspaceSnapshot ScenarioComposeStageHost::snapshot() const
{
    return m_source ? m_source->snapshot() : AudioWorkspaceSnapshot{};
}

AudioStoryRevisionGuardState ScenarioComposeStageHost::revisionGuardState() const
{
    return m_source ? m_source->revisionGuardState() : AudioStoryRevisionGuardState::idle();
}

TavlinPresentationLocale ScenarioComposeStageHost::locale() const
{
    return m_settings ? m_settings->locale() : TavlinPresentationLocale::en;
}

TavlinTheme ScenarioComposeStageHost::theme() const
{
    return m_settings ? m_settings->theme() : TavlinTheme::light;
}

// No composer counts as not busy, which leaves planWritesEnabled to the guard alone.
bool ScenarioComposeStageHost::isComposerBusy() const
{
    if (!m_composer)
        return false;
    const Kind kind = m_composer->state().kind;
    return kind == Kind::generating || kind == Kind::previewing;
}

QString ScenarioComposeStageHost::content() const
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

ScenarioComposeStageViewPresenter *ScenarioComposeStageHost::stage() const
{
    return m_stage;
}

ScenarioComposeActionBarPresenter *ScenarioComposeStageHost::actionBar() const
{
    return m_actionBar;
}

AudioStoryPlanStudioViewPresenter *ScenarioComposeStageHost::storyPlanPanel() const
{
    return m_storyPlan;
}

QVariantMap ScenarioComposeStageHost::panel() const
{
    return m_body.panel ? m_body.panel->toVariant() : QVariantMap();
}

QColor ScenarioComposeStageHost::panelBackground() const
{
    return ScenarioComposeSystemColors::of(theme()).controlBackground;
}

QColor ScenarioComposeStageHost::panelOutline() const
{
    return ScenarioComposeSystemColors::of(theme()).quaternaryLabel;
}

QColor ScenarioComposeStageHost::panelText() const
{
    return colorFromHex(TavlinThemePalette::palette(theme()).primaryText);
}

QColor ScenarioComposeStageHost::panelSecondaryText() const
{
    return ScenarioComposeSystemColors::of(theme()).secondaryLabel;
}

void ScenarioComposeStageHost::setNextStepBarHeight(double height)
{
    // qFuzzyCompare compares relative to the smaller value, so 0 against a tiny nonzero height
    // would count as different. Adding 1 to both avoids that: 0 and 0 compare as 1 and 1 and
    // return, 0 and 44 compare as 1 and 45 and are stored.
    if (qFuzzyCompare(m_nextStepBarHeight + 1, height + 1))
        return;
    m_nextStepBarHeight = height;
    // This height is published with the other values and so also emits changed, whereas
    // setActionBarHeight emits its own signal alone.
    publishChanges();
}

void ScenarioComposeStageHost::setActionBarHeight(double height)
{
    if (qFuzzyCompare(m_actionBarHeight + 1, height + 1))
        return;
    m_actionBarHeight = height;
    Q_EMIT actionBarHeightChanged();
}

// An idle guard is not enough. Without a source the guard reads as idle, so writes are then off.
bool ScenarioComposeStageHost::planWritesEnabled() const
{
    const AudioStoryRevisionGuardState guard = revisionGuardState();
    return guard.kind == Guard::available && !isComposerBusy();
}

bool ScenarioComposeStageHost::showsComposeActionBar() const
{
    if (!m_route || m_route->selectedStage() != AudioWorkspaceStage::compose || !m_source)
        return false;
    // Both tests below use this one snapshot, so reachability and readiness describe the same
    // moment.
    const AudioWorkspaceSnapshot snapshot = m_source->snapshot();
    return stageStatus(snapshot, AudioWorkspaceStage::compose).isReachable &&
           generatorProjection(snapshot).executionReady;
}

// A running revision write blocks first. Without a plan store nothing else can block; with one, a
// save in progress or a write whose outcome is unresolved does.
bool ScenarioComposeStageHost::isExecutionEnabled() const
{
    if (isWriteUnderWay(revisionGuardState()))
        return false;
    if (!m_generatorPlan)
        return true;
    if (m_generatorPlan->isSaving())
        return false;
    return !m_generatorPlan->unresolvedWrite();
}

// Covers only the plan store's reasons for blocking execution; when the revision guard alone
// blocks, there is no notice. If the plan is saving and also has an unresolved write, the saving
// flag decides what is passed on.
std::optional<QString> ScenarioComposeStageHost::planNotice() const
{
    if (!m_generatorPlan || (!m_generatorPlan->isSaving() && !m_generatorPlan->unresolvedWrite()))
        return std::nullopt;
    return composePlanNotice(m_generatorPlan->isSaving(), locale());
}

std::optional<QString> ScenarioComposeStageHost::planMode() const
{
    if (!m_generatorPlan || !m_generatorPlan->preview() || !m_generatorPlan->preview()->prefs)
        return std::nullopt;
    return m_generatorPlan->preview()->prefs->mode;
}

// A state other than loaded gives no transcript, even if the state object carries one.
// updateStoryPlan turns that into an empty segment list.
std::optional<AudioTranscript> ScenarioComposeStageHost::loadedAudioTranscript() const
{
    if (!m_source)
        return std::nullopt;
    const AudioTranscriptState state = m_source->transcriptState();
    if (state.kind != AudioTranscriptState::Kind::loaded)
        return std::nullopt;
    return state.transcript;
}

// Project, file and session together say whom the plan belongs to, so the same file in a new
// session is a different owner. Without a source the owner keeps its defaults.
AudioGeneratorPlanOwner ScenarioComposeStageHost::currentPlanOwner() const
{
    AudioGeneratorPlanOwner owner;
    if (m_source) {
        owner.projectID = m_source->selectedProjectID();
        owner.fileID = m_source->snapshot().audioFileID;
        owner.session = m_source->sessionGeneration();
    }
    return owner;
}

ScenarioGeneratorAvailabilityStatus ScenarioComposeStageHost::generatorAvailabilityStatus() const
{
    // The qualifier is needed: the member of the same name hides the free function, and an
    // unqualified call would find the member, which takes no arguments.
    return tavlin::generatorAvailabilityStatus(generatorProjection(snapshot()),
                                               TavlinPresentationStrings::forLocale(locale()).studio);
}

void ScenarioComposeStageHost::openTranscript()
{
    if (m_route)
        m_route->selectExplicitly(AudioWorkspaceStage::transcript);
}

void ScenarioComposeStageHost::retryAvailability()
{
    // The callback holds its own copies of source and actions and does not reach through the host,
    // which the stage change may re-evaluate. The actions are called only while the source is
    // there.
    selectComposeStage([source = m_source, actions = m_actions] {
        if (source)
            actions->recheckGeneratorAvailability();
    });
}

void ScenarioComposeStageHost::recheckLocalApproval()
{
    selectComposeStage([source = m_source, actions = m_actions] {
        if (source)
            actions->refreshLegacyAudioApproval();
    });
}

void ScenarioComposeStageHost::selectComposeStage(const std::function<void()> &then)
{
    const std::function<void()> operation = then; // the stage change may re-evaluate the host
    if (m_route)
        m_route->selectExplicitly(AudioWorkspaceStage::compose);
    // Runs after the stage change, and also when there is no route.
    if (operation)
        operation();
}

void ScenarioComposeStageHost::stageDidAppear()
{
    bindGeneratorPlan();
}

// Binding comes first so that the load that follows is made for the current project, file and
// session.
void ScenarioComposeStageHost::bindGeneratorPlan()
{
    if (!m_generatorPlan)
        return;
    m_generatorPlan->bind(currentPlanOwner());
    loadGeneratorPlanIfUsable();
}

// Loads only while compose is selected, plan writes are enabled, a file is present and the
// generator can execute. A refused load is not queued; it takes another call to try again.
void ScenarioComposeStageHost::loadGeneratorPlanIfUsable()
{
    if (!m_generatorPlan || !m_route || m_route->selectedStage() != AudioWorkspaceStage::compose ||
        !planWritesEnabled() || !m_source)
        return;
    const AudioWorkspaceSnapshot snapshot = m_source->snapshot();
    if (!snapshot.audioFileID || !generatorProjection(snapshot).executionReady)
        return;
    m_generatorPlan->loadIfNeeded(makeAudioStoryPlanFileFunctions(m_plan, *snapshot.audioFileID).load);
}

// Repeats the checks of isExecutionEnabled when the button is pressed, because the guard or the
// plan may have changed since the bar was last updated.
void ScenarioComposeStageHost::runComposerAction(const std::function<bool(const ScenarioComposer &)> &canRun,
                                                 const std::function<void(ScenarioComposer &)> &action)
{
    if (!m_composer || !canRun(*m_composer))
        return;
    if (isWriteUnderWay(revisionGuardState()))
        return;
    if (m_generatorPlan && (m_generatorPlan->isSaving() || m_generatorPlan->unresolvedWrite()))
        return;
    // The action comes before the stage change, so the scripts stage is selected after the
    // composer has been told to start. A refused action leaves the route where it is.
    action(*m_composer);
    if (m_route)
        m_route->selectExplicitly(AudioWorkspaceStage::scripts);
}

// Stops later evaluations, requested or direct, but drops no presenter; those remain children of
// the host.
void ScenarioComposeStageHost::retire()
{
    m_retired = true;
    m_turn.markRun();
}

ScenarioComposeStageHostViewState ScenarioComposeStageHost::viewState() const
{
    ScenarioComposeStageHostViewState state;
    if (m_stage)
        state.stage = m_stage->viewState();
    if (m_storyPlan) {
        // The file goes with the plan state so that restoreViewState can tell whose state it is.
        state.planFileID = m_storyPlan->fileID();
        state.plan = m_storyPlan->state();
    }
    return state;
}

// Applies only to presenters that exist at the time; state for an absent one is ignored, not kept
// for later. Plan state saved for file A is skipped when the panel now shows file B.
void ScenarioComposeStageHost::restoreViewState(const ScenarioComposeStageHostViewState &state)
{
    if (m_stage && state.stage)
        m_stage->restoreViewState(*state.stage);
    if (m_storyPlan && state.plan && m_storyPlan->fileID() == state.planFileID)
        m_storyPlan->restoreState(*state.plan);
}

void ScenarioComposeStageHost::requestEvaluation()
{
    if (m_retired)
        return;
    // A change that arrives during an evaluation asks the running loop for another pass; otherwise
    // m_turn takes the request and its callback is reevaluate.
    if (m_evaluating)
        m_evaluateAgain = true;
    else
        m_turn.request();
}

// Brings everything up to date in one go and is guarded against re-entry: a nested call only sets
// m_evaluateAgain and returns, so presenters are not replaced in the middle of a pass.
void ScenarioComposeStageHost::reevaluate()
{
    if (m_retired)
        return;
    if (m_evaluating) {
        m_evaluateAgain = true;
        return;
    }
    m_evaluating = true;
    m_turn.markRun();
    do {
        // Cleared before the snapshot is taken, so a change during the pass sets it again. If
        // updateStage makes the composer report a change, a second pass runs on a fresh snapshot,
        // and the result is published once.
        m_evaluateAgain = false;
        const AudioWorkspaceSnapshot snapshot = this->snapshot();
        m_body = composeStageBody(snapshot, locale());
        // Needs the new m_body, as the button titles come from its panel.
        updatePanelButtons();
        if (m_body.kind == ScenarioComposeStageBody::Kind::stage)
            updateStage(snapshot);
        else
            dropStage();
        updateActionBar();
    } while (m_evaluateAgain);
    // Cleared before publishing. A slot that asks for an evaluation then starts a new one; with
    // the flag still set it would only mark m_evaluateAgain after the loop had ended.
    m_evaluating = false;
    publishChanges();
}

void ScenarioComposeStageHost::updatePanelButtons()
{
    // For the stage body there is no panel, and the buttons get blank titles. They are updated,
    // not recreated, so their pointers stay the same.
    const ScenarioComposeAvailabilityPanel texts = m_body.panel.value_or(ScenarioComposeAvailabilityPanel{});
    const QPointer<ScenarioComposeStageHost> self(this);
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

// Collects the inputs afresh on each evaluation and either creates the stage presenter with them
// or passes them to the existing one, which lets it live on across updates.
void ScenarioComposeStageHost::updateStage(const AudioWorkspaceSnapshot &snapshot)
{
    const AudioGeneratorPlanOwner owner = currentPlanOwner();
    const AudioStoryPlanStudioFunctions plan = makeAudioStoryPlanStudioFunctions(m_plan, owner);

    ScenarioComposeStageInputs inputs;
    inputs.locale = locale();
    inputs.theme = theme();
    inputs.transcript = loadedAudioTranscript();
    inputs.isAccessibilityHidden = false;
    inputs.shortsGenerationState =
        m_source ? m_source->shortsGenerationState() : AudioShortsGenerationState::idle;
    inputs.onGenerateShorts = [source = m_source, actions = m_actions] {
        if (source)
            actions->generateShortCandidates();
    };
    inputs.onGenerateShortCandidate = [source = m_source,
                                       actions = m_actions](const AudioShortCandidate &candidate) {
        if (!source)
            return;
        const bool presented = actions->selectShortCandidate(candidate);
        // Tested a second time because selecting the candidate may have taken the source away.
        if (source)
            actions->setShortGeneratorPresented(presented);
    };
    inputs.canGenerateShortCandidate = m_source && m_source->hasShortGenerationOwner() && !isComposerBusy();
    inputs.planWritesEnabled = planWritesEnabled();
    inputs.loadPlan = plan.load;
    inputs.savePlan = plan.save;
    // The expanded flag is read from and written to the presentation owner, so it outlasts a stage
    // presenter that dropStage removes. Without an owner it reads as collapsed.
    const QPointer<AudioWorkspacePresentationLifecycleOwner> presentation = m_presentation;
    inputs.isAdvancedExpanded = [presentation] {
        return presentation && presentation->isScenarioAdvancedExpanded();
    };
    inputs.setAdvancedExpanded = [presentation](bool expanded) {
        if (presentation)
            presentation->setScenarioAdvancedExpanded(expanded);
    };

    // Has to run before the stage is touched: it may replace or clear m_storyPlan, and the stage
    // must be given the current pointer and not one that is due for deletion.
    updateStoryPlan(snapshot);
    if (!m_stage) {
        m_stage = new ScenarioComposeStageViewPresenter(m_composer, m_generatorPlan, std::move(inputs), this);
        m_stage->setStoryPlan(m_storyPlan);
        // The inputs have been moved into the new presenter, so the update path below must not run
        // with them.
        return;
    }
    m_stage->setStoryPlan(m_storyPlan);
    m_stage->setInputs(std::move(inputs));
}

// Keeps one plan panel for each file shown. Its presenter is reused while the file stays the same,
// replaced when the file changes, and dropped when there is no file or no plan store.
void ScenarioComposeStageHost::updateStoryPlan(const AudioWorkspaceSnapshot &snapshot)
{
    if (!snapshot.audioFileID || !m_generatorPlan) {
        // Deletion is deferred, as the evaluation may have been set off from a call inside the
        // presenter itself. The pointer is cleared at once, so nothing here uses it meanwhile.
        if (m_storyPlan)
            m_storyPlan->deleteLater();
        m_storyPlan = nullptr;
        return;
    }
    const QUuid fileID = *snapshot.audioFileID;
    const std::optional<AudioTranscript> transcript = loadedAudioTranscript();
    const AudioStoryPlanStudioFunctions functions = makeAudioStoryPlanFileFunctions(m_plan, fileID);
    const bool manualOnly = m_composer && m_composer->draft().useOnlyManualSelection;
    // The file is given only at creation, so going from file A to file B needs a new presenter,
    // while a new transcript for file A goes through the setters below.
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
        // This flag and compactRows are set only at creation; the update path does not touch them.
        configuration.externallyManaged = true;
        configuration.compactRows = true;
        m_storyPlan = new AudioStoryPlanStudioViewPresenter(m_generatorPlan, std::move(configuration), this);
        // The configuration filled above carries no theme, so a new presenter gets it separately.
        m_storyPlan->setTheme(theme());
        return;
    }
    m_storyPlan->setLocale(locale());
    m_storyPlan->setTheme(theme());
    m_storyPlan->setSegments(transcript ? transcript->segments : QList<AudioTranscriptSegment>{});
    m_storyPlan->setManualOnly(manualOnly);
    m_storyPlan->setFunctions(functions.load, functions.save);
    m_storyPlan->setWritesEnabled(planWritesEnabled());
}

// Clears both pointers at once, so publishChanges already reports no stage while the objects await
// deletion.
void ScenarioComposeStageHost::dropStage()
{
    if (m_stage)
        m_stage->deleteLater();
    m_stage = nullptr;
    if (m_storyPlan)
        m_storyPlan->deleteLater();
    m_storyPlan = nullptr;
}

// Decided apart from the body: the bar also depends on the selected stage, so it goes when another
// stage is opened even though the stage presenter may remain.
void ScenarioComposeStageHost::updateActionBar()
{
    if (!showsComposeActionBar() || !m_composer) {
        if (m_actionBar)
            m_actionBar->deleteLater();
        m_actionBar = nullptr;
        return;
    }
    const QPointer<ScenarioComposeStageHost> self(this);
    ScenarioComposeActionBarInputs inputs;
    inputs.locale = locale();
    inputs.theme = theme();
    // The bar can outlast a check made when it was built, so the test and the action are handed
    // over together and runComposerAction evaluates them on the press.
    inputs.generate = [self] {
        if (self)
            self->runComposerAction([](const ScenarioComposer &c) { return c.canGenerate(); },
                                    [](ScenarioComposer &c) { c.generate(); });
    };
    inputs.retry = [self] {
        if (self)
            self->runComposerAction([](const ScenarioComposer &c) { return c.canRetryGeneration(); },
                                    [](ScenarioComposer &c) { c.retryGeneration(); });
    };
    inputs.isAccessibilityHidden = false;
    inputs.isExecutionEnabled = isExecutionEnabled();
    inputs.planNotice = planNotice();
    inputs.planMode = planMode();
    inputs.showVersions = [self] {
        if (self && self->m_route)
            self->m_route->selectExplicitly(AudioWorkspaceStage::scripts);
    };
    if (!m_actionBar) {
        m_actionBar = new ScenarioComposeActionBarPresenter(m_composer, std::move(inputs), this);
        return;
    }
    m_actionBar->setInputs(std::move(inputs));
}

// Emits a property's signal only when update on its published copy returns true. For the stage and
// action bar the value is the pointer, so their signals concern a presenter being created,
// replaced or dropped, not a change inside it.
void ScenarioComposeStageHost::publishChanges()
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
    // Sent on every call, even if no other signal was. It also covers the story plan panel, which
    // gets no signal of its own here.
    Q_EMIT changed();
}

} // namespace tavlin
