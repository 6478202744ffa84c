#pragma once

namespace tavlin {

// Failures of the stored timeline preview and its store. No texts: callers word them.
enum class TimelinePreviewSnapshotStoreError {
    invalidData,       // the document breaks a rule, or cannot be read or decoded
    persistenceFailed, // the store cannot be set up or cannot write
};

} // namespace tavlin
