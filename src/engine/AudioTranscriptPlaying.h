#pragma once

#include "core/Cancellation.h"
#include "core/Expected.h"
#include "engine/MaterialsAudioPlaying.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <expected>
#include <functional>
#include <memory>
#include <stop_token>
#include <variant>

namespace tavlin {

// A local audio file ready to play under the transcript: the materials player with a
// playback rate. Main thread.
class AudioTranscriptPlaying : public MaterialsAudioPlaying
{
public:
    virtual float rate() const = 0;
    virtual void setRate(float rate) = 0;
};

enum class SystemAudioTranscriptPlayerError { preparationFailed };

using AudioTranscriptPlayerFailure =
    std::variant<SystemAudioTranscriptPlayerError, PlatformAudioPlayerError, Cancelled>;

using AudioTranscriptPlayerResult =
    std::expected<std::shared_ptr<AudioTranscriptPlaying>, AudioTranscriptPlayerFailure>;

// Prepares a player for a local file; the token ends a preparation early with `Cancelled`.
// Main thread.
using AudioTranscriptPlayerFactory =
    std::function<QCoro::Task<AudioTranscriptPlayerResult>(QUrl fileURL, std::stop_token stop)>;

} // namespace tavlin
