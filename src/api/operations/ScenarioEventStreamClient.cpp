/*
 * Opens a server-sent event stream with one POST and turns the reply's head into either a live
 * stream or a typed failure. Both public entry points end in the open coroutine, which checks its
 * inputs, sends the request and tests URL, status and media type in that order. A reply that
 * passes is handed to a separate pump task, which writes into the stream the caller receives; a
 * status other than 200 goes through refuse, and from there a readable 409 goes to readConflict.
 * The transfer stays live until its cancel function is called, so the rejecting paths after the
 * send call it when it is set.
 */
#include "api/operations/ScenarioEventStreamClient.h"

#include "api/APIRequestBuilder.h"
#include "api/operations/ScenarioEventStreamPump.h"
#include "core/TaskLauncher.h"

#include <QSet>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavlin {

namespace {

using OpenResult = std::expected<ScenarioEventStreamOpenResult, ScenarioEventStreamOpenFailure>;

// The placeholder names match the keys that ScenarioEventStreamTarget::of puts into
// pathParameters.
const QString generateStreamPath = u"/projects/{project_id}/files/{file_id}/stories/generate-stream"_s;

// Built once, on the first call, and shared by every opening. A template given to openEventStream
// gets this same set, not one of its own.
const QSet<QString> &allowedQueryNames()
{
    static const QSet<QString> names{u"sync_run_id"_s, u"project_transcript_id"_s,
                                     u"project_transcript_revision"_s, u"audio_selects_version_id"_s};
    return names;
}

// Takes the variant itself, so an APIError, a ScenarioEventStreamError or another alternative
// converts at the call.
OpenResult failWith(ScenarioEventStreamOpenFailure failure)
{
    return std::unexpected(std::move(failure));
}

// Reads at most maximumRefusalBytes of a 409 body and tells what its code means.
QCoro::Task<OpenResult> readConflict(APIEventStreamByteResponse response, std::stop_token stop)
{
    // The media type is optional, and an empty one compares unequal to the text, so a reply
    // without the header fails here too.
    if (eventStreamMediaType(response.response) != u"application/json"_s || !response.bytes)
        co_return failWith(ScenarioEventStreamError::invalidResponse);
    QByteArray buffer;
    buffer.reserve(ScenarioEventStreamClient::maximumRefusalBytes);
    for (;;) {
        // Tested before each read, so a stop requested while a chunk was being handled is reported
        // as cancelled rather than as a bad response.
        if (stop.stop_requested())
            co_return failWith(cancelled);
        const APIEventStreamBody::Read read = co_await response.bytes->next(stop);
        if (!read) {
            if (read.error() == APIEventStreamFailure::cancelled)
                co_return failWith(cancelled);
            co_return failWith(ScenarioEventStreamError::invalidResponse);
        }
        // An empty chunk marks the end of the body; without this exit the loop would go on asking
        // for more.
        if (read->isEmpty())
            break;
        // Tested before appending, so the buffer never grows past the limit of 256: with 200 bytes
        // held, a chunk of 56 is accepted and one of 57 fails the whole reading.
        if (buffer.size() + read->size() > ScenarioEventStreamClient::maximumRefusalBytes)
            co_return failWith(ScenarioEventStreamError::invalidResponse);
        buffer.append(*read);
    }
    if (buffer.isEmpty())
        co_return failWith(ScenarioEventStreamError::invalidResponse);
    const auto decoded = coding::decodeJSON<GeneratedAPI::StoryGenerationConflictResponse>(buffer);
    if (!decoded)
        co_return failWith(ScenarioEventStreamError::invalidResponse);

    const auto classified = ScenarioEventStreamOpenResult::classify(decoded->detail.code);
    if (std::holds_alternative<ScenarioEventStreamOpenResult::InProgress>(classified))
        co_return ScenarioEventStreamOpenResult{ScenarioEventStreamOpenResult::RetryableInProgress{}};
    if (const auto *failure = std::get_if<ScenarioGenerationFailure>(&classified))
        co_return failWith(*failure);
    co_return failWith(ScenarioEventStreamError::invalidResponse);
}

// Maps a status other than 200 to a failure. The body is read in one case alone, a 409 with
// readsConflict; either way the transfer is cancelled before the outcome is returned.
QCoro::Task<OpenResult> refuse(APIEventStreamByteResponse response, bool readsConflict, std::stop_token stop)
{
    const int status = response.response.statusCode;
    // Left empty by the chain below only for a 409 that is to be read. For example, 503 gives
    // httpStatus(503), 302 gives invalidResponse, and so does 409 when readsConflict is false.
    std::optional<ScenarioEventStreamOpenFailure> failure;
    if (status == 400 || status == 422)
        failure = APIError::validation;
    else if (status == 401)
        failure = APIError::unauthorized;
    else if (status == 403)
        failure = APIError::forbidden;
    else if (status == 404 || (status >= 500 && status <= 599))
        failure = APIError::httpStatus(status);
    else if (status == 429)
        failure = APIError::rateLimited;
    else if (status != 409 || !readsConflict)
        failure = ScenarioEventStreamError::invalidResponse;

    if (failure) {
        if (response.cancel)
            response.cancel();
        co_return failWith(*failure);
    }
    // The reading has to finish before the cancel below, as it still draws on the transfer's
    // bytes.
    auto reading = readConflict(response, stop);
    OpenResult outcome = co_await std::move(reading);
    if (response.cancel)
        response.cancel();
    co_return outcome;
}

// The parameters are taken by value because the coroutine outlives the call that starts it, and
// references could dangle across a suspension. The checks run in a fixed order, which decides the
// error when several inputs are bad: base URL, path and query, body encoding, token, transport.
// With a failed encoding and no token, the encoding error is the one reported.
QCoro::Task<OpenResult> open(ScenarioEventStreamClient client, QString pathTemplate,
                             coding::Result<QByteArray> encoded, std::optional<QString> token,
                             QMap<QString, QString> pathParameters, QMap<QString, QString> query,
                             std::optional<ScenarioEventStreamIdentity> expectedIdentity, bool readsConflict,
                             std::stop_token stop)
{
    if (!client.baseURL)
        co_return failWith(APIError::contractUnavailable);
    const auto url =
        APIRequestBuilder{*client.baseURL}.makeURL(pathTemplate, pathParameters, query, allowedQueryNames());
    if (!url)
        co_return failWith(url.error());

    HTTPRequest request;
    request.url = *url;
    request.method = QByteArrayLiteral("POST");
    request.timeout = std::chrono::seconds(ScenarioEventStreamClient::timeoutSeconds);
    request.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("text/event-stream")});
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    if (!encoded)
        co_return failWith(encoded.error());
    request.body = std::move(*encoded);
    // An empty token counts as a missing one, and the call ends as unauthorized without sending
    // anything.
    if (!token || token->isEmpty())
        co_return failWith(APIError::unauthorized);
    request.headers.append({QByteArrayLiteral("Authorization"), "Bearer " + token->toUtf8()});
    if (!client.transport)
        co_return failWith(APIError::transport);

    // Copied before the request is moved into the transport, since the reply's URL is compared
    // with it afterwards.
    const QUrl requestURL = request.url;
    auto sent = co_await client.transport->bytes(std::move(request), stop);
    if (!sent) {
        if (sent.error() == APIEventStreamFailure::cancelled)
            co_return failWith(cancelled);
        co_return failWith(APIError::transport);
    }
    APIEventStreamByteResponse response = std::move(*sent);
    const auto stopTransfer = [&response] {
        if (response.cancel)
            response.cancel();
    };

    // A reply that comes from another URL, as after a followed redirect, is rejected before its
    // status is looked at, so even a 200 does not pass.
    if (response.response.url.toString(QUrl::FullyEncoded) != requestURL.toString(QUrl::FullyEncoded)) {
        stopTransfer();
        co_return failWith(ScenarioEventStreamError::invalidResponse);
    }
    // Other success codes are refused as well: a 204 ends as invalidResponse.
    if (response.response.statusCode != 200) {
        OpenResult refused = co_await refuse(response, readsConflict, stop);
        co_return refused;
    }
    if (eventStreamMediaType(response.response) != u"text/event-stream"_s) {
        stopTransfer();
        co_return failWith(ScenarioEventStreamError::invalidResponse);
    }

    // The two ends of one channel: stream goes to the caller, while continuation is copied into
    // the pump, which yields events and finishes it.
    auto [stream, continuation] = makeGenerationEventStream();
    TaskHandle pump =
        startNamedTask(std::nullopt, std::nullopt,
                       [limits = client.limits, response, expectedIdentity,
                        continuation](std::stop_token pumpStop) -> QCoro::Task<void> {
                           // Captures the continuation by value, so delivering does not depend on
                           // this coroutine's frame, which may be gone by then.
                           const auto deliver = [continuation](ScenarioGenerationEvent &&event) {
                               continuation.yield(std::move(event));
                           };
                           auto pumped =
                               pumpScenarioEventStream(limits, response, expectedIdentity, deliver, pumpStop);
                           const ScenarioEventStreamPumpEnding ending = co_await std::move(pumped);
                           // Both branches finish the continuation, so a reader sees an end
                           // whether the pump succeeded or failed.
                           if (ending)
                               continuation.finish();
                           else
                               continuation.finish(ending.error());
                       });
    // Set after the pump is started because it needs the pump's handle. It holds copies of the
    // handle and of the cancel function, as the local response ends with this coroutine. The
    // transfer is cancelled first, then the pump.
    continuation.setTermination([cancel = response.cancel, pump] {
        if (cancel)
            cancel();
        pump.cancel();
    });
    co_return ScenarioEventStreamOpenResult{ScenarioEventStreamOpenResult::Events{std::move(stream)}};
}

} // namespace

