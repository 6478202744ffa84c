// The story settings stage's actions: each is one draft edit through the composer, a change of the
// stage's own view state, a scroll request, or a hand-over to the host.
#include "ui/compose/ScenarioComposeStageViewPresenter.h"

#include "ui/compose/ScenarioComposeFineTuningSection.h"
#include "ui/compose/ScenarioComposeMaterialSection.h"

namespace tavlin {

namespace {

// These strings travel as the argument of scrollRequested, so whatever answers that signal has to
// know the same spelling.
const QString planScrollIdentity = QStringLiteral("generator-plan");
const QString materialScrollIdentity = QStringLiteral("generator-material");
const QString fineTuningScrollIdentity = QStringLiteral("generator-fine-tuning");

// QSet::remove() reports whether the value was present, which decides the insert without a
// separate lookup: {a} toggled with b becomes {a, b}, and toggled with a becomes {}.
void toggle(QSet<QString> &set, const QString &value)
{
    if (!set.remove(value))
        set.insert(value);
}

// Opens `value`, or closes it when it is the open one: at most one is open.
template<class T> void toggle(std::optional<T> &open, const T &value)
{
    // An empty optional never equals a value, so a closed state falls through to opening. With a
    // open, toggling b goes straight to b without a closed state in between.
    if (open == value)
        open.reset();
    else
        open = value;
}

} // namespace

void ScenarioComposeStageViewPresenter::selectDirection(const QString &presetID)
{
    // The busy check sits in the selecting actions because edit() itself does not look at the
    // composer's state.
    if (snapshot().isBusy())
        return;
    edit([presetID](ScenarioDraft &d) { d.directionID = presetID; });
}

void ScenarioComposeStageViewPresenter::selectFilmLength(const QString &length)
{
    // Text that names no film length ends here without touching the draft.
    const std::optional<ScenarioFilmLength> parsed = scenarioFilmLengthFromRawValue(length);
    if (!parsed || snapshot().isBusy())
        return;
    edit([length = *parsed](ScenarioDraft &d) { d.filmLength = length; });
}

void ScenarioComposeStageViewPresenter::selectDensity(const QString &density)
{
    const std::optional<ScenarioDensity> parsed = scenarioDensityFromRawValue(density);
    if (!parsed || snapshot().isBusy())
        return;
    edit([density = *parsed](ScenarioDraft &d) { d.density = density; });
}

void ScenarioComposeStageViewPresenter::toggleNotes()
{
    ScenarioComposeStageState view = m_view;
    view.notesExpanded = !view.notesExpanded;
    setView(view);
}

void ScenarioComposeStageViewPresenter::setWishes(const QString &wishes)
{
    // A field that reports the text the draft already holds causes no edit and no refresh. Without
    // a composer the condition is false, and edit() then only refreshes the fields.
    if (const std::optional<ComposerReading> composer = this->composer();
        composer && composer->draft.wishes == wishes)
        return;
    edit([wishes](ScenarioDraft &d) { d.wishes = wishes; });
}

void ScenarioComposeStageViewPresenter::toggleOverview()
{
    ScenarioComposeStageState view = m_view;
    view.overviewExpanded = !view.overviewExpanded;
    setView(view);
}

void ScenarioComposeStageViewPresenter::scrollToPlanColumn()
{
    Q_EMIT scrollRequested(planScrollIdentity);
}

void ScenarioComposeStageViewPresenter::scrollToMaterialColumn()
{
    // The scroll request goes out before the focus change. If the focused area already is the
    // current tab, setView() sees no difference and the scroll is all that happens.
    Q_EMIT scrollRequested(materialScrollIdentity);
    ScenarioComposeStageState view = m_view;
    view.focusedArea = view.materialTab;
    setView(view);
}

void ScenarioComposeStageViewPresenter::showSelectedMoments()
{
    revealMaterialTab(QString(rawValue(GeneratorMaterialTab::moments)));
}

void ScenarioComposeStageViewPresenter::selectMaterialTab(const QString &tab)
{
    const std::optional<GeneratorMaterialTab> parsed = generatorMaterialTabFromRawValue(tab);
    if (!parsed || snapshot().isBusy())
        return;
    ScenarioComposeStageState view = m_view;
    view.materialTab = *parsed;
    setView(view);
}

void ScenarioComposeStageViewPresenter::toggleTheme(const QString &label)
{
    edit([label](ScenarioDraft &d) { toggle(d.selectedThemes, label); });
}

void ScenarioComposeStageViewPresenter::togglePrimaryTheme(const QString &label)
{
    // A primary theme is also a selected one, so making it primary inserts it into the selection.
    // Clearing it leaves the selection alone: with nothing chosen, the first call for A gives
    // primary A and selected {A}, the second gives no primary and still {A}.
    edit([label](ScenarioDraft &d) {
        if (d.primaryTheme == label) {
            d.primaryTheme.reset();
            return;
        }
        d.primaryTheme = label;
        d.selectedThemes.insert(label);
    });
}

void ScenarioComposeStageViewPresenter::toggleExpandedTheme(const QString &label)
{
    ScenarioComposeStageState view = m_view;
    toggle(view.expandedTheme, label);
    setView(view);
}

void ScenarioComposeStageViewPresenter::setThemeEmphasis(const QString &label, int emphasisIndex)
{
    // The index comes from the views, so it is checked before it is used on the array.
    if (emphasisIndex < 0 || emphasisIndex >= int(allScenarioEmphases.size()))
        return;
    // Emphasis can be set only for a theme that is selected in the current draft.
    if (const std::optional<ComposerReading> composer = this->composer();
        !composer || !composer->draft.selectedThemes.contains(label))
        return;
    const ScenarioEmphasis emphasis = allScenarioEmphases[emphasisIndex];
    // Moderate is stored as the absence of an entry, so the map holds only themes that differ from
    // it. Code reading the map has to take a missing label as moderate.
    edit([label, emphasis](ScenarioDraft &d) {
        if (emphasis == ScenarioEmphasis::moderate)
            d.themeEmphasis.remove(label);
        else
            d.themeEmphasis.insert(label, emphasis);
    });
}

void ScenarioComposeStageViewPresenter::toggleMotif(const QString &motif)
{
    edit([motif](ScenarioDraft &d) { toggle(d.selectedMotifs, motif); });
}

void ScenarioComposeStageViewPresenter::toggleGuaranteeSpeakers()
{
    edit([](ScenarioDraft &d) { d.guaranteeSpeakers = !d.guaranteeSpeakers; });
}

void ScenarioComposeStageViewPresenter::toggleSpeaker(const QString &speaker)
{
    const std::optional<ComposerReading> composer = this->composer();
    if (!composer)
        return;
    // The decision is made on one reading of draft and context. An empty result means this speaker
    // cannot be toggled now, and the draft stays as it is.
    if (const std::optional<ScenarioComposer::DraftMutation> mutation =
            speakerToggle(composer->draft, composer->context, speaker))
        edit(*mutation);
}

void ScenarioComposeStageViewPresenter::toggleOpening(const QString &pinValue)
{
    // The pin value has to name a moment of the current summary, and a hidden moment cannot become
    // the opening. toggleClosing() and togglePriority() keep the same two conditions.
    const std::optional<ScenarioStandoutMoment> found = moment(pinValue);
    if (!found || isPinExcluded(pinValue))
        return;
    edit([m = *found](ScenarioDraft &d) { d.toggleOpeningPin(m); });
}

void ScenarioComposeStageViewPresenter::toggleClosing(const QString &pinValue)
{
    const std::optional<ScenarioStandoutMoment> found = moment(pinValue);
    if (!found || isPinExcluded(pinValue))
        return;
    edit([m = *found](ScenarioDraft &d) { d.toggleClosingPin(m); });
}

void ScenarioComposeStageViewPresenter::togglePriority(const QString &pinValue)
{
    const std::optional<ScenarioStandoutMoment> found = moment(pinValue);
    if (!found || isPinExcluded(pinValue))
        return;
    // Priority is only membership of the pin value in pinnedInclude, while opening and closing
    // pins hand the whole moment to the draft.
    edit([pinValue](ScenarioDraft &d) { toggle(d.pinnedInclude, pinValue); });
}

void ScenarioComposeStageViewPresenter::toggleHidden(const QString &pinValue)
{
    // Exclusion is not tested here, unlike in the pin actions: with that test a hidden moment
    // could not be brought back through this action.
    const std::optional<ScenarioStandoutMoment> found = moment(pinValue);
    if (!found)
        return;
    edit([m = *found](ScenarioDraft &d) { d.toggleExcludedMoment(m); });
}

void ScenarioComposeStageViewPresenter::toggleDetails(const QString &pinValue)
{
    ScenarioComposeStageState view = m_view;
    toggle(view.momentDetails, pinValue);
    setView(view);
}

void ScenarioComposeStageViewPresenter::planMoment(const QString &pinValue)
{
    const std::optional<ScenarioStandoutMoment> found = moment(pinValue);
    const ScenarioComposeStageSnapshot s = snapshot();
    if (!found || !momentPlanActionsAllowed(s))
        return;
    const ScenarioMomentPlanState plan = momentPlanState(*found, s, m_quoteIndex);
    // A moment that is in the plan needs nothing more, unless it was removed from it; a removed
    // one continues below and can be added again.
    if (plan.inPlan && !plan.removedFromPlan)
        return;
    // With an exact segment there is nothing to choose, so it goes to the plan at once. Otherwise
    // the picker opens with the moment's text as its search query, and the user picks the segment.
    if (plan.exactSegment) {
        addSegmentToPlan(plan.exactSegment->id);
        return;
    }
    ScenarioComposeStageState view = m_view;
    // Query and picked moment are set in one view state, so the picker opens already filtered and
    // one refresh serves both.
    view.momentQuery = found->text.value_or(QString());
    view.pickingMoment = *found;
    setView(view);
}

void ScenarioComposeStageViewPresenter::toggleShowsAllMoments()
{
    ScenarioComposeStageState view = m_view;
    view.showsAllMoments = !view.showsAllMoments;
    setView(view);
}

void ScenarioComposeStageViewPresenter::toggleManualOnly()
{
    edit([](ScenarioDraft &d) { d.useOnlyManualSelection = !d.useOnlyManualSelection; });
}

void ScenarioComposeStageViewPresenter::pickSegment(const QString &segmentID)
{
    // QUuid::fromString() gives a null id for malformed text. Such an id is not added, but the
    // picker closes in either case.
    const QUuid id = QUuid::fromString(segmentID);
    if (!id.isNull())
        addSegmentToPlan(id);
    cancelPicker();
}

void ScenarioComposeStageViewPresenter::cancelPicker()
{
    ScenarioComposeStageState view = m_view;
    // Only the picked moment is cleared. The query text stays in the view state until planMoment()
    // or the search field replaces it.
    view.pickingMoment.reset();
    setView(view);
}

void ScenarioComposeStageViewPresenter::toggleFineTuning()
{
    if (!m_presentation)
        return;
    // The expanded flag lives in the presentation owner and not in m_view, so setView() could not
    // notice the change and the refresh is called directly.
    m_presentation->setScenarioAdvancedExpanded(!isAdvancedExpanded());
    refresh();
}

void ScenarioComposeStageViewPresenter::toggleAdvancedRow(const QString &row)
{
    const std::optional<ScenarioComposeAdvancedRow> parsed = scenarioComposeAdvancedRowFromRawValue(row);
    if (!parsed || m_inputs.isAccessibilityHidden)
        return;
    const std::optional<ComposerReading> composer = this->composer();
    if (!composer)
        return;
    // A project type without focus options has nothing to show in the focus row, so that row does
    // not respond. The other two rows have no such condition.
    if (*parsed == ScenarioComposeAdvancedRow::focus && focusOptionIDs(composer->draft.projectType).isEmpty())
        return;
    ScenarioComposeStageState view = m_view;
    toggle(view.expandedAdvancedRow, *parsed);
    setView(view);
}

void ScenarioComposeStageViewPresenter::toggleFocusArea(const QString &id)
{
    // Applies the same two guards as edit(), because the change goes to the host's own action
    // instead of through a draft mutation. No refresh() is run here.
    if (m_inputs.isAccessibilityHidden || !composer())
        return;
    m_actions.call(&ComposeActions::toggleFocusArea, id);
}

void ScenarioComposeStageViewPresenter::setFocusStrength(int strengthIndex)
{
    if (strengthIndex < 0 || strengthIndex >= int(allScenarioFocusStrengths.size()))
        return;
    edit([strength = allScenarioFocusStrengths[strengthIndex]](ScenarioDraft &d) {
        d.focusStrength = strength;
    });
}

void ScenarioComposeStageViewPresenter::toggleExclusion(const QString &id)
{
    if (m_inputs.isAccessibilityHidden || !composer())
        return;
    m_actions.call(&ComposeActions::toggleExclusion, id);
}

void ScenarioComposeStageViewPresenter::generateShorts()
{
    // A request made while shorts are being generated is dropped, judged by the state in the
    // latest inputs.
    if (m_inputs.isAccessibilityHidden ||
        m_inputs.shortsGenerationState == AudioShortsGenerationState::generating)
        return;
    m_actions.call(&ComposeActions::generateShortCandidates);
}

void ScenarioComposeStageViewPresenter::revealMaterialTab(const QString &tab)
{
    const std::optional<GeneratorMaterialTab> parsed = generatorMaterialTabFromRawValue(tab);
    if (!parsed)
        return;
    // The steps are ordered: the tab is switched and published first, then the scroll is
    // requested, then the focus is moved to the tab. Unlike selectMaterialTab(), this also works
    // while the composer is busy, since it leads the user to a place and is used by the counters.
    ScenarioComposeStageState view = m_view;
    view.materialTab = *parsed;
    setView(view);
    Q_EMIT scrollRequested(materialScrollIdentity);
    view.focusedArea = *parsed;
    setView(view);
}

void ScenarioComposeStageViewPresenter::openFineTuning()
{
    // The section is expanded and refreshed before the scroll request, so the views have received
    // the expanded state when they are asked to scroll. Without a presentation owner the scroll is
    // still requested.
    if (m_presentation)
        m_presentation->setScenarioAdvancedExpanded(true);
    refresh();
    Q_EMIT scrollRequested(fineTuningScrollIdentity);
}

void ScenarioComposeStageViewPresenter::activateCounter(const QString &target)
{
    // One target is not a material tab and is handled by name. Other text is taken as a tab's raw
    // value, and revealMaterialTab() ignores it if no tab has it.
    if (target == u"fineTuning")
        openFineTuning();
    else
        revealMaterialTab(target);
}

// A loss of focus clears the area only if it is still the recorded one. If focus moves from
// moments to accents and the gain is reported first, the later loss for moments leaves accents in
// place.
void ScenarioComposeStageViewPresenter::tabFocusChanged(const QString &tab, bool focused)
{
    const std::optional<GeneratorMaterialTab> parsed = generatorMaterialTabFromRawValue(tab);
    if (!parsed)
        return;
    // The focus already is where the user put it: note it without rebuilding the tabs, which would
    // replace the tab under a mouse press before its release and lose the click.
    if (focused)
        m_view.focusedArea = *parsed;
    else if (m_view.focusedArea == parsed)
        m_view.focusedArea.reset();
}

} // namespace tavlin
