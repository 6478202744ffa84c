#pragma once

#include "api/APIError.h"
#include "api/EventStreamByteTransport.h"
#include "api/GeneratedAPIGeneration.h"
#include "api/operations/ScenarioEventStreamParser.h"
#include "api/operations/ScenarioGenerationEventStream.h"
#include "api/operations/ScenarioGenerationPins.h"
#include "content/ScenarioEventStreamError.h"
#include "content/ScenarioGenerationFailure.h"
#include "core/Cancellation.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QUrl>

#include <expected>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>

namespace tavlin {

// The outcome of opening a generation stream that the service accepted or deferred.
struct ScenarioEventStreamOpenResult
{
    // The stream is open: its events, ending normally or with a failure.
    struct Events
    {
        ScenarioGenerationEventStream stream;
    };
    // A generation for the same request is already running on the service.
    struct RetryableInProgress
    {
    };

    std::variant<Events, RetryableInProgress> value;

    struct InProgress
    {
        friend constexpr bool operator==(InProgress, InProgress) = default;
    };
    struct Unrecognised
    {
        friend constexpr bool operator==(Unrecognised, Unrecognised) = default;
    };
    using Classification = std::variant<InProgress, ScenarioGenerationFailure, Unrecognised>;

    // What the code of a 409 refusal means; exact and case-sensitive.
    static Classification classify(const QString &errorCode);
};

// Why a generation stream could not be opened. The coding error is the body's encoding failure.
using ScenarioEventStreamOpenFailure = std::variant<Cancelled, APIError, ScenarioEventStreamError,
                                                    ScenarioGenerationFailure, coding::CodingError>;

// Opens the server-sent event stream of a story generation. A value: copies share the transport,
// and several callers may open streams at once.
struct ScenarioEventStreamClient
{
    std::optional<QUrl> baseURL; // none: the build has no API endpoint
    std::shared_ptr<APIEventStreamByteTransport> transport;
    ScenarioEventStreamLimits limits;

    static constexpr int timeoutSeconds = 60;
    static constexpr qsizetype maximumRefusalBytes = 256;

    // Sends one POST and tests the head of the reply. Accepted, the body is pumped into the
    // returned stream by a task of its own; the stream's termination stops the transfer and the
    // pump. A 409 "story_generation_in_progress" is retryableInProgress; every other refusal or
    // unexpected head fails, and its transfer is stopped. Nothing is retried.
    QCoro::Task<std::expected<ScenarioEventStreamOpenResult, ScenarioEventStreamOpenFailure>>
    openStream(GeneratedAPI::StoryGenerateRequest body, std::optional<QString> token,
               QMap<QString, QString> pathParameters, QMap<QString, QString> query,
               std::optional<ScenarioEventStreamIdentity> expectedIdentity, std::stop_token stop) const;

    // The opening behind openStream for any generation stream: the path template and the encoded
    // body are the caller's. With readsConflict a 409 is read for its code as openStream does;
    // without it a 409 is refused, unread, like any status outside the mapped ones.
    QCoro::Task<std::expected<ScenarioEventStreamOpenResult, ScenarioEventStreamOpenFailure>>
    openEventStream(QString pathTemplate, coding::Result<QByteArray> encodedBody,
                    std::optional<QString> token, QMap<QString, QString> pathParameters,
                    QMap<QString, QString> query, std::optional<ScenarioEventStreamIdentity> expectedIdentity,
                    bool readsConflict, std::stop_token stop) const;
};

// The target of a generation stream of one project file pinned to its inputs: the path
// parameters "project_id" and "file_id" (lower-case UUIDs) and the identity every event must carry.
struct ScenarioEventStreamTarget
{
    QMap<QString, QString> pathParameters;
    ScenarioEventStreamIdentity identity;

    static ScenarioEventStreamTarget of(const QUuid &projectID, const QUuid &fileID,
                                        const ScenarioGenerationPins &pins);
};

// The media type of a reply: "Content-Type" up to its first parameter, trimmed and lower-cased;
// none without the header or with nothing but separators in it.
std::optional<QString> eventStreamMediaType(const APIEventStreamResponseHead &response);

} // namespace tavlin