// Several codes share one failure kind. A code that matches none, including an empty one or one in
// another case, is Unrecognised, which readConflict reports as invalidResponse.
ScenarioEventStreamOpenResult::Classification
ScenarioEventStreamOpenResult::classify(const QString &errorCode)
{
    if (errorCode == "story_generation_in_progress"_L1)
        return InProgress{};
    if (errorCode == "story_idempotency_conflict"_L1)
        return ScenarioGenerationFailure::of(ScenarioGenerationFailure::Kind::invalidRequest);
    if (errorCode == "story_generation_failed"_L1 || errorCode == "story_generation_result_unavailable"_L1 ||
        errorCode == "story_generation_lease_lost"_L1)
        return ScenarioGenerationFailure::of(ScenarioGenerationFailure::Kind::unavailable);
    return Unrecognised{};
}

QCoro::Task<std::expected<ScenarioEventStreamOpenResult, ScenarioEventStreamOpenFailure>>
ScenarioEventStreamClient::openStream(GeneratedAPI::StoryGenerateRequest body, std::optional<QString> token,
                                      QMap<QString, QString> pathParameters, QMap<QString, QString> query,
                                      std::optional<ScenarioEventStreamIdentity> expectedIdentity,
                                      std::stop_token stop) const
{
    // The body is encoded before the coroutine starts, and the result is passed on unexamined:
    // open reports an encoding failure in its turn among the checks.
    return openEventStream(generateStreamPath, coding::encodeJSON(body), std::move(token),
                           std::move(pathParameters), std::move(query), std::move(expectedIdentity), true,
                           std::move(stop));
}

