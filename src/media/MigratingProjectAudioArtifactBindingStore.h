#pragma once

#include "media/ProjectAudioArtifactBindingStore.h"

#include <memory>

namespace tavlin {

// The file store in front of the keychain store that held bindings before it. A binding that
// only the legacy store has is copied into the primary store when it is read, and stays in the
// legacy store until it is removed; saves go to the primary store only.
class MigratingProjectAudioArtifactBindingStore final : public ProjectAudioArtifactBindingStore
{
public:
    MigratingProjectAudioArtifactBindingStore(std::shared_ptr<ProjectAudioArtifactBindingStore> primary,
                                              std::shared_ptr<ProjectAudioArtifactBindingStore> legacy);

    const std::shared_ptr<ProjectAudioArtifactBindingStore> &primary() const { return m_primary; }
    const std::shared_ptr<ProjectAudioArtifactBindingStore> &legacy() const { return m_legacy; }

    QCoro::Task<Result<std::optional<ProjectAudioArtifactBinding>>> latestBinding(QUuid projectID) override;
    QCoro::Task<Result<std::optional<ProjectAudioArtifactBinding>>> binding(QUuid projectID,
                                                                            QUuid fileID) override;
    QCoro::Task<Result<void>> saveBinding(ProjectAudioArtifactBinding binding) override;
    // Primary first; the legacy store is not asked after a failure of the primary.
    QCoro::Task<Result<void>> removeBinding(QUuid projectID, QUuid fileID) override;
    QCoro::Task<Result<bool>> removeBindingIfCurrent(ProjectAudioArtifactBinding binding) override;
    QCoro::Task<ProjectAudioArtifactDeduplicationState>
    deduplicateManagedArtifacts(std::stop_token stop) override;

private:
    QCoro::Task<Result<std::optional<ProjectAudioArtifactBinding>>>
    migrate(Result<std::optional<ProjectAudioArtifactBinding>> legacy);

    std::shared_ptr<ProjectAudioArtifactBindingStore> m_primary;
    std::shared_ptr<ProjectAudioArtifactBindingStore> m_legacy;
};

} // namespace tavlin
