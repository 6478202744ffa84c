#pragma once

#include "content/ScenarioDirectionPreset.h"
#include "content/ScenarioPreferences.h"
#include "ui/presentation/TavlinCatalogRecords.h"
#include "ui/presentation/TavlinPresentationLocale.h"

#include <QHash>
#include <QString>

namespace tavlin {

// Texts of the story studio, the generation overlay and the generator readiness checks, with the names of
// the film-length tiers and the display copy of the story-direction presets.
struct TavlinStudioCatalog
{
    using PresetCopy = TavlinStudioPresetCopy;

    TavlinPresentationLocale locale = TavlinPresentationLocale::en;
    QString kickerHeard;
    QString materialReady;
    QString materialUnavailable;
    QString paramsTitle;
    QString paramsHint;
    QString lengthTitle;
    QString lengthSubtitle;
    QString densityTitle;
    QString densitySubtitle;
    QString densityLow;
    QString densityBalanced;
    QString densityHigh;
    QString densityHintLow;
    QString densityHintBalanced;
    QString densityHintHigh;
    QString directionTitle;
    QString directionHint;
    QString directionGridDescription;
    QString suitableFor;
    QString recommended;
    QString themesTitle;
    QString themesHint;
    QString themesEmpty;
    QString standoutTitle;
    QString standoutHint;
    QString standoutEmpty;
    QString wishesTitle;
    QString wishesHint;
    QString wishesPlaceholder;
    QString scenarioTitle;
    QString scenarioTitlePlaceholder;
    QString speakersTitle;
    QString speakersHint;
    QString speakersHelp;
    QString motifsTitle;
    QString motifsHint;
    QString motifsEmpty;
    QString fineTuning;
    QString fineTuningHint;
    QString schemaUnavailable;
    QString generateNote;
    QString generateCancel;
    QString generating;
    QString generate;
    QString preview;
    QString retry;
    QString cancel;
    QString segmentsMetric;
    QString speakersMetric;
    QString audioMetric;
    QString previewingStatus;
    QString previewConflictStatus;
    QString previewReadyStatus;
    QString previewMetricsFormat;
    QString appliedConstraintsFormat;
    QString generationStartingStatus;
    QString generationPreparingStatus;
    QString generationSelectingStatus;
    QString generationStructuringStatus;
    QString generationWritingStatus;
    QString generationFinalizingStatus;
    QString generationEngineBadge;
    QString generationTimelineTitle;
    QString generationTimelineClipsFormat;
    QString generationTimelineHighlightedClipsFormat;
    QString beatCountFormat;
    QString retryingStatus;
    QString poolWarningStatus;
    QString interruptedStatus;
    QString completedStatus;
    QString cancelledStatus;
    QString cancelledRetryStatus;
    QString failedStatus;
    QString unavailableStatus;
    QString availabilityCheckingStatus;
    QString availabilityServiceDisabledStatus;
    QString availabilityApprovedVersionDisabledStatus;
    QString availabilityResultWriteDisabledStatus;
    QString availabilityMissingSyncStatus;
    QString availabilityMissingSelectsStatus;
    QString availabilityConnectionStatus;
    QString availabilityInvalidStatus;
    QString availabilityExecutionUnavailableStatus;
    QString availabilityRefresh;
    QString modeChronological;
    QString modeEmotional;
    QString modeThematic;
    QString constraintChronology;
    QString constraintSpeakers;
    QString constraintFilmLength;
    QString constraintDensity;
    QString constraintWishes;
    QString constraintMustEvents;
    QString conflictInsufficientUsableAudio;
    QString conflictMissingMustEvent;
    QString conflictIncompatibleMustEvents;
    QString conflictEmptySpeakerPool;
    QString noTranscriptSegments;
    QString unattributedTranscriptSegments;
    QString allTranscriptSegmentsUnattributed;
    QString excludedDeclaredSpeakers;
    QString previewAccessibility;
    QString generateAccessibility;
    QString retryAccessibility;
    QString cancelAccessibility;
    // "genre:tier" ("wedding:short", "documentary:episodelength"): the tier's name for the genre.
    QHash<QString, QString> lengthTiers;
    // "genre:preset id" ("wedding:family-vows"): copy that replaces the preset's own; empty in English.
    QHash<QString, PresetCopy> presetOverrides;

    bool operator==(const TavlinStudioCatalog &) const = default;

    // The texts with a "{count}" placeholder, filled.
    QString generationTimelineClipsText(qint64 count) const;
    QString generationTimelineHighlightedClipsText(qint64 count) const;
    QString beatCountText(qint64 count) const;

    // The preset with `title`, `description` and `bestFor` taken from `presetOverrides` when it holds the
    // type's entry for the preset; otherwise the preset as it is.
    ScenarioDirectionPreset localizedPreset(const ScenarioDirectionPreset &preset,
                                            ScenarioProjectType type) const;
    // The name of a film length for a project type from `lengthTiers`; without an entry the English
    // "Short", "Medium", "Long", "Extended" or "Episode Length" in both languages.
    QString storyPresetTitle(ScenarioFilmLength length, ScenarioProjectType type) const;

    static TavlinStudioCatalog englishCatalog();
    static TavlinStudioCatalog russianCatalog();
};

} // namespace tavlin
