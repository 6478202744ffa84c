#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

// The key of one transcript playback preparation. Raising the retry generation makes a new key
// even when the audio is the same.
struct TranscriptPlaybackTaskIdentity
{
    std::optional<QUuid> projectID;
    std::optional<QUuid> audioFileID;
    std::optional<QUuid> transcriptFileID;
    std::optional<QString> artifactID;
    std::optional<QUrl> fileURL;
    std::optional<double> transcriptDuration; // seconds
    bool hasAuthoritativeLocalPlayback = false;
    std::uint64_t retryGeneration = 0;

    bool operator==(const TranscriptPlaybackTaskIdentity &) const = default;
};

size_t qHash(const TranscriptPlaybackTaskIdentity &identity, size_t seed = 0);

} // namespace tavlin
