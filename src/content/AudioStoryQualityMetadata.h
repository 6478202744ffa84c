#pragma once

#include "api/GeneratedAPIStories.h"
#include "core/JSONValue.h"

#include <QMap>
#include <QString>

#include <optional>

namespace tavlin {

// A length target moved from one value to another: lowered (from > to) or raised (from < to).
struct AudioStoryTargetAdjustment
{
    double from = 0;
    double to = 0;
    bool limitedByMaterial = false;

    bool operator==(const AudioStoryTargetAdjustment &) const = default;
};

struct AudioStoryPoolHealthMetadata
{
    QString reason; // never blank
    double usableSeconds = 0;
    double publicRoleShare = 0; // 0 to 1; 0 when the service gives none

    bool operator==(const AudioStoryPoolHealthMetadata &) const = default;
};

// What the service reports about a version generated from too little material.
struct AudioStoryDegradationMetadata
{
    bool triggered = false;
    std::optional<qint64> targetBeatsClampedFrom;
    std::optional<qint64> targetBeatsClampedTo;
    std::optional<QString> starvationStage;
    bool llmTruncated = false;
    std::optional<AudioStoryPoolHealthMetadata> poolHealth;
    std::optional<AudioStoryTargetAdjustment> targetSecondsClamped;

    bool operator==(const AudioStoryDegradationMetadata &) const = default;
};

// The service's written analysis of a version; all texts trimmed.
struct AudioStoryAnalysisInsights
{
    QString summary;   // never blank
    QString strengths; // never blank
    std::optional<QString> suggestions;

    bool operator==(const AudioStoryAnalysisInsights &) const = default;
};

// How the generation of a version went.
struct AudioStoryQualityMetadata
{
    std::optional<AudioStoryDegradationMetadata> degradation;
    bool thresholdBreached = false;
    std::optional<QString> generatorProvider;
    std::optional<AudioStoryAnalysisInsights> analysisInsights;
    std::optional<QString> generator; // [a-z0-9_]{1,64}
    std::optional<AudioStoryTargetAdjustment> targetRaisedForPlan;

    bool operator==(const AudioStoryQualityMetadata &) const = default;
};

// None of these fail: a part without the required form is left out.
std::optional<AudioStoryDegradationMetadata>
makeAudioStoryDegradationMetadata(const std::optional<GeneratedAPI::DegradationMetaResponse> &meta);
std::optional<AudioStoryPoolHealthMetadata>
makeAudioStoryPoolHealthMetadata(const QMap<QString, JSONValue> &degradationMembers);
std::optional<AudioStoryAnalysisInsights>
makeAudioStoryAnalysisInsights(const std::optional<QMap<QString, JSONValue>> &insights);

// The quality facts of a story version record (a summary or a detail).
AudioStoryQualityMetadata
makeAudioStoryQualityMetadata(const std::optional<GeneratedAPI::DegradationMetaResponse> &degradationMeta,
                              const std::optional<QMap<QString, JSONValue>> &qualityMeta,
                              const std::optional<QMap<QString, JSONValue>> &generatorMeta,
                              const std::optional<QMap<QString, JSONValue>> &analysisInsights,
                              const std::optional<GeneratedAPI::TargetRaisedForPlan> &targetRaisedForPlan);

} // namespace tavlin
