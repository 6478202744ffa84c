/*
 * Turns a compose stage snapshot into display values for the material tabs and for the themes,
 * motifs and speakers. The compose functions match findings against the draft, resolve texts and
 * palette colors, and return values whose toVariant gives a string-keyed map. Speaker inclusion
 * rests on one rule: an empty selectedSpeakers list means everyone is included. The tab count, the
 * chips and speakerToggle all depend on it. speakerToggle does not change the draft itself but
 * returns a mutation for the caller to apply.
 */
#include "ui/compose/ScenarioComposeMaterialSection.h"

#include "ui/common/AudioWorkspaceControls.h"
#include "ui/compose/ScenarioComposeSectionTexts.h"
#include "ui/presentation/SpeakerColor.h"

#include <QVariantList>

namespace tavlin {

namespace {

// Draws on its own texts, subtle2 and strong2, apart from those of the focus strength, so the two
// scales can be worded differently.
QString emphasisTitle(ScenarioEmphasis emphasis, const ScenarioComposeStageSnapshot &s)
{
    switch (emphasis) {
    case ScenarioEmphasis::subtle:
        return s.texts().subtle2;
    case ScenarioEmphasis::moderate:
        return s.texts().moderate;
    case ScenarioEmphasis::strong:
        return s.texts().strong2;
    }
    return {};
}

// An empty selection counts the whole context: three speakers and no selection give 3, a selection
// of two gives 2. With neither a selection nor a context the result is 0.
int includedSpeakerCount(const ScenarioDraft &draft, const std::optional<ScenarioTranscriptContext> &context)
{
    const qsizetype total = context ? context->speakers.size() : 0;
    return int(draft.selectedSpeakers.isEmpty() ? total : draft.selectedSpeakers.size());
}

} // namespace

// Lower-cases before slugging, so texts that differ only in case get the same slug. The result is
// used as an identifier suffix and not as a key; the draft is matched on the original text.
QString composeItemSlug(const QString &text)
{
    return identifierSlug(text.toLower());
}

QVariantMap ScenarioComposeMaterialTab::toVariant() const
{
    return {{QStringLiteral("tab"), QString(rawValue(tab))},
            {QStringLiteral("title"), title},
            {QStringLiteral("toolTip"), toolTip},
            {QStringLiteral("identifier"), identifier},
            {QStringLiteral("isSelected"), isSelected},
            {QStringLiteral("isEnabled"), isEnabled},
            {QStringLiteral("requestsFocus"), requestsFocus}};
}

QList<ScenarioComposeMaterialTab> composeMaterialTabs(const ScenarioComposeStageSnapshot &snapshot)
{
    const qsizetype totalSpeakers = snapshot.context ? snapshot.context->speakers.size() : 0;
    QList<ScenarioComposeMaterialTab> tabs;
    for (const GeneratorMaterialTab tab : allGeneratorMaterialTabs) {
        ScenarioComposeMaterialTab made;
        made.tab = tab;
        QString word;
        QString count;
        switch (tab) {
        case GeneratorMaterialTab::moments:
            word = snapshot.texts().moments;
            count = QString::number(snapshot.standoutMoments.size());
            made.toolTip = snapshot.texts().momentsFound;
            break;
        case GeneratorMaterialTab::accents:
            word = snapshot.texts().accents;
            count = QString::number(snapshot.draft.selectedThemes.size());
            made.toolTip = snapshot.texts().themesSelected;
            break;
        case GeneratorMaterialTab::speakers:
            word = snapshot.texts().speakers;
            // Included over total: two of five speakers selected gives "2/5", and no selection
            // gives "5/5".
            count = QString::number(includedSpeakerCount(snapshot.draft, snapshot.context)) + u'/' +
                    QString::number(totalSpeakers);
            made.toolTip = snapshot.texts().includedTotalSpeakers;
            break;
        }
        made.title = word + QStringLiteral(" · ") + count;
        made.identifier = QStringLiteral("generator-tab-") + rawValue(tab);
        made.isSelected = snapshot.view.materialTab == tab;
        // Tabs are disabled by the busy state, whereas the theme, motif and speaker controls below
        // go by the accessibility-hidden flag.
        made.isEnabled = !snapshot.isBusy();
        made.requestsFocus = snapshot.view.focusedArea == tab;
        tabs.append(made);
    }
    return tabs;
}

QVariantMap ScenarioComposeThemeRow::toVariant() const
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("note"), note.value_or(QString())},
            {QStringLiteral("hasNote"), note.has_value()},
            {QStringLiteral("identifier"), identifier},
            {QStringLiteral("isSelected"), isSelected},
            {QStringLiteral("isPrimary"), isPrimary},
            {QStringLiteral("isExpanded"), isExpanded},
            {QStringLiteral("fill"), fill},
            {QStringLiteral("outline"), outline},
            {QStringLiteral("primaryTitle"), primaryTitle},
            {QStringLiteral("primaryTint"), primaryTint},
            {QStringLiteral("emphasisIndex"), int(emphasis)},
            {QStringLiteral("emphasisEnabled"), emphasisEnabled}};
}

