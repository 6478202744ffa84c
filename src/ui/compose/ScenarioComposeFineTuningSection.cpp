/*
 * Builds the values the fine-tuning section shows: collapsible rows, the focus and exclusion
 * choices of the draft's project type, and the hook clips content. composeFineTuning is the entry
 * point; it takes ids from the two option tables, the row text from hookClipsSummary and the clips
 * body from composeHookClips. Nothing here changes the snapshot or keeps state between calls, so a
 * changed draft or view shows up only after composing again. The toVariant methods flatten the
 * results into string-keyed maps, and readers of those maps depend on the exact key names.
 */
#include "ui/compose/ScenarioComposeFineTuningSection.h"

#include "ui/compose/ScenarioComposeSectionTexts.h"
#include "ui/presentation/TavlinGenerationTexts.h"
#include "ui/presentation/TavlinLabelTexts.h"

#include <QVariantList>

namespace tavlin {

namespace {

using Row = ScenarioComposeAdvancedRow;

// A value outside the three cases reaches the final return and gives an empty label.
QString strengthLabel(ScenarioFocusStrength strength, const ScenarioComposeStageSnapshot &s)
{
    switch (strength) {
    case ScenarioFocusStrength::subtle:
        return s.texts().subtle;
    case ScenarioFocusStrength::moderate:
        return s.texts().normal;
    case ScenarioFocusStrength::strong:
        return s.texts().strong;
    }
    return {};
}

// Zero gets its own phrase instead of a "0"; a count of 3 gives "3", a space and the selected
// text.
QString selectionSummary(qsizetype count, const ScenarioComposeStageSnapshot &s)
{
    if (count == 0)
        return s.texts().nothingSelected;
    return QString::number(count) + u' ' + s.texts().selected;
}

QStringList ids(std::initializer_list<const char *> list)
{
    QStringList made;
    for (const char *id : list)
        made.append(QString::fromLatin1(id));
    return made;
}

} // namespace

// The ids are compared with the strings in the draft's focusAreas, so renaming one makes an
// existing selection of it stop matching. An id can recur, as family_speeches does for wedding and
// celebration, and composeFineTuning passes the type along when it looks up title and description.
// An unlisted type yields an empty list, which keeps the focus row from opening.
QStringList focusOptionIDs(ScenarioProjectType type)
{
    switch (type) {
    case ScenarioProjectType::wedding:
        return ids({"personal_vows", "family_speeches", "best_friends", "ceremony_moments",
                    "reception_celebration"});
    case ScenarioProjectType::documentary:
        return ids({"subject_interviews", "expert_commentary", "narrative_arc", "thematic_elements",
                    "contextual_moments"});
    case ScenarioProjectType::creator:
        return ids({"personal_narration", "activity_highlights", "location_environment", "behind_the_scenes",
                    "reactions_reflections"});
    case ScenarioProjectType::event:
        return ids({"keynote_speakers", "attendee_reactions", "event_highlights", "theme_purpose",
                    "community_connection"});
    case ScenarioProjectType::commercial:
        return ids(
            {"brand_story", "value_propositions", "customer_testimonials", "call_to_action", "product_demo"});
    case ScenarioProjectType::celebration:
        return ids({"guest_of_honor_moments", "family_speeches", "friend_stories", "milestone_journey",
                    "party_energy"});
    }
    return {};
}

// Exclusion titles are looked up by id alone, without the type, so an id shared between types,
// such as technical_difficulties, has one title for all of them.
QStringList exclusionOptionIDs(ScenarioProjectType type)
{
    switch (type) {
    case ScenarioProjectType::wedding:
        return ids({"legal_formalities", "generic_formalities", "mc_talking", "repeat_after_me",
                    "vendor_mentions", "thank_you_speeches", "administrative_announcements"});
    case ScenarioProjectType::documentary:
        return ids({"off_topic_discussions", "technical_difficulties", "redundant_information",
                    "administrative_talk", "unclear_audio_segments", "tangential_stories",
                    "production_coordination"});
    case ScenarioProjectType::creator:
        return ids({"off_topic_tangents", "sponsor_ad_reads", "technical_difficulties", "repetitive_content",
                    "setup_logistics_talk", "filler_words_stumbles", "unrelated_conversations"});
    case ScenarioProjectType::event:
        return ids({"logistical_announcements", "technical_difficulties", "off_topic_discussions",
                    "administrative_talk", "unclear_audio_segments", "sponsor_mentions",
                    "housekeeping_announcements"});
    case ScenarioProjectType::commercial:
        return ids({"filler_words_stumbles", "off_topic", "inside_jokes", "setup_logistics_talk",
                    "legal_formalities", "repetitive_content", "production_coordination"});
    case ScenarioProjectType::celebration:
        return ids({"generic_formalities", "host_announcements", "contest_instructions",
                    "logistical_announcements", "technical_difficulties", "off_topic_discussions",
                    "vendor_mentions"});
    }
    return {};
}

QVariantMap ScenarioComposeAdvancedRowValue::toVariant() const
{
    return {{QStringLiteral("row"), QString(rawValue(row))},
            {QStringLiteral("title"), title},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("canOpen"), canOpen},
            {QStringLiteral("isOpen"), isOpen},
            {QStringLiteral("isEnabled"), isEnabled},
            {QStringLiteral("actionTitle"), actionTitle},
            {QStringLiteral("identifier"), identifier}};
}

