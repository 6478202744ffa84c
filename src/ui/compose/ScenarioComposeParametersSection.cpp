/*
 * Builds the choice cards for film length, amount of speech and story direction, together with the
 * state of the notes editor, from one stage snapshot. composeParameters marks as selected the card
 * whose value equals the draft's and stores in each card the raw value or preset id that stands
 * for it. The project type decides which lengths and directions are offered and also shapes their
 * wording. The toVariant methods then flatten the result into maps keyed by name.
 */
#include "ui/compose/ScenarioComposeParametersSection.h"

#include "ui/compose/ScenarioComposeSectionTexts.h"
#include "ui/presentation/TavlinLabelTexts.h"

#include <QVariantList>

#include <algorithm>

namespace tavlin {

namespace {

// The switch has no default, so compilers that check enum coverage can warn when a density is
// added. A value outside the three cases gives an empty title.
QString densityTitle(ScenarioDensity density, const ScenarioComposeStageSnapshot &s)
{
    switch (density) {
    case ScenarioDensity::low:
        return s.texts().lessSpeech;
    case ScenarioDensity::balanced:
        return s.strings().densityBalanced;
    case ScenarioDensity::high:
        return s.texts().moreSpeech;
    }
    return {};
}

} // namespace

QString ScenarioChoiceCard::accessibilityTitle() const
{
    return description ? title + QStringLiteral(", ") + *description : title;
}

// The title goes out twice: shownTitle is treated to keep number ranges whole, while title and the
// accessibility text keep the plain form. A missing description becomes an empty string, and
// hasDescription tells it apart from one that is present but empty.
QVariantMap ScenarioChoiceCard::toVariant() const
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("shownTitle"), keepingNumberRangesWhole(title)},
            {QStringLiteral("description"), description.value_or(QString())},
            {QStringLiteral("hasDescription"), description.has_value()},
            {QStringLiteral("isSelected"), isSelected},
            {QStringLiteral("identifier"), identifier},
            {QStringLiteral("value"), value},
            {QStringLiteral("isEnabled"), isEnabled},
            {QStringLiteral("accessibilityTitle"), accessibilityTitle()},
            {QStringLiteral("toolTip"), toolTip()}};
}

// Creator and commercial projects get three lengths; every other type also gets episodeLength. A
// draft whose filmLength is not in the list for its type simply shows no selected length card.
QList<ScenarioFilmLength> filmLengthOptions(ScenarioProjectType type)
{
    using L = ScenarioFilmLength;
    if (type == ScenarioProjectType::creator || type == ScenarioProjectType::commercial)
        return {L::short_, L::medium, L::long_};
    return {L::short_, L::medium, L::long_, L::episodeLength};
}

QList<ScenarioDirectionPreset> directionPresetsForDraft(const ScenarioDraft &draft,
                                                        const TavlinStudioCatalog &strings)
{
    QList<ScenarioDirectionPreset> presets;
    for (const ScenarioDirectionPreset &preset : ScenarioDirectionPreset::presets(draft.projectType))
        presets.append(strings.localizedPreset(preset, draft.projectType));
    return presets;
}

// Below the threshold the result is the width at which two columns and a 16 point gap fill the
// workspace less 48. A width of 900 gives (900 - 48) * 0.5 - 8 = 418, and 2 * 418 + 16 = 852. At
// 504 the formula reaches 220, and anything narrower stays at that floor.
double directionMinimumColumnWidth(double workspaceWidth)
{
    if (workspaceWidth >= ScenarioComposeStageState::narrowWorkspaceWidth)
        return 220;
    return std::max(220.0, (workspaceWidth - 48) * 0.5 - 8);
}

ScenarioComposeParameters composeParameters(const ScenarioComposeStageSnapshot &snapshot)
{
    const TavlinStudioCatalog &strings = snapshot.strings();
    const ScenarioDraft &draft = snapshot.draft;
    const bool enabled = !snapshot.isBusy();

    ScenarioComposeParameters parameters;
    parameters.lengthTitle = strings.lengthTitle;
    for (const ScenarioFilmLength length : filmLengthOptions(draft.projectType)) {
        const QString raw = rawValue(length);
        // Cards are filled by position, so the order must follow ScenarioChoiceCard. Lengths and
        // densities carry no description, which makes their tooltip fall back to the title.
        parameters.filmLengths.append({strings.storyPresetTitle(length, draft.projectType), std::nullopt,
                                       draft.filmLength == length, QStringLiteral("generator-length-") + raw,
                                       raw, enabled});
    }
    parameters.densityTitle = snapshot.texts().amountOfSpeech;
    for (const ScenarioDensity density : allScenarioDensities) {
        const QString raw = rawValue(density);
        parameters.densities.append({densityTitle(density, snapshot), std::nullopt, draft.density == density,
                                     QStringLiteral("generator-density-") + raw, raw, enabled});
    }
    parameters.directionTitle = strings.directionTitle;
    // Selection compares preset ids rather than titles, so it does not depend on the language of
    // the localized copy.
    for (const ScenarioDirectionPreset &preset : directionPresetsForDraft(draft, strings))
        parameters.directions.append({preset.title, preset.description, draft.directionID == preset.id,
                                      QStringLiteral("audio-studio-direction-") + preset.id, preset.id,
                                      enabled});
    parameters.directionMinimumColumnWidth = directionMinimumColumnWidth(snapshot.view.workspaceWidth);
    parameters.notesTitle = strings.wishesTitle;
    // The subtitle shows the notes themselves once there are some, so they can be read there even
    // when notesExpanded is false.
    parameters.notesSubtitle = draft.wishes.isEmpty() ? snapshot.texts().optional : draft.wishes;
    parameters.notesExpanded = snapshot.view.notesExpanded;
    parameters.wishes = draft.wishes;
    parameters.wishesPlaceholder = strings.wishesPlaceholder;
    // This deliberately differs from the cards' enabled flag: it asks for the generating state
    // alone instead of isBusy, and it also closes the editor while the stage is hidden from
    // accessibility.
    parameters.notesEditable =
        snapshot.state.kind != ScenarioComposerState::Kind::generating && !snapshot.isAccessibilityHidden;
    return parameters;
}

QVariantMap ScenarioComposeParameters::toVariant() const
{
    return {{QStringLiteral("lengthTitle"), lengthTitle},
            {QStringLiteral("filmLengths"), composeVariantList(filmLengths)},
            {QStringLiteral("densityTitle"), densityTitle},
            {QStringLiteral("densities"), composeVariantList(densities)},
            {QStringLiteral("directionTitle"), directionTitle},
            {QStringLiteral("directions"), composeVariantList(directions)},
            {QStringLiteral("directionMinimumColumnWidth"), directionMinimumColumnWidth},
            {QStringLiteral("notesTitle"), notesTitle},
            {QStringLiteral("notesSubtitle"), notesSubtitle},
            {QStringLiteral("notesExpanded"), notesExpanded},
            {QStringLiteral("wishes"), wishes},
            {QStringLiteral("wishesPlaceholder"), wishesPlaceholder},
            {QStringLiteral("notesEditable"), notesEditable}};
}

} // namespace tavlin
