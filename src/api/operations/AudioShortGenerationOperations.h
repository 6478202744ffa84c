#pragma once

// The Short generation's one service call: post the chosen moment and read the generation's
// server-sent events.

#include "api/GeneratedAPIGeneration.h"
#include "api/operations/ScenarioEventStreamClient.h"
#include "api/operations/ScenarioGenerationEventStream.h"
#include "content/AudioShortGeneration.h"
#include "core/Expected.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <expected>
#include <optional>
#include <stop_token>

namespace tavlin {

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
    explicit LiveAudioShortGenerationAPI(ScenarioEventStreamClient eventStreamClient);

    QCoro::Task<AudioShortGenerationStreamResult> generateShortStream(AudioShortGenerationRequest request,
                                                                      std::optional<QString> token,
                                                                      std::stop_token stop) override;

    ScenarioEventStreamClient eventStreamClient;
};

// The wire body of a request: the optional keys only where they have a value, no title.
GeneratedAPI::StoryShortGenerateRequest shortGenerateRequestBody(const AudioShortGenerationRequest &request);

} // namespace tavlin
