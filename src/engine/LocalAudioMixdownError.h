#pragma once

namespace tavlin {

// Failures of the local audio mixdown. No texts: callers word them.
enum class LocalAudioMixdownError {
    invalidTimeline,
    invalidResponse,
    artifactMismatch,
    filesystem,
    diskFull,     // no room left on the disk of the mixdown folder
    fileTooLarge, // the output passed the file-size limit the application runs under
};

} // namespace tavlin
