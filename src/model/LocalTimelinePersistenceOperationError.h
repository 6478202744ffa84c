#pragma once

namespace tavlin {

// Why a record kept for relaunch was not saved as intended.
enum class LocalTimelinePersistenceOperationError {
    readbackMismatch, // what was read back after the save is missing or differs
};

} // namespace tavlin
