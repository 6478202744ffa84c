#pragma once

// The Short generation's one service call: post the chosen moment and read the generation's
// server-sent events.

#include "api/GeneratedAPIGeneration.h"
#include "api/operations/ScenarioEventStreamClient.h"
#include "api/operations/ScenarioGenerationEventStream.h"
#include "content/AudioShortGeneration.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

class AudioStoriesAPI;

// Why a Short stream could not be opened: the opening failures of a generation stream; a Short
// opening never reports a ScenarioGenerationFailure of its own.
using AudioShortGenerationOpenFailure = ScenarioEventStreamOpenFailure;
using AudioShortGenerationStreamResult =
    std::expected<ScenarioGenerationEventStream, AudioShortGenerationOpenFailure>;

// The service of Short generations, as the Shorts store sees it.
class AudioShortGenerationAPI
{
public:
    virtual ~AudioShortGenerationAPI() = default;

    // Validates and posts the request with the session token. Every refusal fails before the
    // stream is returned; what goes wrong while reading ends the stream with that failure.
    // Dropping the stream or stopping its reader stops the transfer.
    virtual QCoro::Task<AudioShortGenerationStreamResult>
    generateShortStream(AudioShortGenerationRequest request, std::optional<QString> token,
                        std::stop_token stop) = 0;
};

// The service over the event-stream client the story generation uses.
class LiveAudioShortGenerationAPI final : public AudioShortGenerationAPI
{
public:
    explicit LiveAudioShortGenerationAPI(ScenarioEventStreamClient eventStreamClient,
                                         std::shared_ptr<AudioStoriesAPI> storyVersions = nullptr);

    // With story versions, a request whose connection closed before any reply is followed
    // instead of reported lost, since the service may hold it: after each wait the versions are
    // read again, a Short missing from those read before the request ends the stream as done,
    // and otherwise the identical request is sent again to read the generation the service
    // holds (a generation reported running is looked for after the next wait). A copy the
    // service answers with a stream is read only if the versions read after its head still show
    // no new Short; otherwise it is dropped. An unreadable list, or every wait used up, ends with
    // the first failure.
    QCoro::Task<AudioShortGenerationStreamResult> generateShortStream(AudioShortGenerationRequest request,
                                                                      std::optional<QString> token,
                                                                      std::stop_token stop) override;

    ScenarioEventStreamClient eventStreamClient;
    // The file's story versions; none: a lost request fails as it happened.
    std::shared_ptr<AudioStoriesAPI> storyVersions;
    // The waits before each look at the versions after a lost request; their count bounds it.
    QList<std::chrono::milliseconds> lostRequestWaits{std::chrono::milliseconds(250),
                                                      std::chrono::milliseconds(750), std::chrono::seconds(2),
                                                      std::chrono::seconds(4), std::chrono::seconds(8)};
};

// The wire body of a request: the optional keys only where they have a value, no title.
GeneratedAPI::StoryShortGenerateRequest shortGenerateRequestBody(const AudioShortGenerationRequest &request);

} // namespace tavlin
