/*
 * Turns the standout moments of a stage snapshot into rows for display, each with its quote,
 * marks, action pills and plan button, then flattens them to variant maps. A quote index built
 * from the transcript ties a moment to transcript segments by matching text. composeMoments walks
 * the moments to be shown and asks momentPlanState how each one stands in the plan, which in turn
 * asks the index for candidates. The index has to be built from the transcript the snapshot
 * describes, since segment ids found in one are looked up in the other. Nothing here changes the
 * draft or the plan.
 */
#include "ui/compose/ScenarioComposeMomentsSection.h"

#include "ui/compose/ScenarioComposeSectionTexts.h"
#include "ui/presentation/AudioStoryQuoteDiscoveryCopy.h"

#include <QVariantList>

#include <algorithm>

namespace tavlin {

namespace {

// A list of exactly 6 moments is shown whole without an expand button; a list of 7 starts with 6
// rows and gets one.
constexpr qsizetype collapsedMomentCount = 6;

} // namespace

// Without a transcript both containers stay empty, so every lookup finds nothing. Each id goes
// into m_ids before the text is tested, so a segment with blank text is still known to
// containsSegment although candidates can never return it.
ScenarioMomentQuoteIndex::ScenarioMomentQuoteIndex(const std::optional<AudioTranscript> &transcript)
{
    if (!transcript)
        return;
    m_ids.reserve(transcript->segments.size());
    for (const AudioTranscriptSegment &segment : transcript->segments) {
        m_ids.insert(segment.id);
        const QString key = segment.text.simplified();
        if (!key.isEmpty())
            m_byText[key].append(segment);
    }
    // Sorting once here lets candidates return its matches in time order without sorting on each
    // call. The stable sort keeps segments with equal start times in transcript order.
    for (QList<AudioTranscriptSegment> &segments : m_byText)
        std::stable_sort(segments.begin(), segments.end(),
                         [](const auto &a, const auto &b) { return a.startTime < b.startTime; });
}

// Looks up the whole collapsed quote, so a quote that is only part of a segment's text finds
// nothing. A repeated line gives several results, which is why callers have to deal with none, one
// or many.
QList<AudioTranscriptSegment> ScenarioMomentQuoteIndex::candidates(const ScenarioStandoutMoment &moment) const
{
    if (!moment.text)
        return {};
    const QString key = moment.text->simplified();
    if (key.isEmpty())
        return {};
    const QList<AudioTranscriptSegment> matches = m_byText.value(key);
    if (!moment.speaker)
        return matches;
    const QString speaker = moment.speaker->simplified();
    QList<AudioTranscriptSegment> spoken;
    // Once the moment names a speaker, a segment without a speaker is dropped rather than taken as
    // a possible match. The names are compared with white space collapsed but case kept.
    for (const AudioTranscriptSegment &segment : matches)
        if (segment.speaker && segment.speaker->simplified() == speaker)
            spoken.append(segment);
    return spoken;
}

QVariantMap ScenarioComposePill::toVariant() const
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("isSelected"), isSelected},
            {QStringLiteral("isEnabled"), isEnabled},
            {QStringLiteral("color"), color},
            {QStringLiteral("accessibilityValue"), accessibilityValue}};
}

// A segment whose speaker yields no name still gets a heading, with a dash in place of the name,
// so the start time is never lost.
QString segmentHeading(const AudioTranscriptSegment &segment, const AudioSpeakerNames &names)
{
    return names.name(segment.speaker).value_or(QStringLiteral("—")) + QStringLiteral(" · ") +
           formatMinutesSeconds(segment.startTime);
}

// Links a moment to the plan only when the index gives exactly one segment. If a moment without a
// speaker quotes "Yes." and three segments say it, the default state comes back with no
// exactSegment, as it does for no match, and the row then offers choosing a quote instead of
// guessing one.
ScenarioMomentPlanState momentPlanState(const ScenarioStandoutMoment &moment,
                                        const ScenarioComposeStageSnapshot &snapshot,
                                        const ScenarioMomentQuoteIndex &index)
{
    ScenarioMomentPlanState state;
    const QList<AudioTranscriptSegment> candidates = index.candidates(moment);
    if (candidates.size() != 1)
        return state;
    state.exactSegment = candidates.constFirst();
    const QUuid id = state.exactSegment->id;
    const auto item = std::find_if(snapshot.plan.items.cbegin(), snapshot.plan.items.cend(),
                                   [&](const auto &planItem) { return planItem.segmentId == id; });
    // inPlan only says that an item for the segment exists, even if that item is marked removed;
    // composeMoments combines both flags. The test of inPlan before item->removed also keeps the
    // end iterator from being dereferenced.
    state.inPlan = item != snapshot.plan.items.cend();
    // Removal is recorded in two places, the plan's list of removed ids and the flag on an item.
    // Either is enough, so a segment that has no item left can still be offered for restoring.
    state.removedFromPlan = snapshot.plan.removedSegmentIDs.contains(id) || (state.inPlan && item->removed);
    return state;
}

