#include "api/operations/AudioShortGenerationOperations.h"

#include "api/operations/StoryOperations.h"
#include "core/Sleep.h"

#include <QMap>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavlin {

namespace {

const QString generateShortStreamPath =
    u"/projects/{project_id}/files/{file_id}/stories/generate-short-stream"_s;

AudioShortGenerationStreamResult shortFailWith(AudioShortGenerationOpenFailure failure)
{
    return std::unexpected(std::move(failure));
}

// One request: its stream, or why it gave none. With readsConflict a 409 is read for its code,
// so that a generation reported running comes back as RetryableInProgress.
QCoro::Task<std::expected<ScenarioEventStreamOpenResult, AudioShortGenerationOpenFailure>>
sendShortRequest(const ScenarioEventStreamClient &client, const AudioShortGenerationRequest &request,
                 std::optional<QString> token, bool readsConflict, std::stop_token stop)
{
    const AudioShortGenerationOwner &owner = request.selection.owner;
    const ScenarioGenerationPins &pins = owner.generationPins;
    const auto target = ScenarioEventStreamTarget::of(owner.projectID, owner.fileID, pins);
    return client.openEventStream(
        generateShortStreamPath, coding::encodeJSON(shortGenerateRequestBody(request)), std::move(token),
        target.pathParameters, pins.identityFields(), target.identity, readsConflict, std::move(stop));
}

// The connection closed, or the reply did not come, before its head: the service may hold the request.
bool isLostRequest(const AudioShortGenerationOpenFailure &failure)
{
    const auto *error = std::get_if<APIError>(&failure);
    return error && *error == APIError::transport;
}

using ShortVersionsRead = APICallOutcome<QList<AudioStorySummary>>;

// The end of a generation the service finished while no stream of ours was reading it.
ScenarioGenerationEventStream finishedStream(const AudioStorySummary &made)
{
    GenerationEventStreamPair pair = makeGenerationEventStream();
    pair.continuation.yield(ScenarioGenerationEvent{ScenarioGenerationEvent::Done{
        made.id.toString(QUuid::WithoutBraces), std::clamp<qint64>(made.beatsCount, 0, 10000)}});
    pair.continuation.finish();
    return std::move(pair.stream);
}

QCoro::Task<AudioShortGenerationStreamResult> open(ScenarioEventStreamClient client,
                                                   std::shared_ptr<AudioStoriesAPI> storyVersions,
                                                   QList<std::chrono::milliseconds> lostRequestWaits,
                                                   AudioShortGenerationRequest request,
                                                   std::optional<QString> token, std::stop_token stop)
{
    if (const auto valid = request.validate(); !valid)
        co_return shortFailWith(valid.error());
    if (stop.stop_requested())
        co_return shortFailWith(cancelled);

    const AudioShortGenerationOwner &owner = request.selection.owner;
    const auto readVersions = [&]() -> QCoro::Task<ShortVersionsRead> {
        return storyVersions->stories(owner.projectID, owner.fileID, token.value_or(QString()), stop);
    };
    // Unreadable versions leave nothing to tell a lost request by: it is reported as it happened.
    std::optional<QSet<QUuid>> before;
    if (storyVersions && token && !token->isEmpty()) {
        const ShortVersionsRead versions = co_await readVersions();
        if (!versions && versions.error().isCancelled())
            co_return shortFailWith(cancelled);
        if (versions)
            before = storyVersionIDs(*versions);
        if (stop.stop_requested())
            co_return shortFailWith(cancelled);
    }

    auto opened = co_await sendShortRequest(client, request, token, false, stop);
    if (!opened) {
        AudioShortGenerationOpenFailure lost = std::move(opened.error());
        if (!before || !isLostRequest(lost) || stop.stop_requested())
            co_return shortFailWith(std::move(lost));
        // Set once the service answers a copy that it is generating: from then on only its Short is
        // awaited. A further copy sent after that generation ended, before its Short is listed, would
        // start a second one.
        bool held = false;
        for (const std::chrono::milliseconds wait : lostRequestWaits) {
            if (!co_await sleepFor(wait, stop))
                co_return shortFailWith(cancelled);
            const ShortVersionsRead versions = co_await readVersions();
            if (!versions) {
                if (versions.error().isCancelled())
                    co_return shortFailWith(cancelled);
                co_return shortFailWith(std::move(lost));
            }
            if (const AudioStorySummary *made = storyVersionMadeSince(*versions, *before, true))
                co_return AudioShortGenerationStreamResult{finishedStream(*made)};
            if (stop.stop_requested())
                co_return shortFailWith(cancelled);
            if (held)
                continue;
            // Sent again as it was first sent, so the service takes it for the generation it holds.
            opened = co_await sendShortRequest(client, request, token, true, stop);
            if (opened && std::holds_alternative<ScenarioEventStreamOpenResult::Events>(opened->value)) {
                // The first generation may have ended between the look above and the copy's
                // arrival, its end read by whoever held the lost connection; the service then
                // took the copy for a new request. It lists a Short before it writes the end, so
                // a look after the copy's head finds that Short, and the copy's stream is dropped
                // at once, which stops the generation it started before that writes a Short.
                const ShortVersionsRead since = co_await readVersions();
                const AudioStorySummary *made =
                    since ? storyVersionMadeSince(*since, *before, true) : nullptr;
                if (since && !made && !stop.stop_requested())
                    break;
                opened = std::unexpected(AudioShortGenerationOpenFailure(cancelled)); // drops the stream
                if (made)
                    co_return AudioShortGenerationStreamResult{finishedStream(*made)};
                if (!since && !since.error().isCancelled() && !stop.stop_requested())
                    co_return shortFailWith(std::move(lost));
                co_return shortFailWith(cancelled);
            }
            held = opened.has_value();
            if (!opened && std::holds_alternative<Cancelled>(opened.error()))
                co_return shortFailWith(cancelled);
            // A refusal of the copy says nothing of the first request: the outcome stays unknown.
            if (!opened && !isLostRequest(opened.error()))
                co_return shortFailWith(std::move(lost));
        }
        if (!opened || !std::holds_alternative<ScenarioEventStreamOpenResult::Events>(opened->value))
            co_return shortFailWith(std::move(lost));
    }
    auto *events = std::get_if<ScenarioEventStreamOpenResult::Events>(&opened->value);
    if (!events) // only a read 409 defers, and a first request never reads one
        co_return shortFailWith(ScenarioEventStreamError::invalidResponse);
    AudioShortGenerationStreamResult stream{std::move(events->stream)};
    co_return stream;
}

} // namespace

