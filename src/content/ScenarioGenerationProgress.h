#pragma once

#include "api/GeneratedAPIPlans.h"
#include "api/operations/ScenarioGenerationEvent.h"
#include "content/ScenarioPreferences.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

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

// The beats of a progress snapshot, in order of arrival: an append-only list whose copies share
// their storage. The run hands the composer a snapshot after every beat; sharing keeps that
// from copying every beat received so far each time. Main thread only, like the progress.
class ScenarioGenerationBeatList
{
public:
    ScenarioGenerationBeatList() = default;
    ScenarioGenerationBeatList(std::initializer_list<ScenarioGenerationBeat> beats);

    // Amortised constant time; a copy that others have appended past takes its own storage.
    void append(ScenarioGenerationBeat beat);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const ScenarioGenerationBeat &at(qsizetype index) const { return (*m_beats)[std::size_t(index)]; }
    const ScenarioGenerationBeat &operator[](qsizetype index) const { return at(index); }
    const ScenarioGenerationBeat &first() const { return at(0); }
    const ScenarioGenerationBeat &last() const { return at(m_size - 1); }
    const ScenarioGenerationBeat *begin() const { return m_beats ? m_beats->data() : nullptr; }
    const ScenarioGenerationBeat *end() const { return begin() + m_size; }

    friend bool operator==(const ScenarioGenerationBeatList &a, const ScenarioGenerationBeatList &b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::shared_ptr<std::vector<ScenarioGenerationBeat>> m_beats;
    qsizetype m_size = 0; // the beats of this copy: the first m_size of the shared storage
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
    ScenarioGenerationBeatList beats;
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