// Makes one row per finding, in finding order. The label is the key for selection, primary,
// expansion and emphasis, so findings with the same label share all four.
ScenarioComposeThemes composeThemes(const ScenarioComposeStageSnapshot &snapshot)
{
    const TavlinStudioCatalog &strings = snapshot.strings();
    const TavlinThemePalette &palette = snapshot.palette();
    const ScenarioDraft &draft = snapshot.draft;

    ScenarioComposeThemes themes;
    themes.title = strings.themesTitle;
    themes.hint = strings.themesHint;
    themes.emptyText = strings.themesEmpty;
    themes.help = snapshot.texts().chooseThemesSetOnePrimary;
    themes.foundCount = QString::number(snapshot.themeFindings.size());
    themes.selectedCount = QStringLiteral("· ") + QString::number(draft.selectedThemes.size()) + u' ' +
                           snapshot.texts().selected;
    // primaryLine stays unset without a primary theme, and toVariant reports that as hasPrimary.
    if (draft.primaryTheme)
        themes.primaryLine = QStringLiteral("· ⚑ ") + *draft.primaryTheme;
    themes.emphasisLabel = snapshot.texts().emphasis;
    // A row's emphasisIndex is the enumerator's numeric value, so allScenarioEmphases has to run
    // in that order from 0 for the index to pick the right title.
    for (const ScenarioEmphasis emphasis : allScenarioEmphases)
        themes.emphasisTitles.append(emphasisTitle(emphasis, snapshot));
    themes.controlsEnabled = !snapshot.isAccessibilityHidden;

    for (const ScenarioThemeFinding &finding : snapshot.themeFindings) {
        ScenarioComposeThemeRow row;
        row.label = finding.label;
        row.note = finding.note;
        row.identifier = QStringLiteral("audio-studio-theme-") + composeItemSlug(finding.label);
        row.isSelected = draft.selectedThemes.contains(finding.label);
        row.isPrimary = draft.primaryTheme == finding.label;
        row.isExpanded = snapshot.view.expandedTheme == finding.label;
        // Primary is tested before selected, so a theme that is both gets the warning colors and
        // not the hover ones.
        if (row.isPrimary) {
            row.fill = paletteColor(palette.warning.background);
            row.outline = paletteColor(palette.warning.foreground);
        } else if (row.isSelected) {
            row.fill = paletteColor(palette.hover);
            row.outline = paletteColor(palette.strongBorder);
        } else {
            row.fill = paletteColor(palette.canvas);
            row.outline = paletteColor(palette.border);
        }
        row.primaryTitle = row.isPrimary ? snapshot.texts().unsetPrimary : snapshot.texts().makePrimary;
        row.primaryTint = paletteColor(row.isPrimary ? palette.warning.foreground : palette.knockout);
        // A theme without a stored emphasis counts as moderate. The value is set for unselected
        // themes too, although their emphasis control is disabled.
        row.emphasis = draft.themeEmphasis.value(finding.label, ScenarioEmphasis::moderate);
        row.emphasisEnabled = row.isSelected && !snapshot.isAccessibilityHidden;
        themes.rows.append(row);
    }
    return themes;
}

QVariantMap ScenarioComposeThemes::toVariant() const
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("hint"), hint},
            {QStringLiteral("emptyText"), emptyText},
            {QStringLiteral("help"), help},
            {QStringLiteral("foundCount"), foundCount},
            {QStringLiteral("selectedCount"), selectedCount},
            {QStringLiteral("primaryLine"), primaryLine.value_or(QString())},
            {QStringLiteral("hasPrimary"), primaryLine.has_value()},
            {QStringLiteral("emphasisLabel"), emphasisLabel},
            {QStringLiteral("emphasisTitles"), emphasisTitles},
            {QStringLiteral("rows"), composeVariantList(rows)},
            {QStringLiteral("controlsEnabled"), controlsEnabled}};
}

QVariantMap ScenarioComposeChip::toVariant() const
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("identifier"), identifier},
            {QStringLiteral("value"), value},
            {QStringLiteral("isSelected"), isSelected},
            {QStringLiteral("isEnabled"), isEnabled}};
}

ScenarioComposeMotifs composeMotifs(const ScenarioComposeStageSnapshot &snapshot)
{
    const TavlinStudioCatalog &strings = snapshot.strings();
    ScenarioComposeMotifs motifs;
    motifs.title = strings.motifsTitle;
    motifs.hint = strings.motifsHint;
    motifs.emptyText = strings.motifsEmpty;
    motifs.help = snapshot.texts().chooseRecurringElementsToWeave;
    // The braces fill ScenarioComposeChip by position: title, identifier, value, selected,
    // enabled. Title and value are both the motif text here, while the exclusion chips carry an id
    // as value under a separate title.
    for (const QString &motif : snapshot.motifFindings)
        motifs.chips.append({motif, QStringLiteral("audio-studio-motif-") + composeItemSlug(motif), motif,
                             snapshot.draft.selectedMotifs.contains(motif), !snapshot.isAccessibilityHidden});
    return motifs;
}

