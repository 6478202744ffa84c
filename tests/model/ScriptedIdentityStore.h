/*
 * Keeps one audio processing identity in memory and lets a test choose how each operation ends.
 * Calls are counted on entry, so failed and waiting ones count too.
 */
#pragma once

#include "FakeSessionServices.h"

#include "media/AudioProcessingIdentityStore.h"

namespace tavlin::test {

// An identity store whose reads and saves can fail, and whose saves can wait.
class ScriptedIdentityStore final : public AudioProcessingIdentityStore
{
public:
    std::optional<AudioProcessingIdentity> identity;
    // Each failure stays in force until the test clears it.
    std::optional<AudioProcessingIdentityStoreError> loadFailure, saveFailure, removeFailure;
    std::shared_ptr<Gate> saveGate;
    int loads = 0, saves = 0, removals = 0;

    QCoro::Task<Result<std::optional<AudioProcessingIdentity>>> loadIdentity() override
    {
        ++loads;
        if (loadFailure)
            co_return std::unexpected(*loadFailure);
        std::optional<AudioProcessingIdentity> copy = identity;
        co_return copy;
    }
    QCoro::Task<Result<void>> saveIdentity(AudioProcessingIdentity value) override
    {
        ++saves;
        if (auto held = saveGate)
            co_await held->pass();
        // Looked at after the gate, so a test can decide the outcome while the save is held. A
        // failed save leaves the old identity in place.
        if (saveFailure)
            co_return std::unexpected(*saveFailure);
        identity = value;
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> removeIdentity() override
    {
        ++removals;
        // A failed removal keeps the identity.
        if (removeFailure)
            co_return std::unexpected(*removeFailure);
        identity.reset();
        co_return Result<void>{};
    }
};

} // namespace tavlin::test
