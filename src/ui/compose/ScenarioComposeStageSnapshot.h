#pragma once

// What the story settings stage draws from, read once per change: the composer's published
// state, the host's inputs, the plan store's facts and the stage's own view state. Every section
// of the stage is a pure function of one snapshot.

#include "api/GeneratedAPIPlans.h"
#include "content/AppModelContentStates.h"
#include "content/AudioSpeakerNames.h"
#include "content/AudioTranscript.h"
#include "content/ScenarioComposer.h"
#include "ui/compose/ScenarioComposeSectionTexts.h"
#include "ui/presentation/TavlinPresentationLocale.h"
#include "ui/presentation/TavlinStudioCatalog.h"
#include "ui/presentation/TavlinTheme.h"
#include "ui/presentation/TavlinThemePalette.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace tavlin {

enum class GeneratorMaterialTab { moments, accents, speakers };
inline constexpr std::array allGeneratorMaterialTabs{
    GeneratorMaterialTab::moments, GeneratorMaterialTab::accents, GeneratorMaterialTab::speakers};
QLatin1StringView rawValue(GeneratorMaterialTab tab);
std::optional<GeneratorMaterialTab> generatorMaterialTabFromRawValue(QStringView text);

// The fine-tuning card's rows; at most one is open.
enum class ScenarioComposeAdvancedRow { focus, muted, shorts };
inline constexpr std::array allScenarioComposeAdvancedRows{
    ScenarioComposeAdvancedRow::focus, ScenarioComposeAdvancedRow::muted, ScenarioComposeAdvancedRow::shorts};
QLatin1StringView rawValue(ScenarioComposeAdvancedRow row);
std::optional<ScenarioComposeAdvancedRow> scenarioComposeAdvancedRowFromRawValue(QStringView text);

// The stage's view state; it lives as long as the stage keeps its place on screen.
struct ScenarioComposeStageState
{
    static constexpr double narrowWorkspaceWidth = 1020;

    GeneratorMaterialTab materialTab = GeneratorMaterialTab::moments;
    bool overviewExpanded = false;
    bool notesExpanded = false;
    double workspaceWidth = 1200;                        // the stage's measured width with its side paddings
    std::optional<QString> momentDetails;                // the pin value of the moment whose details show
    std::optional<ScenarioStandoutMoment> pickingMoment; // the picker is open while set
    QString momentQuery;
    std::optional<GeneratorMaterialTab> focusedArea;
    std::optional<QString> expandedTheme;
    bool showsAllMoments = false;
    std::optional<ScenarioComposeAdvancedRow> expandedAdvancedRow;

    bool operator==(const ScenarioComposeStageState &) const = default;
};

// What the stage reads of the plan store.
struct ScenarioComposePlanFacts
{
    bool isReadyForEdits = false;
    bool modeOff = false; // the loaded preferences switch the plan off
    QList<GeneratedAPI::StoryPlanPreviewItemResponse> items;
    QSet<QUuid> removedSegmentIDs;

    bool operator==(const ScenarioComposePlanFacts &) const = default;
};

// The colours the stage uses besides the palette: the desktop's own status colours.
struct ScenarioComposeSystemColors
{
    QColor orange;
    QColor red;
    QColor green;
    QColor secondaryLabel;
    QColor separator;
    QColor textBackground;
    QColor controlBackground;
    QColor quaternaryLabel;

    static ScenarioComposeSystemColors of(TavlinTheme theme);
};

struct ScenarioComposeStageSnapshot
{
    ScenarioDraft draft;
    ScenarioComposerState state;
    std::optional<ScenarioTranscriptContext> context;
    std::optional<AudioMaterialSummary> summary;
    bool canRetry = false;
    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    TavlinTheme theme = TavlinTheme::light;
    std::optional<AudioTranscript> transcript;
    AudioSpeakerNames speakerNames;
    bool isAccessibilityHidden = false;
    bool hasStoryPlan = false;
    bool planWritesEnabled = false;
    ScenarioComposePlanFacts plan;
    AudioShortsGenerationState shortsGenerationState = AudioShortsGenerationState::idle;
    bool offersShortCandidate = false;
    bool canGenerateShortCandidate = false;
    bool isAdvancedExpanded = false;
    ScenarioComposeStageState view;
    // The summary's findings, read once by readFindings(); empty without a summary.
    QList<ScenarioStandoutMoment> standoutMoments;
    QList<ScenarioThemeFinding> themeFindings;
    QStringList motifFindings;

    void readFindings();

    const TavlinStudioCatalog &strings() const;
    const TavlinThemePalette &palette() const { return TavlinThemePalette::palette(theme); }
    bool isRussian() const { return locale == TavlinPresentationLocale::ru; }
    const ScenarioComposeSectionTexts &texts() const { return ScenarioComposeSectionTexts::of(locale); }
    // Choices are frozen while a generation or a preview runs.
    bool isBusy() const;
};

QColor paletteColor(const QString &hex);

// A section value's text for the views: undefined without a text.
inline QVariant optionalVariant(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

// The views' list of section values.
template<class T> QVariantList composeVariantList(const QList<T> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(value.toVariant());
    return list;
}

} // namespace tavlin
