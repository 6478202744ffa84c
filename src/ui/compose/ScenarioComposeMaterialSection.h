#pragma once

#include "ui/compose/ScenarioComposeStageSnapshot.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavlin {

// The suffix of a per-item identifier: the text lower-cased, every character that is neither a
// letter nor a number replaced by one "-".
QString composeItemSlug(const QString &text);

struct ScenarioComposeMaterialTab
{
    GeneratorMaterialTab tab = GeneratorMaterialTab::moments;
    QString title; // word, " · " and count
    QString toolTip;
    QString identifier;
    bool isSelected = false;
    bool isEnabled = true;
    bool requestsFocus = false;

    QVariantMap toVariant() const;
};

QList<ScenarioComposeMaterialTab> composeMaterialTabs(const ScenarioComposeStageSnapshot &snapshot);

struct ScenarioComposeThemeRow
{
    QString label;
    std::optional<QString> note;
    QString identifier;
    bool isSelected = false;
    bool isPrimary = false;
    bool isExpanded = false;
    QColor fill;
    QColor outline;
    QString primaryTitle;
    QColor primaryTint;
    ScenarioEmphasis emphasis = ScenarioEmphasis::moderate;
    bool emphasisEnabled = false;

    QVariantMap toVariant() const;
};

struct ScenarioComposeThemes
{
    QString title;
    QString hint;
    QString emptyText; // shown alone when no theme was found
    QString help;
    QString foundCount;
    QString selectedCount;              // "· 2 selected"
    std::optional<QString> primaryLine; // "· ⚑ " and the primary theme
    QString emphasisLabel;
    QStringList emphasisTitles; // subtle, moderate, strong
    QList<ScenarioComposeThemeRow> rows;
    bool controlsEnabled = true; // the select toggles

    QVariantMap toVariant() const;
};

ScenarioComposeThemes composeThemes(const ScenarioComposeStageSnapshot &snapshot);

// A compact on/off chip: a motif or an exclusion.
struct ScenarioComposeChip
{
    QString title;
    QString identifier;
    QString value;
    bool isSelected = false;
    bool isEnabled = true;

    QVariantMap toVariant() const;
};

struct ScenarioComposeMotifs
{
    QString title;
    QString hint;
    QString emptyText;
    QString help;
    QList<ScenarioComposeChip> chips;

    QVariantMap toVariant() const;
};

ScenarioComposeMotifs composeMotifs(const ScenarioComposeStageSnapshot &snapshot);

// One speaker's chip: in the script or excluded.
struct ScenarioComposeSpeakerChip
{
    QString name;
    QString identifier;
    bool isIncluded = true;
    bool isEnabled = true;
    QString status;
    QColor dot;
    QColor nameColor;
    QColor statusColor;
    QColor fill;
    QColor outline;

    QVariantMap toVariant() const;
};

struct ScenarioComposeSpeakers
{
    QString title;
    QString hint;
    QString help;
    QList<ScenarioComposeSpeakerChip> chips;
    QString guaranteeTitle;
    QString guaranteeSubtitle;
    bool guaranteeSpeakers = false;
    bool guaranteeEnabled = true;

    QVariantMap toVariant() const;
};

ScenarioComposeSpeakers composeSpeakers(const ScenarioComposeStageSnapshot &snapshot);
// Whether the speaker counts as included: every speaker while none is chosen.
bool isSpeakerIncluded(const ScenarioDraft &draft, const QString &speaker);

// The draft edit of a press on a speaker chip: an included speaker is left out (from an empty
// selection, every other speaker of the context stays chosen), an excluded one comes back. The
// last included speaker cannot be left out: an empty selection would mean every speaker again.
std::optional<ScenarioComposer::DraftMutation>
speakerToggle(const ScenarioDraft &draft, const std::optional<ScenarioTranscriptContext> &context,
              const QString &speaker);

} // namespace tavlin