bool momentPlanActionsAllowed(const ScenarioComposeStageSnapshot &snapshot)
{
    return !snapshot.isBusy() && !snapshot.draft.useOnlyManualSelection && snapshot.planWritesEnabled &&
           snapshot.plan.isReadyForEdits;
}

// Checks one concrete segment, where momentPlanActionsAllowed only judges the general state. The
// transcript and the context must belong to the same file, so that a segment of one recording does
// not enter the plan of another. Two absent files compare equal; the index then decides, and one
// built without a transcript contains no segment.
bool momentSegmentMayJoinPlan(const QUuid &segmentID, const ScenarioComposeStageSnapshot &snapshot,
                              const ScenarioMomentQuoteIndex &index)
{
    const std::optional<QUuid> transcriptFile =
        snapshot.transcript ? std::optional(snapshot.transcript->fileID) : std::nullopt;
    const std::optional<QUuid> contextFile =
        snapshot.context ? std::optional(snapshot.context->fileID) : std::nullopt;
    return transcriptFile == contextFile && index.containsSegment(segmentID) && !snapshot.isBusy() &&
           snapshot.planWritesEnabled && !snapshot.draft.useOnlyManualSelection;
}

// Builds the section's head first, then one row per shown moment. Marks are found by comparing
// pinValue with the draft's pins, so two moments with the same pinValue would show the same marks
// and open their details together.
ScenarioComposeMoments composeMoments(const ScenarioComposeStageSnapshot &snapshot,
                                      const ScenarioMomentQuoteIndex &index)
{
    const TavlinThemePalette &palette = snapshot.palette();
    const ScenarioDraft &draft = snapshot.draft;
    const QList<ScenarioStandoutMoment> &moments = snapshot.standoutMoments;
    const bool hidden = snapshot.isAccessibilityHidden;
    const QString selectedValue = snapshot.texts().selected2;

    ScenarioComposeMoments section;
    section.title = snapshot.strings().standoutTitle;
    section.hint = snapshot.texts().addQuotesToThePlan;
    // The first number counts the draft's included pins and the second all moments, not just the
    // shown ones: two pins among nine moments read as 2, the word for selected, " · " and 9.
    section.counter = QString::number(draft.pinnedInclude.size()) + u' ' + snapshot.texts().selected +
                      QStringLiteral(" · ") + QString::number(moments.size());
    section.emptyText = snapshot.texts().noStandoutMomentsYetYou;
    const bool collapsible = moments.size() > collapsedMomentCount;
    section.showsExpandButton = collapsible;
    section.expandTitle = snapshot.view.showsAllMoments ? snapshot.texts().collapse
                                                        : snapshot.texts().expand + QStringLiteral(" (") +
                                                              QString::number(moments.size()) + u')';
    section.showsManualOnly = !draft.pinnedInclude.isEmpty();
    section.manualOnlyTitle = snapshot.texts().onlySelectedMoments;
    section.manualOnlySubtitle = snapshot.texts().buildTheScriptOnlyFrom;
    section.useOnlyManualSelection = draft.useOnlyManualSelection;
    section.manualOnlyEnabled = !hidden;

    const bool actionsAllowed = momentPlanActionsAllowed(snapshot);
    // The limit applies only to a collapsible list that is not expanded, so the loop never reads
    // past the end of a shorter list.
    const qsizetype shown =
        collapsible && !snapshot.view.showsAllMoments ? collapsedMomentCount : moments.size();
    for (qsizetype i = 0; i < shown; ++i) {
        const ScenarioStandoutMoment &moment = moments[i];
        const QString &pin = moment.pinValue;
        const bool excluded = draft.pinnedExclude.contains(pin);
        const bool priority = draft.pinnedInclude.contains(pin);
        const bool opening = draft.pinnedOpening == pin;
        const bool closing = draft.pinnedClosing == pin;
        // An empty speaker selection means that every speaker takes part, so it excludes nobody. A
        // moment without a speaker is never excluded on this ground either.
        const bool speakerExcluded = moment.speaker && !draft.selectedSpeakers.isEmpty() &&
                                     !draft.selectedSpeakers.contains(*moment.speaker);

        ScenarioComposeMomentRow row;
        row.pinValue = pin;
        row.position = int(i);
        row.speaker = snapshot.speakerNames.name(moment.speaker);
        row.secondarySummary = moment.secondarySummary();
        // Falls back from the quote to the summary and then to the pin value. Only a real quote
        // gets quotation marks, so a summary does not pass for someone's words.
        row.quote = moment.text ? QStringLiteral("«") + *moment.text + QStringLiteral("»")
                                : moment.summary.value_or(pin);
        row.detailsOpen = snapshot.view.momentDetails == pin;
        // Exclusion is tested first and overrides the other marks: a moment that is both excluded
        // and prioritized gets the error color and the faded look. Below it, priority wins over
        // opening and closing.
        if (excluded) {
            row.accent = paletteColor(palette.error.foreground);
            row.outline = row.accent;
            row.opacity = 0.65;
        } else {
            row.accent = priority               ? paletteColor(palette.success.foreground)
                         : (opening || closing) ? paletteColor(palette.knockout)
                                                : QColor(Qt::transparent);
            row.outline = paletteColor(palette.strongBorder);
        }

        const ScenarioMomentPlanState plan = momentPlanState(moment, snapshot, index);
        // A removed segment may still have an item in the plan, so both flags are needed before
        // the row counts as planned.
        const bool inPlan = plan.inPlan && !plan.removedFromPlan;
        // The order of the cases matters. A removed segment also has an exactSegment, so testing
        // that first would offer adding where restoring is meant.
        row.planTitle = inPlan                 ? snapshot.texts().inPlan
                        : plan.removedFromPlan ? snapshot.texts().restoreToPlan
                        : plan.exactSegment    ? snapshot.texts().addToPlan
                                               : snapshot.texts().chooseQuote;
        row.planIdentifier = QStringLiteral("generator-add-moment-") + pin;
        // The button does not require an exactSegment: with none or several candidates it stays
        // usable for choosing a quote. Only a moment already in the plan, a missing story plan or
        // a general block turns it off.
        row.planEnabled = !inPlan && snapshot.hasStoryPlan && actionsAllowed;
        row.planToolTip = draft.useOnlyManualSelection ? snapshot.texts().thePlanDoesNotApply
                                                       : snapshot.texts().addingToThePlanDoes;

        const QColor knockout = paletteColor(palette.knockout);
        row.showsPinPills = !snapshot.hasStoryPlan;
        // The pills are filled by position. isSelected and isEnabled are neighboring bools, so
        // swapping them here or in the struct would still compile and give wrong pills.
        row.opening = {snapshot.texts().opening,
                       QStringLiteral("backward.end"),
                       opening,
                       !excluded && !hidden,
                       knockout,
                       opening ? selectedValue : QString()};
        row.closing = {snapshot.texts().closing,
                       QStringLiteral("forward.end"),
                       closing,
                       !excluded && !hidden,
                       knockout,
                       closing ? selectedValue : QString()};
        row.priority = {snapshot.texts().priority,
                        QStringLiteral("star"),
                        priority,
                        !excluded && !hidden,
                        paletteColor(palette.success.foreground),
                        priority ? selectedValue : QString()};
        // Unlike the other three pills, this one stays enabled on an excluded moment, because
        // pressing it is how the exclusion can be taken back.
        row.hide = {snapshot.texts().hide,
                    QStringLiteral("xmark"),
                    excluded,
                    !hidden,
                    paletteColor(palette.error.foreground),
                    excluded ? selectedValue : QString()};
        row.detailsTitle = row.detailsOpen ? snapshot.texts().less : snapshot.texts().details;
        row.detailsIdentifier = QStringLiteral("generator-moment-details-") + QString::number(i);
        // The candidates are listed only for open details, which spares closed rows the text
        // building. Here all of them appear, including the several matches that momentPlanState
        // declines to choose between.
        if (row.detailsOpen) {
            const QList<AudioTranscriptSegment> candidates = index.candidates(moment);
            for (const AudioTranscriptSegment &segment : candidates)
                row.detailLines.append(segmentHeading(segment, snapshot.speakerNames) + u'\n' + segment.text);
            if (candidates.isEmpty())
                row.detailsEmpty = snapshot.texts().theExactQuoteIsNot;
        }
        if (draft.useOnlyManualSelection)
            row.manualNotice = snapshot.texts().manualSelectionPrioritizeTheMoments;
        if (snapshot.plan.modeOff)
            row.planOffNotice = snapshot.texts().planIsOffAdditionsAre;
        // One notice field serves both causes, and the moment's own exclusion takes precedence
        // over its speaker's. An excluded speaker brings only this notice; it does not fade the
        // row or disable its pills.
        if (excluded)
            row.exclusionNotice = snapshot.texts().thisMomentIsExcluded;
        else if (speakerExcluded)
            row.exclusionNotice = snapshot.texts().thisSpeakerIsExcluded;
        section.rows.append(row);
    }
    return section;
}

