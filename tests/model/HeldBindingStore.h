/*
 * Wraps the file-backed binding store so that a test can interleave other work with a pending
 * lookup, save or deduplication. Those three calls are counted, wait at their gate if one is set,
 * and then reach the real store; the remaining calls are forwarded directly.
 */
#pragma once

#include "FakeSessionServices.h"

#include "media/FileProjectAudioArtifactBindingStore.h"

#include <memory>
#include <optional>

namespace tavlin::test {

// QUuid writes its hexadecimal digits in lower case, so dropping the braces is all that is needed.
inline QString lower(QUuid id)
{
    return id.toString(QUuid::WithoutBraces);
}

// The file store with calls that can be held, counted or falsified, to move the model on while
// a lookup or a write is pending.
class HeldBindingStore final : public ProjectAudioArtifactBindingStore
{
public:
    using Binding = ProjectAudioArtifactBinding;

    explicit HeldBindingStore(std::shared_ptr<FileProjectAudioArtifactBindingStore> store)
        : m_store(std::move(store))
    {
    }
    std::shared_ptr<Gate> saveGate, lookupGate, deduplicationGate;
    bool failSaves = false;
    // Replaces the digest of every binding read back.
    std::optional<QString> readBackDigest;
    int saves = 0;
    int lookups = 0;
    int deduplications = 0;

    QCoro::Task<Result<std::optional<Binding>>> latestBinding(QUuid projectID) override
    {
        return m_store->latestBinding(projectID);
    }
    QCoro::Task<Result<std::optional<Binding>>> binding(QUuid projectID, QUuid fileID) override
    {
        ++lookups;
        if (auto held = lookupGate)
            co_await held->pass();
        // The real lookup starts after the gate, so it sees a binding that was saved or removed
        // during the wait.
        auto found = co_await m_store->binding(projectID, fileID);
        // The first test is for an error, the second for no binding. The digest is replaced in the
        // returned copy, and the stored one is untouched.
        if (found && *found && readBackDigest)
            (*found)->artifactSHA256 = readBackDigest;
        co_return found;
    }
    QCoro::Task<Result<void>> saveBinding(Binding binding) override
    {
        ++saves;
        if (auto held = saveGate)
            co_await held->pass();
        // Read after the gate, so a test can decide on failure while the save is held. A failed
        // save never reaches the real store.
        if (failSaves)
            co_return std::unexpected(Error(AudioProcessingIdentityStoreError::persistenceUnavailable()));
        co_return co_await m_store->saveBinding(binding);
    }
    QCoro::Task<Result<void>> removeBinding(QUuid projectID, QUuid fileID) override
    {
        return m_store->removeBinding(projectID, fileID);
    }
    QCoro::Task<Result<bool>> removeBindingIfCurrent(Binding binding) override
    {
        return m_store->removeBindingIfCurrent(binding);
    }
    QCoro::Task<ProjectAudioArtifactDeduplicationState>
    deduplicateManagedArtifacts(std::stop_token stop) override
    {
        ++deduplications;
        if (auto held = deduplicationGate)
            co_await held->pass();
        co_return co_await m_store->deduplicateManagedArtifacts(stop);
    }

private:
    std::shared_ptr<FileProjectAudioArtifactBindingStore> m_store;
};

} // namespace tavlin::test
