/*
 * Puts two binding stores behind one interface. Both lookups take the same path: ask the primary,
 * fall through to the legacy store only when the primary succeeds with no binding, and pass that
 * second result through migrate. Both removals go through the two stores in turn, since a copy
 * left in the legacy store would be found by the next lookup and saved back into the primary.
 */
#include "media/MigratingProjectAudioArtifactBindingStore.h"

namespace tavlin {

using Binding = ProjectAudioArtifactBinding;

MigratingProjectAudioArtifactBindingStore::MigratingProjectAudioArtifactBindingStore(
    std::shared_ptr<ProjectAudioArtifactBindingStore> primary,
    std::shared_ptr<ProjectAudioArtifactBindingStore> legacy)
    : m_primary(std::move(primary)), m_legacy(std::move(legacy))
{
}

auto MigratingProjectAudioArtifactBindingStore::migrate(Result<std::optional<Binding>> legacy)
    -> QCoro::Task<Result<std::optional<Binding>>>
{
    // The first test is for a successful read, the second for a binding in it; an error or an
    // empty result goes back unchanged.
    if (legacy && *legacy) {
        // The legacy binding is still the answer when the primary store cannot keep it.
        const Result<void> saved = co_await m_primary->saveBinding(**legacy);
        (void)saved;
    }
    co_return legacy;
}

auto MigratingProjectAudioArtifactBindingStore::latestBinding(QUuid projectID)
    -> QCoro::Task<Result<std::optional<Binding>>>
{
    Result<std::optional<Binding>> primary = co_await m_primary->latestBinding(projectID);
    // A failed read ends here too, so it is not taken for a missing binding and migrate does not
    // save a legacy one over what the primary may hold.
    if (!primary || *primary)
        co_return primary;
    Result<std::optional<Binding>> legacy = co_await m_legacy->latestBinding(projectID);
    co_return co_await migrate(std::move(legacy));
}

auto MigratingProjectAudioArtifactBindingStore::binding(QUuid projectID, QUuid fileID)
    -> QCoro::Task<Result<std::optional<Binding>>>
{
    Result<std::optional<Binding>> primary = co_await m_primary->binding(projectID, fileID);
    if (!primary || *primary)
        co_return primary;
    Result<std::optional<Binding>> legacy = co_await m_legacy->binding(projectID, fileID);
    co_return co_await migrate(std::move(legacy));
}

auto MigratingProjectAudioArtifactBindingStore::saveBinding(Binding binding) -> QCoro::Task<Result<void>>
{
    co_return co_await m_primary->saveBinding(std::move(binding));
}

auto MigratingProjectAudioArtifactBindingStore::removeBinding(QUuid projectID, QUuid fileID)
    -> QCoro::Task<Result<void>>
{
    const Result<void> primary = co_await m_primary->removeBinding(projectID, fileID);
    if (!primary)
        co_return primary;
    // If this fails, the primary's removal is not undone, and a later lookup can bring the binding
    // back from here.
    co_return co_await m_legacy->removeBinding(projectID, fileID);
}

auto MigratingProjectAudioArtifactBindingStore::removeBindingIfCurrent(Binding binding)
    -> QCoro::Task<Result<bool>>
{
    const Result<bool> primary = co_await m_primary->removeBindingIfCurrent(binding);
    if (!primary)
        co_return primary;
    const Result<bool> legacy = co_await m_legacy->removeBindingIfCurrent(binding);
    if (!legacy)
        co_return legacy;
    // A binding held only by the legacy store gives false || true, so the caller still learns that
    // something was removed.
    co_return *primary || *legacy;
}

QCoro::Task<ProjectAudioArtifactDeduplicationState>
MigratingProjectAudioArtifactBindingStore::deduplicateManagedArtifacts(std::stop_token stop)
{
    co_return co_await m_primary->deduplicateManagedArtifacts(std::move(stop));
}

} // namespace tavlin