// The keys are plain strings that the compiler cannot check against their readers, so a renamed
// key has to change on both sides. Fields that may be absent go through optionalVariant, and the
// pills become nested maps.
QVariantMap ScenarioComposeMomentRow::toVariant() const
{
    return {{QStringLiteral("pinValue"), pinValue},
            {QStringLiteral("position"), position},
            {QStringLiteral("speaker"), optionalVariant(speaker)},
            {QStringLiteral("secondarySummary"), optionalVariant(secondarySummary)},
            {QStringLiteral("quote"), quote},
            {QStringLiteral("detailsOpen"), detailsOpen},
            {QStringLiteral("accent"), accent},
            {QStringLiteral("outline"), outline},
            {QStringLiteral("opacity"), opacity},
            {QStringLiteral("planTitle"), planTitle},
            {QStringLiteral("planIdentifier"), planIdentifier},
            {QStringLiteral("planEnabled"), planEnabled},
            {QStringLiteral("planToolTip"), planToolTip},
            {QStringLiteral("showsPinPills"), showsPinPills},
            {QStringLiteral("opening"), opening.toVariant()},
            {QStringLiteral("closing"), closing.toVariant()},
            {QStringLiteral("priority"), priority.toVariant()},
            {QStringLiteral("hide"), hide.toVariant()},
            {QStringLiteral("detailsTitle"), detailsTitle},
            {QStringLiteral("detailsIdentifier"), detailsIdentifier},
            {QStringLiteral("detailLines"), detailLines},
            {QStringLiteral("detailsEmpty"), optionalVariant(detailsEmpty)},
            {QStringLiteral("manualNotice"), optionalVariant(manualNotice)},
            {QStringLiteral("planOffNotice"), optionalVariant(planOffNotice)},
            {QStringLiteral("exclusionNotice"), optionalVariant(exclusionNotice)}};
}