GeneratedAPI::StoryShortGenerateRequest shortGenerateRequestBody(const AudioShortGenerationRequest &request)
{
    const AudioShortGenerationSelection &selection = request.selection;
    GeneratedAPI::StoryShortGenerateRequest body;
    body.shortId = selection.candidate.id;
    body.shortCategory = selection.candidate.category;
    body.targetDurationSeconds = request.durationSeconds;
    if (!request.excludedSpeakers.isEmpty())
        body.excludedSpeakers = request.excludedSpeakers;
    body.direction = request.direction;
    body.projectType = selection.projectType;
    return body;
}

LiveAudioShortGenerationAPI::LiveAudioShortGenerationAPI(ScenarioEventStreamClient eventStreamClient,
                                                         std::shared_ptr<AudioStoriesAPI> storyVersions)
    : eventStreamClient(std::move(eventStreamClient)), storyVersions(std::move(storyVersions))
{
}

QCoro::Task<AudioShortGenerationStreamResult>
LiveAudioShortGenerationAPI::generateShortStream(AudioShortGenerationRequest request,
                                                 std::optional<QString> token, std::stop_token stop)
{
    // The coroutine works on a copy of the client, so this value may go away while a call runs.
    return open(eventStreamClient, storyVersions, lostRequestWaits, std::move(request), std::move(token),
                std::move(stop));
}

} // namespace tavlin
