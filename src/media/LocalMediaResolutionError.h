#pragma once

namespace tavlin {

// Every failure of the local media code. It carries no text: callers word it.
enum class LocalMediaResolutionError {
    invalidAssetID,
    invalidLocator,
    fileUnavailable,
    bookmarkCreationFailed,
    bookmarkResolutionFailed,
    bookmarkMissing,
    staleBookmark,
    accessDenied,
    persistenceFailed,
    recursiveSearchUnavailable,
};

} // namespace tavlin
