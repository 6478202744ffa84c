#pragma once

#include "ui/compose/ScenarioComposeStageSnapshot.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavlin {

// One selectable card of the parameters card: a direction, a film length or an amount of speech.
struct ScenarioChoiceCard
{
    QString title;
    std::optional<QString> description;
    bool isSelected = false;
    QString identifier;
    QString value; // what a press writes: the preset id or the raw value
    bool isEnabled = true;

    // The hit control's title: the title, ", " and the description when there is one.
    QString accessibilityTitle() const;
    QString toolTip() const { return description.value_or(title); }
    QVariantMap toVariant() const;
};

// The parameters card: film length and amount of speech, the story direction and the notes.
struct ScenarioComposeParameters
{
    QString lengthTitle;
    QList<ScenarioChoiceCard> filmLengths;
    QString densityTitle;
    QList<ScenarioChoiceCard> densities;
    QString directionTitle;
    QList<ScenarioChoiceCard> directions;
    double directionMinimumColumnWidth = 220;
    QString notesTitle;
    QString notesSubtitle;
    bool notesExpanded = false;
    QString wishes;
    QString wishesPlaceholder;
    // The composer keeps no notes typed while it generates, so the editor takes none then.
    bool notesEditable = true;

    QVariantMap toVariant() const;
};

// The film lengths a project type offers, in order; never `extended`.
QList<ScenarioFilmLength> filmLengthOptions(ScenarioProjectType type);
// The type's presets in table order with the catalog's copy.
QList<ScenarioDirectionPreset> directionPresetsForDraft(const ScenarioDraft &draft,
                                                        const TavlinStudioCatalog &strings);
// 220 from 1020 points on, else the larger of 220 and half the width less the paddings.
double directionMinimumColumnWidth(double workspaceWidth);

ScenarioComposeParameters composeParameters(const ScenarioComposeStageSnapshot &snapshot);

} // namespace tavlin
