/*
 * Describes two long-running jobs as plain values: attaching a timeline, and restoring one after a
 * relaunch. Each state struct pairs a kind with payload fields that mean something only for
 * certain kinds. The factories leave unused payload at its default, and the hand-written equality
 * compares only what belongs to the kind, so two values are equal when case and payload are equal.
 * The restore attempt is a plain identity, equal only when all its fields are.
 */
#pragma once

#include "content/ProjectMaterialsFacets.h"

#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

enum class TimelineImportPhase { idle, readingXML, parsing, locatingMedia, preparingAudio, ready, failed };

// Progress of attaching a timeline to a project; every case but idle belongs to a project
// and an attachment generation.
struct LocalTimelineAttachmentState
{
    enum class Kind { idle, selecting, preparing, localReady, cloudVerifying, cloudVerificationFailed, failed };
    Kind kind = Kind::idle;
    QUuid projectID;
    std::uint64_t generation = 0;
    TimelineImportPhase phase = TimelineImportPhase::idle; // preparing only

    static LocalTimelineAttachmentState idle() { return {}; }
    static LocalTimelineAttachmentState make(Kind kind, QUuid projectID, std::uint64_t generation,
                                             TimelineImportPhase phase = TimelineImportPhase::idle)
    {
        // A phase passed with another kind is dropped, so make(failed, p, 3, parsing) equals
        // make(failed, p, 3). Equality compares phases for every kind but idle and relies on this.
        return {kind, projectID, generation, kind == Kind::preparing ? phase : TimelineImportPhase::idle};
    }

    bool isBusy() const { return kind == Kind::selecting || kind == Kind::preparing || kind == Kind::cloudVerifying; }

    friend bool operator==(const LocalTimelineAttachmentState &a, const LocalTimelineAttachmentState &b)
    {
        if (a.kind != b.kind)
            return false;
        // Leftover project, generation or phase values do not make two idle states differ.
        if (a.kind == Kind::idle)
            return true;
        return a.projectID == b.projectID && a.generation == b.generation && a.phase == b.phase;
    }
};

enum class LocalTimelinePersistenceFailure {
    snapshotSaveFailed,
    snapshotReadbackFailed,
    snapshotCorrupt,
    snapshotProjectMismatch,
    evidenceSaveFailed,
    evidenceReadbackFailed,
    evidenceCorrupt,
    evidenceProjectMismatch,
    clearFailed,
    bookmarkSaveFailed,
    bookmarkReadFailed,
};

// Progress of restoring a project's timeline after a relaunch.
struct LocalTimelineRestorationState
{
    enum class Kind { idle, restoring, ready, relinkRequired, unavailable, failed, cloudValidationFailed, persistenceFailed };
    Kind kind = Kind::idle;
    QUuid projectID;
    AudioCloudHydrationFailure cloudFailure{};          // cloudValidationFailed only
    // Value-initialised, so under other kinds it holds the first enumerator, snapshotSaveFailed,
    // and not an empty value. Check kind before reading it.
    LocalTimelinePersistenceFailure persistenceFailure{}; // persistenceFailed only

    static LocalTimelineRestorationState idle() { return {}; }
    // Leaves both failures at their defaults. The two kinds that carry a failure need their own
    // factories below, or the state would report a reason nobody set.
    static LocalTimelineRestorationState make(Kind kind, QUuid projectID) { return {kind, projectID, {}, {}}; }
    static LocalTimelineRestorationState cloudValidationFailed(QUuid projectID, AudioCloudHydrationFailure failure)
    {
        return {Kind::cloudValidationFailed, projectID, failure, {}};
    }
    static LocalTimelineRestorationState persistenceFailed(QUuid projectID, LocalTimelinePersistenceFailure failure)
    {
        return {Kind::persistenceFailed, projectID, {}, failure};
    }

    friend bool operator==(const LocalTimelineRestorationState &a, const LocalTimelineRestorationState &b)
    {
        if (a.kind != b.kind)
            return false;
        if (a.kind == Kind::idle)
            return true;
        if (a.projectID != b.projectID)
            return false;
        if (a.kind == Kind::cloudValidationFailed)
            return a.cloudFailure == b.cloudFailure;
        if (a.kind == Kind::persistenceFailed)
            return a.persistenceFailure == b.persistenceFailure;
        // The other kinds have no payload beyond the project, so the failure fields are left out
        // of the comparison.
        return true;
    }
};

// One started restore of a project's timeline.
struct TimelineRestoreAttempt
{
    QUuid projectID;
    std::uint64_t generation = 0;
    // Tells apart two restores of the same project in the same generation.
    QUuid attemptID;

    bool operator==(const TimelineRestoreAttempt &) const = default;
};

} // namespace tavlin