QVariantMap ScenarioComposeFocusOption::toVariant() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("description"), description},
            {QStringLiteral("isSelected"), isSelected},
            {QStringLiteral("isEnabled"), isEnabled},
            {QStringLiteral("identifier"), identifier}};
}

// A missing summary and a summary without findings both read as not collected yet. A present but
// empty list counts as collected and goes to clipsReadyText with 0. The number covers the whole
// list, not just the three findings composeHookClips keeps.
QString hookClipsSummary(const ScenarioComposeStageSnapshot &snapshot)
{
    const std::optional<QList<ScenarioShortFinding>> findings =
        snapshot.summary ? snapshot.summary->shortFindings() : std::nullopt;
    if (!findings)
        return snapshot.texts().notCollectedYet;
    return clipsReadyText(findings->size(), snapshot.locale);
}

// Tries the contents in order: candidates when clips were collected and the snapshot offers them,
// findings when they were collected but are not offered, the collection otherwise. The first two
// return early, so the generation state matters only while shortsCandidates has no value, and the
// fields of the other contents keep their defaults.
ScenarioComposeHookClips composeHookClips(const ScenarioComposeStageSnapshot &snapshot)
{
    ScenarioComposeHookClips clips;
    const std::optional<QList<JSONValue>> raw =
        snapshot.summary ? snapshot.summary->shortsCandidates : std::nullopt;
    // Presence of the optional decides, not its length: an empty array still counts as collected
    // and does not lead back to the collect button.
    if (raw && snapshot.offersShortCandidate) {
        clips.content = ScenarioComposeHookClips::Content::candidates;
        clips.candidates = AudioShortCandidate::candidates(*raw);
        clips.candidatesEnabled = snapshot.canGenerateShortCandidate && !snapshot.isAccessibilityHidden;
        return clips;
    }
    if (raw) {
        clips.content = ScenarioComposeHookClips::Content::findings;
        const QList<ScenarioShortFinding> findings =
            snapshot.summary->shortFindings().value_or(QList<ScenarioShortFinding>{});
        // Takes the first three in their given order; of five findings, indexes 0, 1 and 2 are
        // used. The label is wrapped in std::optional because a plain QString and std::nullopt
        // have no common type in a conditional. The braces fill Finding by position, so its member
        // order matters.
        for (qsizetype i = 0; i < findings.size() && i < 3; ++i)
            clips.findings.append(
                {findings[i].category
                     ? std::optional(shortCategoryLabel(*findings[i].category, snapshot.locale).toUpper())
                     : std::nullopt,
                 findings[i].text, findings[i].reason});
        return clips;
    }
    // content is still at its default, collect, from here on. The failure text belongs to the
    // failed state alone, where the button stays available for another attempt; while generating,
    // the button is disabled to hold back a second request.
    const bool generating = snapshot.shortsGenerationState == AudioShortsGenerationState::generating;
    clips.collectHelp = snapshot.texts().find1060SecondMoments;
    if (snapshot.shortsGenerationState == AudioShortsGenerationState::failed)
        clips.failure = snapshot.texts().clipsCouldNotBeCollected;
    clips.collectTitle = generating ? snapshot.texts().collecting : snapshot.texts().collectClips;
    clips.collectSymbol = generating ? QStringLiteral("hourglass") : QStringLiteral("magnifyingglass");
    clips.collectEnabled = !generating && !snapshot.isAccessibilityHidden;
    return clips;
}

QVariantMap ScenarioComposeHookClips::toVariant() const
{
    // Indexed by the numeric value of Content, so the strings must follow the enumerator order:
    // collect is 2 and picks the third name. A new enumerator needs an entry here, or the index
    // runs past the array.
    static const char *const names[] = {"candidates", "findings", "collect"};
    QVariantList findingList;
    // Optional texts travel as a plain string plus a flag, so a reader can tell a missing category
    // from an empty one.
    for (const Finding &finding : findings)
        findingList.append(QVariantMap{{QStringLiteral("category"), finding.category.value_or(QString())},
                                       {QStringLiteral("hasCategory"), finding.category.has_value()},
                                       {QStringLiteral("text"), finding.text},
                                       {QStringLiteral("reason"), finding.reason.value_or(QString())},
                                       {QStringLiteral("hasReason"), finding.reason.has_value()}});
    return {{QStringLiteral("content"), QString::fromLatin1(names[int(content)])},
            {QStringLiteral("findings"), findingList},
            {QStringLiteral("collectHelp"), collectHelp},
            {QStringLiteral("failure"), failure.value_or(QString())},
            {QStringLiteral("hasFailure"), failure.has_value()},
            {QStringLiteral("collectTitle"), collectTitle},
            {QStringLiteral("collectSymbol"), collectSymbol},
            {QStringLiteral("collectEnabled"), collectEnabled}};
}

