/*
 * Declares the value types of the fine-tuning section and the functions that compose them from a
 * snapshot. ScenarioComposeFineTuning is the outer type and holds its rows, options, chips and
 * hook clips by value. Call composeFineTuning first, then toVariant on the result, which converts
 * the nested values as well.
 */
#pragma once

#include "content/AudioShortGeneration.h"
#include "ui/compose/ScenarioComposeMaterialSection.h"
#include "ui/compose/ScenarioComposeStageSnapshot.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace tavlin {

// The focus-area and exclusion ids a project type offers, in their fixed order.
QStringList focusOptionIDs(ScenarioProjectType type);
QStringList exclusionOptionIDs(ScenarioProjectType type);

struct ScenarioComposeAdvancedRowValue
{
    ScenarioComposeAdvancedRow row = ScenarioComposeAdvancedRow::focus;
    QString title; // upper-cased
    QString summary;
    // Gates the two flags below: composeFineTuning sets them true only when this is true.
    bool canOpen = true;
    bool isOpen = false;
    bool isEnabled = true;
    QString actionTitle; // "Configure" or "Collapse"; empty when the row cannot open
    QString identifier;

    QVariantMap toVariant() const;
};

struct ScenarioComposeFocusOption
{
    QString id;
    QString title;
    QString description;
    bool isSelected = false;
    bool isEnabled = true;
    QString identifier;

    QVariantMap toVariant() const;
};

// The Hook clips row's content: the candidates with their buttons, up to three findings, or
// the collection.
struct ScenarioComposeHookClips
{
    // toVariant casts these to an index into its name table, so the order here and the order there
    // must change together.
    enum class Content { candidates, findings, collect };
    struct Finding
    {
        std::optional<QString> category; // upper-cased
        QString text;
        std::optional<QString> reason;
    };

    Content content = Content::collect;
    // Filled only for Content::candidates, just as findings is filled only for Content::findings.
    QList<AudioShortCandidate> candidates;
    bool candidatesEnabled = false;
    QList<Finding> findings;
    QString collectHelp;
    std::optional<QString> failure;
    QString collectTitle;
    QString collectSymbol;
    bool collectEnabled = true;

    QVariantMap toVariant() const;
};

QString hookClipsSummary(const ScenarioComposeStageSnapshot &snapshot);
ScenarioComposeHookClips composeHookClips(const ScenarioComposeStageSnapshot &snapshot);

struct ScenarioComposeFineTuning
{
    QString title;
    QString subtitle;
    bool isExpanded = false;
    QList<ScenarioComposeAdvancedRowValue> rows;
    QString focusHelp;
    QList<ScenarioComposeFocusOption> focusOptions;
    bool showsFocusStrength = false;
    QString focusStrengthLabel;
    QStringList focusStrengthTitles;
    // Position of the draft's strength in focusStrengthTitles, not a value to show by itself.
    int focusStrengthIndex = 1;
    bool focusStrengthEnabled = true;
    QList<ScenarioComposeChip> exclusions;
    ScenarioComposeHookClips hookClips;

    QVariantMap toVariant() const;
};

ScenarioComposeFineTuning composeFineTuning(const ScenarioComposeStageSnapshot &snapshot);

} // namespace tavlin
