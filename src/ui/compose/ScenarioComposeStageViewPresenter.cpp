/*
 * Turns the composer's draft, the host's inputs, the plan store and the stage's own view state
 * into the values the views show. Changes lead to refresh(), which takes one snapshot, recomputes
 * the sections from it and has publishChanges() signal what differs. In the other direction, draft
 * changes go through edit() to the actions object, and view changes through setView(). Adding a
 * segment to the plan runs as a task on the store, whose changed signal requests a further
 * refresh. Source, store and presentation owner may be absent; the snapshot then keeps its
 * defaults for them.
 */
#include "ui/compose/ScenarioComposeStageViewPresenter.h"

#include "ui/compose/ScenarioComposeFineTuningSection.h"
#include "ui/compose/ScenarioComposeMaterialSection.h"
#include "ui/compose/ScenarioComposeParametersSection.h"
#include "ui/compose/ScenarioComposeStatusSection.h"
#include "ui/compose/ScenarioComposeSummaryCounters.h"
#include "ui/workspace/AudioWorkspacePresentationLifecycleOwner.h"
#include "ui/workspace/StageWindow.h"

#include <QVariantList>

namespace tavlin {

namespace {

// Compares the address of the segment data instead of its contents, which keeps the check cheap
// for long transcripts. Equal segments in another buffer count as a change, which costs only a
// rebuild of the quote index. Two absent transcripts are the same.
bool sameTranscript(const std::optional<AudioTranscript> &a, const std::optional<AudioTranscript> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // The model hands the same shared segment list while the transcript stays.
    return a->fileID == b->fileID && a->segments.size() == b->segments.size() &&
           a->segments.constData() == b->segments.constData();
}

// A free coroutine with parameters by value: they are copied into its frame and outlive the lambda
// that starts it, also while it is suspended. A store destroyed before the start leaves the
// QPointer null, and the task ends without doing anything.
QCoro::Task<void> includeInPlan(QPointer<AudioStoryPlanStudioStore> store, QUuid segmentID,
                                AudioStoryPlanLoad load, AudioStoryPlanSave save, std::stop_token stop)
{
    if (!store)
        co_return;
    co_await store->add(segmentID, std::move(load), std::move(save), stop);
}

} // namespace

// The inputs argument is moved into m_inputs, and the later initialisers read m_inputs instead of
// the argument. Members are initialised in their declaration order, so m_inputs has to stay
// declared before m_quoteIndex and m_candidatesPanel.
ScenarioComposeStageViewPresenter::ScenarioComposeStageViewPresenter(
    ComposeSource *source, StageActionsRef<ComposeActions> actions, AudioStoryPlanStudioStore *planStore,
    AudioWorkspacePresentationLifecycleOwner *presentation, StageWindow *window, ScenarioComposeStageInputs inputs,
    QObject *parent)
    : QObject(parent), m_source(source), m_actions(actions), m_planStore(planStore),
      m_presentation(presentation), m_window(window), m_inputs(std::move(inputs)), m_quoteIndex(m_inputs.transcript),
      m_candidatesPanel(new AudioShortGenerationCandidatesPanelPresenter({}, m_inputs.locale, false, this)),
      m_turn(this, [this] { refresh(); })
{
    connect(m_candidatesPanel, &AudioShortGenerationCandidatesPanelPresenter::candidateSelected, this,
            &ScenarioComposeStageViewPresenter::chooseShortCandidate);
    // Signals from the source and the store ask m_turn for a refresh instead of running it inside
    // the signal; m_turn was given refresh() as its callback.
    const auto requestRefresh = [this] { m_turn.request(); };
    if (m_source) {
        connect(m_source, &ComposeSource::composerChanged, this, requestRefresh);
        connect(m_source, &ComposeSource::composerProgressChanged, this, requestRefresh);
    }
    if (m_planStore)
        connect(m_planStore, &AudioStoryPlanStudioStore::changed, this, requestRefresh);
    refresh();
    {
        const QSignalBlocker quiet(this);
        publishChanges();
    }
}

void ScenarioComposeStageViewPresenter::setInputs(ScenarioComposeStageInputs inputs)
{
    // The comparison and the new index both need the incoming transcript, so they come before the
    // move. Other input changes, such as theme or locale, keep the index.
    if (!sameTranscript(m_inputs.transcript, inputs.transcript))
        m_quoteIndex = ScenarioMomentQuoteIndex(inputs.transcript);
    m_inputs = std::move(inputs);
    refresh();
}

void ScenarioComposeStageViewPresenter::setStoryPlan(AudioStoryPlanStudioViewPresenter *storyPlan)
{
    if (m_storyPlan == storyPlan)
        return;
    m_storyPlan = storyPlan;
    refresh();
}

ScenarioComposeStageSnapshot ScenarioComposeStageViewPresenter::snapshot() const
{
    ScenarioComposeStageSnapshot s;
    // The reading is a local copy, so its parts can be moved out. Without a composer, draft and
    // state keep their defaults, and context and summary stay empty.
    if (std::optional<ComposerReading> composer = this->composer()) {
        s.draft = std::move(composer->draft);
        s.state = std::move(composer->state);
        s.context = std::move(composer->context);
        s.summary = std::move(composer->materialSummary);
        s.canRetry = composer->canRetryGeneration;
    }
    s.locale = m_inputs.locale;
    s.theme = m_inputs.theme;
    s.transcript = m_inputs.transcript;
    s.speakerNames = m_inputs.speakerNames;
    s.isAccessibilityHidden = m_inputs.isAccessibilityHidden;
    s.hasStoryPlan = m_storyPlan != nullptr;
    s.planWritesEnabled = m_inputs.planWritesEnabled;
    if (m_planStore) {
        s.plan.isReadyForEdits = m_planStore->canEdit();
        s.plan.items = m_planStore->items();
        // Without a preview or its preferences the plan counts as switched on and nothing as
        // removed. A missing list of removed ids is read as an empty one.
        if (const auto &preview = m_planStore->preview(); preview && preview->prefs) {
            s.plan.modeOff = preview->prefs->mode == u"off";
            for (const QUuid &id : preview->prefs->removedSegmentIds.value_or(QList<QUuid>{}))
                s.plan.removedSegmentIDs.insert(id);
        }
    }
    s.shortsGenerationState = m_inputs.shortsGenerationState;
    s.offersShortCandidate = m_inputs.offersShortCandidate;
    s.canGenerateShortCandidate = m_inputs.canGenerateShortCandidate;
    s.isAdvancedExpanded = isAdvancedExpanded();
    s.view = m_view;
    // Has to come after the summary is set above, since the findings are taken from it.
    s.readFindings();
    return s;
}

void ScenarioComposeStageViewPresenter::refresh()
{
    m_turn.markRun();
    // The sections are computed from this one snapshot, so they agree with each other even if a
    // source changes later.
    const ScenarioComposeStageSnapshot s = snapshot();
    m_status = composeStatusCard(s).toVariant(s.theme);
    const std::optional<ScenarioComposeRecommendation> recommendation = composeRecommendation(s);
    // An empty map stands for no recommendation.
    m_recommendation = recommendation ? recommendation->toVariant() : QVariantMap();
    m_columns = composeColumns(s).toVariant();
    m_parameters = composeParameters(s).toVariant();
    m_counters = summaryCounterList(composeSummaryCounters(s));
    m_tabs = composeVariantList(composeMaterialTabs(s));
    m_themes = composeThemes(s).toVariant();
    m_motifs = composeMotifs(s).toVariant();
    m_speakers = composeSpeakers(s).toVariant();
    m_hasMoments = !s.standoutMoments.isEmpty();
    m_moments = composeMoments(s, m_quoteIndex).toVariant();
    const ScenarioComposeFineTuning tuning = composeFineTuning(s);
    m_fineTuning = tuning.toVariant();
    m_pickerTexts = ScenarioSourceQuotePickerTexts::of(s).toVariant();
    // The picker's results are updated on each refresh, also while it is closed, so they match the
    // transcript and query when it opens.
    m_picker.update(s.transcript, s.view.momentQuery, s.speakerNames);
    // The candidates panel is a presenter of its own and is fed through its setters. This happens
    // before publishChanges(), so listeners to this object's signals find the panel up to date.
    m_candidatesPanel->setCandidates(tuning.hookClips.candidates);
    m_candidatesPanel->setEnabled(tuning.hookClips.candidatesEnabled);
    m_candidatesPanel->setLocale(s.locale);
    m_candidatesPanel->setSpeakerNames(s.speakerNames);
    publishChanges();
}

void ScenarioComposeStageViewPresenter::setView(const ScenarioComposeStageState &view)
{
    // Actions may pass in a view state without checking whether it differs; an equal one costs no
    // rebuild. Code that writes m_view directly, as tabFocusChanged() does, gets no refresh.
    if (view == m_view)
        return;
    m_view = view;
    refresh();
}

QColor ScenarioComposeStageViewPresenter::warningBackground() const
{
    // The colour getters compute from the current theme on each call and are not stored by
    // refresh(); publishChanges() compares their results to detect a theme change.
    return colorFromHex(TavlinThemePalette::palette(m_inputs.theme).warning.background);
}

QColor ScenarioComposeStageViewPresenter::stateCardBackground() const
{
    return ScenarioComposeSystemColors::of(m_inputs.theme).textBackground;
}

QColor ScenarioComposeStageViewPresenter::stateCardOutline() const
{
    return ScenarioComposeSystemColors::of(m_inputs.theme).separator;
}

QColor ScenarioComposeStageViewPresenter::orange() const
{
    return ScenarioComposeSystemColors::of(m_inputs.theme).orange;
}

void ScenarioComposeStageViewPresenter::setWorkspaceWidth(double width)
{
    ScenarioComposeStageState view = m_view;
    // Widths are compared exactly: reporting 1200 again does nothing, while going from 1200 to
    // 1100 recomputes the sections.
    view.workspaceWidth = width;
    setView(view);
}

void ScenarioComposeStageViewPresenter::setMomentQuery(const QString &query)
{
    ScenarioComposeStageState view = m_view;
    view.momentQuery = query;
    setView(view);
}

bool ScenarioComposeStageViewPresenter::pickerEnabled() const
{
    return m_planStore && m_planStore->canEdit();
}

std::optional<ComposerReading> ScenarioComposeStageViewPresenter::composer() const
{
    // Each call takes a new reading, so a method that needs several facts to match should take one
    // and keep it.
    return m_source ? m_source->composer() : std::nullopt;
}

bool ScenarioComposeStageViewPresenter::isPinExcluded(const QString &pinValue) const
{
    const std::optional<ComposerReading> composer = this->composer();
    // Without a composer the answer is false. The pin actions call moment() first, which finds
    // nothing in that case, so they stop before this matters.
    return composer && composer->draft.pinnedExclude.contains(pinValue);
}

bool ScenarioComposeStageViewPresenter::isAdvancedExpanded() const
{
    return m_presentation && m_presentation->isScenarioAdvancedExpanded();
}

void ScenarioComposeStageViewPresenter::appear()
{
    if (!m_storyPlan)
        return;
    const std::optional<ComposerReading> composer = this->composer();
    // The draft is normalised only when the stage has a story plan and an opening or closing pin
    // is set; without either, appearing leaves the draft alone.
    if (composer && (composer->draft.pinnedOpening || composer->draft.pinnedClosing))
        m_actions.call(&ComposeActions::normalizeDraft);
}

void ScenarioComposeStageViewPresenter::edit(const ScenarioComposer::DraftMutation &mutation)
{
    // The common gate for draft mutations: a hidden stage or a missing composer refuses them.
    // Whether the composer is busy is left to the calling action.
    if (m_inputs.isAccessibilityHidden || !composer()) {
        refresh(); // the fields show the unchanged draft again
        return;
    }
    m_actions.call(&ComposeActions::updateDraft, mutation);
    // A refused edit publishes nothing; the fields still show the draft again.
    refresh();
}

std::optional<ScenarioStandoutMoment> ScenarioComposeStageViewPresenter::moment(const QString &pinValue) const
{
    const std::optional<ComposerReading> composer = this->composer();
    if (!composer || !composer->materialSummary)
        return std::nullopt;
    // Returns a copy of the first moment with this pin value, so the result stays valid after the
    // reading is gone. Callers capture it by value in their mutations.
    for (const ScenarioStandoutMoment &found : composer->materialSummary->standoutMomentFindings())
        if (found.pinValue == pinValue)
            return found;
    return std::nullopt;
}

void ScenarioComposeStageViewPresenter::addSegmentToPlan(const QUuid &segmentID)
{
    // Both ways in, a moment's exact segment and a choice in the picker, pass this check. It uses
    // a new snapshot because the plan may have changed since the views were last drawn.
    if (!momentSegmentMayJoinPlan(segmentID, snapshot(), m_quoteIndex))
        return;
    // The load and save functions are copied into the task, so a later setInputs() does not change
    // them for a task already running.
    startNamedTask(std::nullopt, std::nullopt,
                   [store = QPointer(m_planStore), segmentID, load = m_inputs.loadPlan,
                    save = m_inputs.savePlan](std::stop_token stop) {
                       return includeInPlan(store, segmentID, load, save, stop);
                   });
}

void ScenarioComposeStageViewPresenter::chooseShortCandidate(const AudioShortCandidate &candidate)
{
    // Both host conditions are checked again when the choice arrives, since the inputs may have
    // changed after the panel was drawn.
    if (m_inputs.isAccessibilityHidden || !m_inputs.canGenerateShortCandidate ||
        !m_inputs.offersShortCandidate)
        return;
    ComposeActions *actions = m_actions.get();
    if (!actions)
        return;
    const bool presented = actions->selectShortCandidate(candidate);
    // The choice may have ended the application's side of the stage.
    if (m_actions && m_window)
        m_window->presentShortGenerator(presented);
}

// Each block compares a getter's present value with the one last published and emits only on a
// difference. A width change from 1200 to 1100 emits workspaceWidthChanged and the signals of
// sections whose values moved with it, but not momentQueryChanged. A new property needs its own
// block here, or its views would not be told of changes.
void ScenarioComposeStageViewPresenter::publishChanges()
{
    if (m_published.warningBackground.update(warningBackground()))
        Q_EMIT warningBackgroundChanged();
    if (m_published.stateCardBackground.update(stateCardBackground()))
        Q_EMIT stateCardBackgroundChanged();
    if (m_published.stateCardOutline.update(stateCardOutline()))
        Q_EMIT stateCardOutlineChanged();
    if (m_published.orange.update(orange()))
        Q_EMIT orangeChanged();
    if (m_published.isAccessibilityHidden.update(isAccessibilityHidden()))
        Q_EMIT isAccessibilityHiddenChanged();
    if (m_published.status.update(status()))
        Q_EMIT statusChanged();
    if (m_published.showsRecommendation.update(showsRecommendation()))
        Q_EMIT showsRecommendationChanged();
    if (m_published.recommendation.update(recommendation()))
        Q_EMIT recommendationChanged();
    if (m_published.columns.update(columns()))
        Q_EMIT columnsChanged();
    if (m_published.parameters.update(parameters()))
        Q_EMIT parametersChanged();
    if (m_published.counters.update(counters()))
        Q_EMIT countersChanged();
    if (m_published.tabs.update(tabs()))
        Q_EMIT tabsChanged();
    if (m_published.materialTab.update(materialTab()))
        Q_EMIT materialTabChanged();
    if (m_published.themes.update(themes()))
        Q_EMIT themesChanged();
    if (m_published.motifs.update(motifs()))
        Q_EMIT motifsChanged();
    if (m_published.speakers.update(speakers()))
        Q_EMIT speakersChanged();
    if (m_published.hasMoments.update(hasMoments()))
        Q_EMIT hasMomentsChanged();
    if (m_published.moments.update(moments()))
        Q_EMIT momentsChanged();
    if (m_published.fineTuning.update(fineTuning()))
        Q_EMIT fineTuningChanged();
    if (m_published.storyPlan.update(storyPlan()))
        Q_EMIT storyPlanChanged();
    if (m_published.hasStoryPlan.update(hasStoryPlan()))
        Q_EMIT hasStoryPlanChanged();
    if (m_published.workspaceWidth.update(workspaceWidth()))
        Q_EMIT workspaceWidthChanged();
    if (m_published.pickerOpen.update(pickerOpen()))
        Q_EMIT pickerOpenChanged();
    if (m_published.pickerTexts.update(pickerTexts()))
        Q_EMIT pickerTextsChanged();
    if (m_published.momentQuery.update(momentQuery()))
        Q_EMIT momentQueryChanged();
    if (m_published.pickerEnabled.update(pickerEnabled()))
        Q_EMIT pickerEnabledChanged();
    // Emitted on each run, even when no single value differed, so listeners cannot take it as
    // proof of a change.
    Q_EMIT changed();
}

} // namespace tavlin
