/*
 * Builds a transcript player by awaiting the materials player factory and casting the result to
 * the transcript interface, while failures are translated into the transcript's own failure type.
 */
#include "engine/SystemAudioTranscriptPlayer.h"

#include "engine/SystemMaterialsAudioPlayer.h"

#include <memory>
#include <variant>

namespace tavlin {

namespace {

// Platform errors and cancellation keep their meaning; whatever else the materials player reports
// becomes preparationFailed.
AudioTranscriptPlayerFailure transcriptFailure(const MaterialsAudioPlayerFailure &failure)
{
    if (const auto *platform = std::get_if<PlatformAudioPlayerError>(&failure))
        return *platform;
    if (std::holds_alternative<Cancelled>(failure))
        return cancelled;
    return SystemAudioTranscriptPlayerError::preparationFailed;
}

} // namespace

QCoro::Task<AudioTranscriptPlayerResult> SystemAudioTranscriptPlayer::make(QUrl fileURL, std::stop_token stop)
{
    auto making = makeSystemMaterialsAudioPlayer(std::move(fileURL), std::move(stop));
    MaterialsAudioPlayerResult made = co_await making;
    if (!made)
        co_return std::unexpected(transcriptFailure(made.error()));
    // The system player implements both interfaces.
    auto player = std::dynamic_pointer_cast<AudioTranscriptPlaying>(*made);
    // The cast gives null for an object without the transcript interface.
    if (!player)
        co_return std::unexpected(
            AudioTranscriptPlayerFailure(SystemAudioTranscriptPlayerError::preparationFailed));
    co_return player;
}

} // namespace tavlin
