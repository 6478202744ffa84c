#pragma once

#include "api/operations/AudioShortGenerationOperations.h"
#include "api/operations/ScenarioGenerationEventStream.h"

#include <QList>

#include <optional>

namespace tavlin::test {

// The Short stream operation in memory: records every request and answers with a scripted
// opening failure, or a stream of the scripted events that then ends as scripted. With
// holdOpen the stream stays open after those events and `continuation` feeds it.
class FakeAudioShortGenerationAPI final : public AudioShortGenerationAPI
{
public:
    struct Call
    {
        AudioShortGenerationRequest request;
        std::optional<QString> token;
    };

    QList<Call> calls;
    std::optional<AudioShortGenerationOpenFailure> openFailure;
    QList<ScenarioGenerationEvent> events;
    std::optional<ScenarioGenerationEventStreamFailure> ending; // none: the stream ends normally
    bool holdOpen = false;
    std::optional<ScenarioGenerationEventContinuation> continuation;

    QCoro::Task<AudioShortGenerationStreamResult> generateShortStream(AudioShortGenerationRequest request,
                                                                      std::optional<QString> token,
                                                                      std::stop_token) override
    {
        calls.append(Call{std::move(request), std::move(token)});
        if (openFailure) {
            AudioShortGenerationStreamResult failed = std::unexpected(*openFailure);
            co_return failed;
        }
        GenerationEventStreamPair pair = makeGenerationEventStream();
        for (const ScenarioGenerationEvent &event : std::as_const(events))
            pair.continuation.yield(event);
        if (holdOpen)
            continuation = pair.continuation;
        else if (ending)
            pair.continuation.finish(*ending);
        else
            pair.continuation.finish();
        AudioShortGenerationStreamResult opened{std::move(pair.stream)};
        co_return opened;
    }
};

} // namespace tavlin::test
