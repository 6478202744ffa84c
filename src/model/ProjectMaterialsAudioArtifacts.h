#pragma once

// The records of the managed audio artifacts that the materials flows read: a cloud file's
// binding to its local copy, and the outcome of deduplicating managed copies.

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <string_view>

namespace tavlin {

// A cloud audio file bound to a managed local artifact.
struct ProjectAudioArtifactBinding
{
    QUuid projectID;
    QUuid fileID;
    QUuid localArtifactID;
    // The project whose managed-audio folder holds the artifact; none: projectID.
    std::optional<QUuid> artifactOwnerProjectID;
    std::optional<qint64> artifactSizeBytes;
    std::optional<QString> artifactSHA256;
    std::optional<qint64> materialRevision;

    bool operator==(const ProjectAudioArtifactBinding &) const = default;
};

enum class ProjectAudioArtifactDeduplicationFailure {
    cancelled,
    unsafeCatalog,
    unreadableBindingStore,
    artifactUnavailable,
    artifactChanged,
    bindingConflict,
    persistenceUnavailable,
};

// The word logged for a failure: its case name.
std::string_view name(ProjectAudioArtifactDeduplicationFailure failure);

struct ProjectAudioArtifactDeduplicationState
{
    enum class Kind { completed, partiallyCompleted, recoverable, unchanged };
    Kind kind = Kind::unchanged;
    qint64 removedCopyCount = 0;                              // completed, partiallyCompleted
    qint64 reboundBindingCount = 0;                           // completed, partiallyCompleted
    qint64 failureCount = 0;                                  // partiallyCompleted
    QList<ProjectAudioArtifactDeduplicationFailure> failures; // partiallyCompleted
    ProjectAudioArtifactDeduplicationFailure failure =
        ProjectAudioArtifactDeduplicationFailure::cancelled; // recoverable

    static ProjectAudioArtifactDeduplicationState completed(qint64 removed, qint64 rebound)
    {
        return {Kind::completed, removed, rebound, 0, {}};
    }
    static ProjectAudioArtifactDeduplicationState
    partiallyCompleted(qint64 removed, qint64 rebound, qint64 failureCount,
                       QList<ProjectAudioArtifactDeduplicationFailure> failures)
    {
        return {Kind::partiallyCompleted, removed, rebound, failureCount, std::move(failures)};
    }
    static ProjectAudioArtifactDeduplicationState
    recoverable(ProjectAudioArtifactDeduplicationFailure failure)
    {
        ProjectAudioArtifactDeduplicationState state;
        state.kind = Kind::recoverable;
        state.failure = failure;
        return state;
    }
    static ProjectAudioArtifactDeduplicationState unchanged() { return {}; }

    bool operator==(const ProjectAudioArtifactDeduplicationState &) const = default;
};

// What the model shows of the session's managed audio deduplication.
struct MaterialsAudioDeduplicationState
{
    enum class Kind { finished, idle, running };
    Kind kind = Kind::idle;
    ProjectAudioArtifactDeduplicationState outcome; // finished only

    static MaterialsAudioDeduplicationState idle() { return {}; }
    static MaterialsAudioDeduplicationState running() { return {Kind::running, {}}; }
    static MaterialsAudioDeduplicationState finished(ProjectAudioArtifactDeduplicationState outcome)
    {
        return {Kind::finished, std::move(outcome)};
    }

    bool operator==(const MaterialsAudioDeduplicationState &) const = default;
};

} // namespace tavlin