ScenarioComposeFineTuning composeFineTuning(const ScenarioComposeStageSnapshot &snapshot)
{
    const TavlinStudioCatalog &strings = snapshot.strings();
    const ScenarioDraft &draft = snapshot.draft;
    const bool hidden = snapshot.isAccessibilityHidden;
    const QStringList focusIDs = focusOptionIDs(draft.projectType);

    ScenarioComposeFineTuning tuning;
    tuning.title = strings.fineTuning;
    tuning.subtitle = strings.fineTuningHint;
    tuning.isExpanded = snapshot.isAdvancedExpanded;
    for (const Row row : allScenarioComposeAdvancedRows) {
        // A fresh value starts with canOpen true and only the focus case can lower it, so the
        // other rows open whatever their counts.
        ScenarioComposeAdvancedRowValue value;
        value.row = row;
        switch (row) {
        case Row::focus:
            value.title = snapshot.texts().storyFocus.toUpper();
            value.summary = selectionSummary(draft.focusAreas.size(), snapshot);
            // Two areas at strong strength give "2", the selected text, " · " and the strong
            // label. With none selected, the strength is left out and the nothing-selected phrase
            // stands alone.
            if (!draft.focusAreas.isEmpty())
                value.summary += QStringLiteral(" · ") + strengthLabel(draft.focusStrength, snapshot);
            value.canOpen = !focusIDs.isEmpty();
            break;
        case Row::muted:
            value.title = snapshot.texts().muteTopics.toUpper();
            value.summary = selectionSummary(draft.exclusions.size(), snapshot);
            break;
        case Row::shorts:
            value.title = snapshot.texts().hookClips.toUpper();
            value.summary = hookClipsSummary(snapshot);
            break;
        }
        // canOpen must be settled by the switch before this point. A row that cannot open stays
        // closed even when the view names it as expanded. Hiding the stage from accessibility
        // disables a row but does not close it.
        value.isOpen = value.canOpen && snapshot.view.expandedAdvancedRow == row;
        value.isEnabled = value.canOpen && !hidden;
        if (value.canOpen)
            value.actionTitle = value.isOpen ? snapshot.texts().collapse : snapshot.texts().configure;
        value.identifier = QStringLiteral("audio-studio-advanced-") + rawValue(row);
        tuning.rows.append(value);
    }

    tuning.focusHelp = snapshot.texts().whatTavlinWillFocusAttention;
    // Options come from the project type's table and the draft only marks them as selected, so an
    // area in the draft outside that table adds no option.
    for (const QString &id : focusIDs)
        tuning.focusOptions.append({id, focusAreaTitle(id, draft.projectType, strings),
                                    focusAreaDescription(id, draft.projectType, strings),
                                    draft.focusAreas.contains(id), !hidden,
                                    QStringLiteral("audio-studio-focus-") + id});
    tuning.showsFocusStrength = !draft.focusAreas.isEmpty();
    tuning.focusStrengthLabel = snapshot.texts().focusStrength;
    for (const ScenarioFocusStrength strength : allScenarioFocusStrengths)
        tuning.focusStrengthTitles.append(strengthLabel(strength, snapshot));
    // Used as a position in focusStrengthTitles, so allScenarioFocusStrengths has to list the
    // strengths by numeric value, starting at 0.
    tuning.focusStrengthIndex = int(draft.focusStrength);
    tuning.focusStrengthEnabled = !hidden;
    for (const QString &id : exclusionOptionIDs(draft.projectType))
        tuning.exclusions.append({exclusionTitle(id, strings), QStringLiteral("audio-studio-exclusion-") + id,
                                  id, draft.exclusions.contains(id), !hidden});
    // Composed even while the section or its row is collapsed; isExpanded and the row's isOpen
    // carry that state separately.
    tuning.hookClips = composeHookClips(snapshot);
    return tuning;
}

QVariantMap ScenarioComposeFineTuning::toVariant() const
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("isExpanded"), isExpanded},
            {QStringLiteral("rows"), composeVariantList(rows)},
            {QStringLiteral("focusHelp"), focusHelp},
            {QStringLiteral("focusOptions"), composeVariantList(focusOptions)},
            {QStringLiteral("showsFocusStrength"), showsFocusStrength},
            {QStringLiteral("focusStrengthLabel"), focusStrengthLabel},
            {QStringLiteral("focusStrengthTitles"), focusStrengthTitles},
            {QStringLiteral("focusStrengthIndex"), focusStrengthIndex},
            {QStringLiteral("focusStrengthEnabled"), focusStrengthEnabled},
            {QStringLiteral("exclusions"), composeVariantList(exclusions)},
            {QStringLiteral("hookClips"), hookClips.toVariant()}};
}

} // namespace tavlin