QVariantMap ScenarioComposeMoments::toVariant() const
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("hint"), hint},
            {QStringLiteral("counter"), counter},
            {QStringLiteral("rows"), composeVariantList(rows)},
            {QStringLiteral("showsExpandButton"), showsExpandButton},
            {QStringLiteral("expandTitle"), expandTitle},
            {QStringLiteral("showsManualOnly"), showsManualOnly},
            {QStringLiteral("manualOnlyTitle"), manualOnlyTitle},
            {QStringLiteral("manualOnlySubtitle"), manualOnlySubtitle},
            {QStringLiteral("useOnlyManualSelection"), useOnlyManualSelection},
            {QStringLiteral("manualOnlyEnabled"), manualOnlyEnabled},
            {QStringLiteral("emptyText"), emptyText}};
}

// All four fields are strings filled by position, so their order must follow the struct: title,
// help, placeholder, cancel.
ScenarioSourceQuotePickerTexts
ScenarioSourceQuotePickerTexts::of(const ScenarioComposeStageSnapshot &snapshot)
{
    return {snapshot.texts().chooseTheSourceQuote, snapshot.texts().checkTheSpeakerAndTime,
            snapshot.texts().searchTranscript, snapshot.texts().cancel};
}

QVariantMap ScenarioSourceQuotePickerTexts::toVariant() const
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("help"), help},
            {QStringLiteral("placeholder"), placeholder},
            {QStringLiteral("cancel"), cancel}};
}

} // namespace tavlin
