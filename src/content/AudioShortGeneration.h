#pragma once

// The values of a Short generation: whose material it belongs to, which moment it starts from,
// and the three questions the Shorts store asks the model while it runs.

#include "api/APIError.h"
#include "api/operations/ScenarioGenerationPins.h"
#include "core/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <stop_token>

namespace tavlin {

// The session and material state a Short generation belongs to. Built by the model from what it
// holds now and never stored there; two owners are the same only when every field agrees.
struct AudioShortGenerationOwner
{
    std::uint64_t sessionGeneration = 0;
    QUuid projectID;
    QUuid fileID;
    std::optional<qint64> sourceRevision; // the summary's expected source revision
    ScenarioGenerationPins generationPins;
    QList<JSONValue> candidates; // the summary's Short candidates as received, undecoded
    std::uint64_t contentReadGeneration = 0;
    std::uint64_t transcriptGeneration = 0;

    friend bool operator==(const AudioShortGenerationOwner &, const AudioShortGenerationOwner &) = default;
};

// One moment of the material offered for a Short.
struct AudioShortCandidate
{
    static constexpr qint64 minimumDuration = 10;
    static constexpr qint64 maximumDuration = 60;
    static constexpr qint64 defaultDuration = 30;

    // The entry's position in the raw list, counting entries that failed to decode, so an id
    // stays the same when an earlier entry is dropped.
    qint64 id = 0;
    QString text; // trimmed, never empty
    // Taken unchanged when the entry holds a JSON string; an empty string stays empty.
    std::optional<QString> category;
    std::optional<QString> reason;
    std::optional<QString> speaker;
    qint64 suggestedDuration = defaultDuration; // seconds, within 10...60

    // None when the entry is not an object or has no text left after trimming.
    static std::optional<AudioShortCandidate> decode(qint64 id, const JSONValue &json);
    // The entries that decode, in order.
    static QList<AudioShortCandidate> candidates(const QList<JSONValue> &raw);

    friend bool operator==(const AudioShortCandidate &, const AudioShortCandidate &) = default;
};

// The moment the user chose, with what a request needs besides the sheet's settings.
struct AudioShortGenerationSelection
{
    AudioShortGenerationOwner owner;
    AudioShortCandidate candidate;
    QString projectType;  // raw value of the project type, e.g. "wedding"
    QStringList speakers; // the only names a request may exclude

    friend bool operator==(const AudioShortGenerationSelection &,
                           const AudioShortGenerationSelection &) = default;
};

// A chosen moment with the sheet's settings: what one Short request sends.
struct AudioShortGenerationRequest
{
    static constexpr qsizetype maximumDirectionBytes = 8000; // UTF-8

    AudioShortGenerationSelection selection;
    qint64 durationSeconds = AudioShortCandidate::defaultDuration; // target length
    QStringList excludedSpeakers;     // in the order sent; each one of the selection's speakers
    std::optional<QString> direction; // sent as given

    // APIError::validation when the request must not be sent: a duration outside 10...60, a
    // negative transcript revision, a candidate its own owner does not offer as it stands, an
    // excluded name that is not one of the selection's speakers, or a direction over 8000 bytes.
    std::expected<void, APIError> validate() const;

    friend bool operator==(const AudioShortGenerationRequest &,
                           const AudioShortGenerationRequest &) = default;
};

// What the store asks the model during a run. The model's closures hold it weakly: once it is
// gone they answer false or do nothing.
struct AudioShortGenerationCallbacks
{
    // Whether the model's current owner still equals this one.
    std::function<bool(const AudioShortGenerationOwner &)> isOwnerCurrent;
    // Whether the story is the finished Short of the owner's file; the model shows it when true.
    std::function<QCoro::Task<bool>(AudioShortGenerationOwner owner, QUuid storyID, std::stop_token stop)>
        confirmShort;
    // An unauthorized reply for this owner: the model clears the session while it is current.
    std::function<void(const AudioShortGenerationOwner &)> onUnauthorized;
};

} // namespace tavlin
