#pragma once

#include "core/Expected.h"
#include "engine/AudioTranscriptPlaying.h"

#include <QCoro/QCoroTask>
#include <QUrl>

#include <stop_token>

namespace tavlin {

// The transcript's default player factory: the same system player as the materials stage
// (checked on the thread pool, loaded on the main thread), seen through its rate.
struct SystemAudioTranscriptPlayer
{
    static QCoro::Task<AudioTranscriptPlayerResult> make(QUrl fileURL, std::stop_token stop);
};

} // namespace tavlin
