#pragma once

namespace tavlin {

// Why a revision-guarded write (story, plan or transcript) failed, as the interface shows it.
enum class AudioStoryMutationFailure {
    guardUnavailable,
    writeInProgress,
    conflict,
    authenticationRequired,
    connectionUnavailable,
    invalidServerState,
    cancelled,
    // A search for another quote found none; nothing was written and editing goes on.
    noAlternative,
};

} // namespace tavlin