QCoro::Task<std::expected<ScenarioEventStreamOpenResult, ScenarioEventStreamOpenFailure>>
ScenarioEventStreamClient::openEventStream(QString pathTemplate, coding::Result<QByteArray> encodedBody,
                                           std::optional<QString> token,
                                           QMap<QString, QString> pathParameters,
                                           QMap<QString, QString> query,
                                           std::optional<ScenarioEventStreamIdentity> expectedIdentity,
                                           bool readsConflict, std::stop_token stop) const
{
    // The coroutine works on a copy, so the client may go away while a call runs.
    return open(*this, std::move(pathTemplate), std::move(encodedBody), std::move(token),
                std::move(pathParameters), std::move(query), std::move(expectedIdentity), readsConflict,
                std::move(stop));
}

// Path and identity are built from the same two IDs, so the file asked for and the file expected
// in the events agree. The identity is filled by position, so the order here must follow the order
// of its members.
ScenarioEventStreamTarget ScenarioEventStreamTarget::of(const QUuid &projectID, const QUuid &fileID,
                                                        const ScenarioGenerationPins &pins)
{
    const auto text = [](const QUuid &id) { return id.toString(QUuid::WithoutBraces).toLower(); };
    return {{{QStringLiteral("project_id"), text(projectID)}, {QStringLiteral("file_id"), text(fileID)}},
            {projectID, fileID, pins.syncRunID, pins.projectTranscriptID, pins.projectTranscriptRevision,
             pins.audioSelectsVersionID}};
}

// "Text/Event-Stream; charset=utf-8" gives "text/event-stream". A value of blanks alone gives an
// empty string, not none, and that matches neither type this client accepts.
std::optional<QString> eventStreamMediaType(const APIEventStreamResponseHead &response)
{
    const std::optional<QByteArray> header = response.header("content-type");
    if (!header)
        return std::nullopt;
    QByteArrayView value(*header);
    // Leading semicolons are skipped first, otherwise the cut below would fall at position 0 and
    // leave nothing: ";application/json" still gives "application/json".
    while (value.startsWith(';'))
        value = value.sliced(1);
    if (value.isEmpty())
        return std::nullopt;
    if (const qsizetype separator = value.indexOf(';'); separator >= 0)
        value = value.first(separator);
    return QString::fromLatin1(value).trimmed().toLower();
}

} // namespace tavlin
