#pragma once

#include "api/GeneratedAPIPlans.h"
#include "content/ScenarioGenerationEventError.h"
#include "content/ScenarioGenerationFailure.h"
#include "content/ScenarioPreferences.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>
#include <utility>
#include <variant>

namespace tavlin {

enum class ScenarioGenerationPoolWarning { limitedSourcePool };

// An event this build does not interpret, kept so the run can ignore it knowingly.
struct ScenarioGenerationUnknownValue
{
    QString type;
    std::optional<QString> name;

    bool operator==(const ScenarioGenerationUnknownValue &) const = default;
};

// A text an event carries, as UTF-8: either a slice of the block of the stream it was read from,
// which it shares rather than copies, or bytes of its own.
class ScenarioEventText
{
public:
    ScenarioEventText() = default;
    // For events made in code.
    ScenarioEventText(const QString &text) : m_bytes(text.toUtf8()), m_size(m_bytes.size()) {}
    // The bytes of part, which lies inside block.
    static ScenarioEventText slice(const QByteArray &block, QByteArrayView part)
    {
        return ScenarioEventText(block, part, false);
    }
    // The bytes between the quotes of a JSON string that holds escapes, which a scan found valid,
    // lying inside block: the text is written out from its escapes, and trimmed, when it is read,
    // not by the reader of the stream, which meets every note.
    static ScenarioEventText escapedSlice(const QByteArray &block, QByteArrayView inner)
    {
        return ScenarioEventText(block, inner, true);
    }
    static ScenarioEventText ofUTF8(QByteArray utf8)
    {
        ScenarioEventText text;
        text.m_size = utf8.size();
        text.m_bytes = std::move(utf8);
        return text;
    }

    QByteArray utf8() const;
    QString toString() const;
    bool isEmpty() const;
    bool operator==(const ScenarioEventText &other) const;

private:
    // Its members made at once: the block's array copied as it is made, not assigned over an
    // empty one (an assignment the library does out of line).
    ScenarioEventText(const QByteArray &block, QByteArrayView part, bool escaped)
        : m_bytes(block), m_at(part.data() - block.constData()), m_size(part.size()), m_escaped(escaped)
    {
    }
    QByteArrayView bytes() const { return QByteArrayView(m_bytes.constData() + m_at, m_size); }

    QByteArray m_bytes;
    qsizetype m_at = 0;
    qsizetype m_size = 0;
    bool m_escaped = false; // bytes holds the string's escapes, as sent
};

// One event of a generation stream.
struct ScenarioGenerationEvent
{
    struct Heartbeat
    {
        bool operator==(const Heartbeat &) const = default;
    };
    struct Preparing
    {
        bool operator==(const Preparing &) const = default;
    };
    struct PoolWarning
    {
        ScenarioGenerationPoolWarning warning = ScenarioGenerationPoolWarning::limitedSourcePool;
        bool operator==(const PoolWarning &) const = default;
    };
    struct Phase
    {
        ScenarioGenerationProgressStage stage = ScenarioGenerationProgressStage::preparing;
        bool operator==(const Phase &) const = default;
    };
    struct RangeSelection
    {
        std::optional<int> attempt; // 1 to 99
        bool operator==(const RangeSelection &) const = default;
    };
    struct Thinking
    {
        ScenarioEventText text; // trimmed
        bool operator==(const Thinking &) const = default;
    };
    struct Chunk
    {
        QString text; // the decoder always leaves it empty
        bool operator==(const Chunk &) const = default;
    };
    struct Beat
    {
        int position = 0;                // 0 to 9999
        std::optional<double> startTime; // seconds; both set or neither, start below end
        std::optional<double> endTime;
        std::optional<QString> emotionTier;
        std::optional<QString> narrativeRole;
        bool operator==(const Beat &) const = default;
    };
    struct StoryPlan
    {
        QList<GeneratedAPI::StoryPlanStreamItem> items;
        bool operator==(const StoryPlan &) const = default;
    };
    struct Parsing
    {
        bool operator==(const Parsing &) const = default;
    };
    struct Retrying
    {
        bool operator==(const Retrying &) const = default;
    };
    struct Done
    {
        QString storyID; // a UUID text exactly as sent
        qint64 beatsCount = 0;
        bool operator==(const Done &) const = default;
    };
    struct Error
    {
        ScenarioGenerationFailure failure;
        bool operator==(const Error &) const = default;
    };
    struct UnknownAdvisory
    {
        ScenarioGenerationUnknownValue value;
        bool operator==(const UnknownAdvisory &) const = default;
    };
    // Never produced by the decoder.
    struct Unknown
    {
        bool operator==(const Unknown &) const = default;
    };

    using Value = std::variant<Heartbeat, Preparing, PoolWarning, Phase, RangeSelection, Thinking, Chunk,
                               Beat, StoryPlan, Parsing, Retrying, Done, Error, UnknownAdvisory, Unknown>;
    Value value;

    // phase and rangeSelection are phase; unknownAdvisory and unknown are unknown; every other
    // case is the kind of its own name. Never stream or continuation.
    ScenarioGenerationEventKind kind() const;

    template<class T> const T *as() const { return std::get_if<T>(&value); }

    bool operator==(const ScenarioGenerationEvent &) const = default;
};

// Names one generation for its whole life, across reconnections.
struct ScenarioGenerationContinuationHandle
{
    QUuid id;

    bool operator==(const ScenarioGenerationContinuationHandle &) const = default;
};

inline size_t qHash(const ScenarioGenerationContinuationHandle &handle, size_t seed = 0) noexcept
{
    return qHash(handle.id, seed);
}

// The generation inputs every event of a stream must match.
struct ScenarioEventStreamIdentity
{
    QUuid projectID;
    QUuid fileID;
    QUuid syncRunID;
    QUuid projectTranscriptID;
    qint64 projectTranscriptRevision = 0;
    QUuid audioSelectsVersionID;

    bool operator==(const ScenarioEventStreamIdentity &) const = default;
};

// The model's thinking note as one line: runs of white space become one space; none when
// nothing is left or a control character remains; past 240 characters, the first 239 and "…".
std::optional<QString> normalizedThinkingText(const QString &text);

// A beat label: trimmed; none when empty, over maximumBeatTokenBytes UTF-8 bytes, or holding
// anything but letters, marks, digits, "_" and "-".
inline constexpr qsizetype maximumBeatTokenBytes = 120;
std::optional<QString> cleanedBeatToken(const std::optional<QString> &text);

// The label as a string over a copy kept for the rest of the process, which copies and goes
// without counting its users: a generation's labels come from a short list, and every beat
// carries two. Past maximumKeptBeatLabels distinct labels, or for a longer one, the label itself.
inline constexpr qsizetype maximumKeptBeatLabels = 1024;
QString keptBeatLabel(const QString &label);

} // namespace tavlin
