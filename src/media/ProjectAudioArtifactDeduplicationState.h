/*
 * Carries the outcome of a deduplication pass, and the display state wrapped around it, as plain
 * values tagged with a kind. The factory functions fill the fields that belong to their kind and
 * leave the rest at their defaults. Readers look at the kind first and then at the fields noted
 * for it. Equality compares all fields, which works for values from the factories because unused
 * fields keep their defaults.
 */
#pragma once

#include <QList>

#include <string_view>

namespace tavlin {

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

// The outcome of one pass over the managed audio copies.
struct ProjectAudioArtifactDeduplicationState
{
    enum class Kind { completed, partiallyCompleted, recoverable, unchanged };
    Kind kind = Kind::unchanged;
    qint64 removedCopyCount = 0;                              // completed, partiallyCompleted
    qint64 reboundBindingCount = 0;                           // completed, partiallyCompleted
    qint64 failureCount = 0;                                  // partiallyCompleted
    QList<ProjectAudioArtifactDeduplicationFailure> failures; // partiallyCompleted
    // Holds cancelled as a filler for the other kinds, so it says nothing unless kind is
    // recoverable.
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
        // The count is stored as passed; nothing here compares it with the length of the list.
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
    // Relies on the member initialisers: unchanged is the last enumerator, not the zero value.
    static ProjectAudioArtifactDeduplicationState unchanged() { return {}; }

    bool operator==(const ProjectAudioArtifactDeduplicationState &) const = default;
};

// What the model shows of the session's managed audio deduplication.
struct MaterialsAudioDeduplicationState
{
    enum class Kind { finished, idle, running };
    // idle is not the first enumerator, so this initialiser is what makes a default state idle.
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
