#include "api/operations/AudioShortGenerationOperations.h"

#include <QMap>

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

QCoro::Task<AudioShortGenerationStreamResult> open(ScenarioEventStreamClient client,
                                                   AudioShortGenerationRequest request,
                                                   std::optional<QString> token, std::stop_token stop)
{
    if (const auto valid = request.validate(); !valid)
        co_return shortFailWith(valid.error());
    if (stop.stop_requested())
        co_return shortFailWith(cancelled);

    const AudioShortGenerationOwner &owner = request.selection.owner;
    const ScenarioGenerationPins &pins = owner.generationPins;
    const auto target = ScenarioEventStreamTarget::of(owner.projectID, owner.fileID, pins);
    auto opening = client.openEventStream(
        generateShortStreamPath, coding::encodeJSON(shortGenerateRequestBody(request)), std::move(token),
        target.pathParameters, pins.identityFields(), target.identity, false, stop);
    auto opened = co_await std::move(opening);
    if (!opened)
        co_return shortFailWith(std::move(opened.error()));
    auto *events = std::get_if<ScenarioEventStreamOpenResult::Events>(&opened->value);
    if (!events) // only a read 409 defers, and a Short opening never reads one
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

LiveAudioShortGenerationAPI::LiveAudioShortGenerationAPI(ScenarioEventStreamClient eventStreamClient)
    : eventStreamClient(std::move(eventStreamClient))
{
}

QCoro::Task<AudioShortGenerationStreamResult>
LiveAudioShortGenerationAPI::generateShortStream(AudioShortGenerationRequest request,
                                                 std::optional<QString> token, std::stop_token stop)
{
    // The coroutine works on a copy of the client, so this value may go away while a call runs.
    return open(eventStreamClient, std::move(request), std::move(token), std::move(stop));
}

} // namespace tavlin
