#pragma once

#include "api/GeneratedAPIPlans.h"
#include "api/operations/ScenarioGenerationEvent.h"
#include "content/ScenarioPreferences.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tavlin {

// One entry of a generation's short activity log.
struct ScenarioGenerationActivityEvent
{
    struct Stage
    {
        ScenarioGenerationProgressStage stage = ScenarioGenerationProgressStage::preparing;
        bool operator==(const Stage &) const = default;
    };
    struct Thinking
    {
        QString text;
        bool operator==(const Thinking &) const = default;
    };
    struct Started
    {
        bool operator==(const Started &) const = default;
    };
    struct Retrying
    {
        bool operator==(const Retrying &) const = default;
    };

    std::variant<Stage, Thinking, Started, Retrying> value;

    template<class T> bool is() const { return std::holds_alternative<T>(value); }

    bool operator==(const ScenarioGenerationActivityEvent &) const = default;
};

// One beat the service reported while writing the story.
struct ScenarioGenerationBeat
{
    int position = 0;                // 0 to 9999, unique within one stream
    std::optional<double> startTime; // seconds; both set, finite, 0 <= start < end, or neither
    std::optional<double> endTime;
    std::optional<QString> emotionTier;
    std::optional<QString> narrativeRole;

    bool operator==(const ScenarioGenerationBeat &) const = default;
};

// What the service has reported of one generation so far; a value snapshot handed to the
// composer after every change.
struct ScenarioGenerationProgress
{
    static constexpr qsizetype maximumActivityEntries = 12;

    std::optional<ScenarioGenerationProgressStage> stage; // only ever moves forward
    bool usesRangeSelection = false;
    std::optional<qint64> rangeSelectionAttempt; // above 0 when set
    bool isRetrying = false;
    std::optional<QString> thinking;
    qint64 thoughtEventCount = 0; // at most 99
    QStringList modelNotes;
    std::optional<qint64> beatCount; // beats.size() once the first beat arrived
    QList<ScenarioGenerationBeat> beats;
    QList<GeneratedAPI::StoryPlanStreamItem> storyPlanItems;
    std::optional<ScenarioGenerationPoolWarning> poolWarning;
    qint64 snapshotRevision = 0;
    QList<ScenarioGenerationActivityEvent> activity{ScenarioGenerationActivityEvent{
        ScenarioGenerationActivityEvent::Started{}}}; // oldest first, at most 12

    // The progress of a generation that has just started.
    static ScenarioGenerationProgress initial() { return {}; }

    // Appends an entry and keeps the latest maximumActivityEntries.
    void appendActivity(ScenarioGenerationActivityEvent event);
    // Marks a retry or reconnection: isRetrying set, a retrying entry appended unless the last
    // entry already is one. Answers whether anything changed (nothing when already retrying).
    bool markRetrying();

    bool operator==(const ScenarioGenerationProgress &) const = default;
};

} // namespace tavlin
