#pragma once

#include "ui/compose/ScenarioComposeStageSnapshot.h"
#include "ui/compose/ScenarioNoticeProductView.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavlin {

// Where the generation stands, as the stage's status card shows it; nothing while idle.
struct ScenarioComposeStatusCard
{
    enum class Content { none, label, preview, progress, notice };

    Content content = Content::none;
    QString text;   // the label's or the progress line's text
    QString symbol; // of the label or the progress line
    QColor color;   // of the label; invalid: the default text colour
    // preview
    std::optional<QString> previewMetrics;
    std::optional<QString> appliedConstraints;
    QList<QString> conflictMessages;
    QColor conflictColor;
    // progress
    bool showsSpinner = false;
    std::optional<QString> thinking;
    std::optional<QString> beatCount;
    std::optional<QString> retrying;
    // notice
    std::optional<ScenarioNoticeProductView> notice;

    QVariantMap toVariant(TavlinTheme theme) const;
};

ScenarioComposeStatusCard composeStatusCard(const ScenarioComposeStageSnapshot &snapshot);

// The "heard" card: the overview of the material and its numbered insights.
struct ScenarioComposeRecommendation
{
    struct Insight
    {
        QString id;     // kind name, ":" and text
        QString number; // "01", "02", …
        QString label;
        QString text;
    };

    QString title;
    QString subtitle; // empty without a transcript
    std::optional<QString> overview;
    bool expanded = false;
    QString toggleTitle;
    bool showsInsights = false; // expanded, with insights
    QList<Insight> insights;

    QVariantMap toVariant() const;
};

// None when the summary yields neither an overview nor an insight.
std::optional<ScenarioComposeRecommendation>
composeRecommendation(const ScenarioComposeStageSnapshot &snapshot);
// "2:05 · 3 speakers": the transcript's duration and its number of named speakers.
QString heardSubtitle(const AudioTranscript &transcript, const TavlinStudioCatalog &strings);
// The declared duration, else the latest end of a segment, else 0.
double transcriptDurationSeconds(const AudioTranscript &transcript);

// The plan column, the material column's reach and the jump buttons of a narrow stage.
struct ScenarioComposeColumns
{
    bool showsJumpButtons = false;
    QString planJumpTitle;
    QString materialJumpTitle;
    QString planUnavailableText; // shown without a plan studio
    bool showsSelectedMomentsButton = false;
    QString selectedMomentsTitle;

    QVariantMap toVariant() const;
};

ScenarioComposeColumns composeColumns(const ScenarioComposeStageSnapshot &snapshot);

} // namespace tavlin
