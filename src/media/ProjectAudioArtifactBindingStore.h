#pragma once

#include "core/Expected.h"
#include "media/AudioProcessingIdentityStoreError.h"
#include "media/LocalMediaResolutionError.h"
#include "media/ProjectAudioArtifactBinding.h"
#include "media/ProjectAudioArtifactDeduplicationState.h"

#include <QCoroTask>
#include <QUuid>

#include <expected>
#include <optional>
#include <stop_token>
#include <variant>

namespace tavlin {

// Binding failures are AudioProcessingIdentityStoreError; removing a project's last binding
// can also meet an unsafe bindings file (LocalMediaResolutionError::persistenceFailed).
using ProjectAudioArtifactBindingStoreError =
    std::variant<AudioProcessingIdentityStoreError, LocalMediaResolutionError>;

// Keeps, per project, which managed local artifact each cloud audio file was made from.
class ProjectAudioArtifactBindingStore
{
public:
    using Error = ProjectAudioArtifactBindingStoreError;
    template<class T> using Result = std::expected<T, Error>;

    virtual ~ProjectAudioArtifactBindingStore() = default;

    // The binding of the project's most recently bound file, or none.
    virtual QCoro::Task<Result<std::optional<ProjectAudioArtifactBinding>>>
    latestBinding(QUuid projectID) = 0;
    virtual QCoro::Task<Result<std::optional<ProjectAudioArtifactBinding>>> binding(QUuid projectID,
                                                                                    QUuid fileID) = 0;
    // Replaces the binding of binding.fileID, which becomes the project's latest.
    virtual QCoro::Task<Result<void>> saveBinding(ProjectAudioArtifactBinding binding) = 0;
    virtual QCoro::Task<Result<void>> removeBinding(QUuid projectID, QUuid fileID) = 0;
    // Removes the binding only while the stored one equals it in every field; true when it did.
    virtual QCoro::Task<Result<bool>> removeBindingIfCurrent(ProjectAudioArtifactBinding binding) = 0;
    // Never fails: a failure is part of the outcome.
    virtual QCoro::Task<ProjectAudioArtifactDeduplicationState>
    deduplicateManagedArtifacts(std::stop_token stop) = 0;
};

} // namespace tavlin