QVariantMap ScenarioComposeMotifs::toVariant() const
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("hint"), hint},
            {QStringLiteral("emptyText"), emptyText},
            {QStringLiteral("help"), help},
            {QStringLiteral("chips"), composeVariantList(chips)}};
}

// Without the empty check, a draft with no selection would show all its speakers as excluded. The
// context is not consulted, so with an empty selection any name passes.
bool isSpeakerIncluded(const ScenarioDraft &draft, const QString &speaker)
{
    return draft.selectedSpeakers.isEmpty() || draft.selectedSpeakers.contains(speaker);
}

// Returns nothing when the toggle would take out the last included speaker, since an empty
// selection would read as everyone included. With only A selected, toggling A is refused, while
// toggling B gives a mutation. With no selection and three speakers, A can be toggled because 3
// are included. No selection and no context count as 0, which is refused too.
std::optional<ScenarioComposer::DraftMutation>
speakerToggle(const ScenarioDraft &draft, const std::optional<ScenarioTranscriptContext> &context,
              const QString &speaker)
{
    const bool included = isSpeakerIncluded(draft, speaker);
    if (included && includedSpeakerCount(draft, context) <= 1)
        return std::nullopt;
    // Captures copies, so the mutation can run after the arguments are gone. included is fixed now
    // and reflects the draft passed in here, not the state of the draft the mutation is later
    // applied to.
    return [speaker, included, context](ScenarioDraft &d) { d.toggleSpeaker(speaker, included, context); };
}

QVariantMap ScenarioComposeSpeakerChip::toVariant() const
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("identifier"), identifier},
            {QStringLiteral("isIncluded"), isIncluded},
            {QStringLiteral("isEnabled"), isEnabled},
            {QStringLiteral("status"), status},
            {QStringLiteral("dot"), dot},
            {QStringLiteral("nameColor"), nameColor},
            {QStringLiteral("statusColor"), statusColor},
            {QStringLiteral("fill"), fill},
            {QStringLiteral("outline"), outline}};
}

// Without a context there are no chips, but the headings and the guarantee setting are still
// filled in.
ScenarioComposeSpeakers composeSpeakers(const ScenarioComposeStageSnapshot &snapshot)
{
    const TavlinStudioCatalog &strings = snapshot.strings();
    const TavlinThemePalette &palette = snapshot.palette();
    ScenarioComposeSpeakers speakers;
    speakers.title = strings.speakersTitle;
    speakers.hint = strings.speakersHint;
    speakers.help = strings.speakersHelp;
    if (snapshot.context) {
        // Built once from the full speaker list, excluded speakers included, so all chips draw on
        // the same palette.
        const SpeakerPalette speakerPalette(snapshot.context->speakers, snapshot.speakerNames);
        for (const QString &name : snapshot.context->speakers) {
            ScenarioComposeSpeakerChip chip;
            // Only the visible name goes through the palette's names. The identifier, the
            // inclusion test and the toggle keep the name from the context, because that is what
            // the draft's selection is compared with.
            chip.name = speakerPalette.names().name(name);
            chip.identifier = QStringLiteral("audio-studio-speaker-") + composeItemSlug(name);
            chip.isIncluded = isSpeakerIncluded(snapshot.draft, name);
            // Asks speakerToggle and drops the mutation, so the chip follows the same rule as the
            // toggle itself: the last included speaker is locked, an excluded one is not.
            chip.isEnabled = !snapshot.isAccessibilityHidden &&
                             speakerToggle(snapshot.draft, snapshot.context, name).has_value();
            chip.status = chip.isIncluded ? snapshot.texts().inScript : snapshot.texts().excluded;
            chip.dot = chip.isIncluded ? speakerPalette.color(name, snapshot.theme)
                                       : paletteColor(palette.strongBorder);
            chip.nameColor = paletteColor(chip.isIncluded ? palette.primaryText : palette.tertiaryText);
            chip.statusColor =
                paletteColor(chip.isIncluded ? palette.success.foreground : palette.tertiaryText);
            chip.fill = paletteColor(chip.isIncluded ? palette.surface : palette.canvas);
            chip.outline = paletteColor(chip.isIncluded ? palette.strongBorder : palette.border);
            speakers.chips.append(chip);
        }
    }
    speakers.guaranteeTitle = snapshot.texts().guaranteeEverySpeaker;
    speakers.guaranteeSubtitle = snapshot.texts().includeAtLeastOneSegment;
    speakers.guaranteeSpeakers = snapshot.draft.guaranteeSpeakers;
    speakers.guaranteeEnabled = !snapshot.isAccessibilityHidden;
    return speakers;
}

QVariantMap ScenarioComposeSpeakers::toVariant() const
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("hint"), hint},
            {QStringLiteral("help"), help},
            {QStringLiteral("chips"), composeVariantList(chips)},
            {QStringLiteral("guaranteeTitle"), guaranteeTitle},
            {QStringLiteral("guaranteeSubtitle"), guaranteeSubtitle},
            {QStringLiteral("guaranteeSpeakers"), guaranteeSpeakers},
            {QStringLiteral("guaranteeEnabled"), guaranteeEnabled}};
}

} // namespace tavlin
