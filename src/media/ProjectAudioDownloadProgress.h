#pragma once

#include <QtGlobal>

#include <optional>

namespace tavlin {

// Bytes in the partial file so far (earlier bytes of a resumed file included) and the audio
// file's full length when known.
struct ProjectAudioDownloadProgress
{
    qint64 receivedBytes = 0;
    std::optional<qint64> totalBytes;

    friend bool operator==(const ProjectAudioDownloadProgress &,
                           const ProjectAudioDownloadProgress &) = default;
};

} // namespace tavlin
