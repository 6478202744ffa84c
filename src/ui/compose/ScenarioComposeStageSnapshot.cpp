/*
 * Supplies what the stage's sections share: conversion between enum values and the strings the
 * views pass back, the colours that depend on the theme, and answers derived from a filled
 * snapshot. The snapshot methods read only its own fields, so whoever fills it has to set the
 * summary first and call readFindings() afterwards.
 */
#include "ui/compose/ScenarioComposeStageSnapshot.h"

#include "ui/presentation/TavlinPresentationStrings.h"

namespace tavlin {

QLatin1StringView rawValue(GeneratorMaterialTab tab)
{
    switch (tab) {
    case GeneratorMaterialTab::moments:
        return QLatin1StringView("moments");
    case GeneratorMaterialTab::accents:
        return QLatin1StringView("accents");
    case GeneratorMaterialTab::speakers:
        return QLatin1StringView("speakers");
    }
    return {};
}

// Compares against rawValue() itself, so each spelling is kept in one place. The match is exact
// and case-sensitive: "accents" gives the accents tab, "Accents" gives nullopt.
std::optional<GeneratorMaterialTab> generatorMaterialTabFromRawValue(QStringView text)
{
    for (const GeneratorMaterialTab tab : allGeneratorMaterialTabs)
        if (text == rawValue(tab))
            return tab;
    return std::nullopt;
}

QLatin1StringView rawValue(ScenarioComposeAdvancedRow row)
{
    switch (row) {
    case ScenarioComposeAdvancedRow::focus:
        return QLatin1StringView("focus");
    case ScenarioComposeAdvancedRow::muted:
        return QLatin1StringView("muted");
    case ScenarioComposeAdvancedRow::shorts:
        return QLatin1StringView("shorts");
    }
    return {};
}

std::optional<ScenarioComposeAdvancedRow> scenarioComposeAdvancedRowFromRawValue(QStringView text)
{
    for (const ScenarioComposeAdvancedRow row : allScenarioComposeAdvancedRows)
        if (text == rawValue(row))
            return row;
    return std::nullopt;
}

ScenarioComposeSystemColors ScenarioComposeSystemColors::of(TavlinTheme theme)
{
    const bool dark = theme == TavlinTheme::dark;
    ScenarioComposeSystemColors colors;
    colors.orange = colorFromHex(dark ? u"#ff9f0a" : u"#ff9500");
    colors.red = colorFromHex(dark ? u"#ff453a" : u"#ff3b30");
    colors.green = colorFromHex(dark ? u"#32d74b" : u"#28cd41");
    colors.secondaryLabel = dark ? QColor::fromRgbF(1, 1, 1, 0.55F) : QColor::fromRgbF(0, 0, 0, 0.5F);
    colors.quaternaryLabel = dark ? QColor::fromRgbF(1, 1, 1, 0.1F) : QColor::fromRgbF(0, 0, 0, 0.1F);
    // The separator is the quaternary label colour thinned further: alpha 0.1 * 0.65 = 0.065,
    // white on dark and black on light.
    colors.separator =
        dark ? QColor::fromRgbF(1, 1, 1, 0.1F * 0.65F) : QColor::fromRgbF(0, 0, 0, 0.1F * 0.65F);
    colors.textBackground = colorFromHex(dark ? u"#1e1e1e" : u"#ffffff");
    colors.controlBackground = colorFromHex(dark ? u"#1e1e1e" : u"#ffffff");
    return colors;
}

const TavlinStudioCatalog &ScenarioComposeStageSnapshot::strings() const
{
    return TavlinPresentationStrings::forLocale(locale).studio;
}

bool ScenarioComposeStageSnapshot::isBusy() const
{
    return state.kind == ScenarioComposerState::Kind::generating ||
           state.kind == ScenarioComposerState::Kind::previewing;
}

void ScenarioComposeStageSnapshot::readFindings()
{
    // Without a summary the lists are assigned empty rather than left alone, so a second call
    // after the summary is gone keeps no old findings.
    standoutMoments = summary ? summary->standoutMomentFindings() : QList<ScenarioStandoutMoment>{};
    themeFindings = summary ? summary->themeFindings() : QList<ScenarioThemeFinding>{};
    motifFindings = summary ? summary->motifFindings() : QStringList{};
}

QColor paletteColor(const QString &hex)
{
    return colorFromHex(hex);
}

} // namespace tavlin
