#pragma once

// Values of the cloud materials refresh and of the revision-guarded content reads.

#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

// Which authoritative refresh a rebuild of the audio content state completes: the refresh's
// hydration generation, and whether the rebuild completes it as current (true) or as stale.
struct AuthoritativeRefreshMarker
{
    std::uint64_t generation = 0;
    bool current = false;

    bool operator==(const AuthoritativeRefreshMarker &) const = default;
};

// The material revision the story service last reported for a project.
struct AudioStoryRevisionEvidence
{
    QUuid projectID;
    qint64 revision = 0;

    bool operator==(const AudioStoryRevisionEvidence &) const = default;
};

// Whether story writes may be sent, and against which material revision. `unavailable` names
// its project unless the revision is unknown for want of one (a null project).
struct AudioStoryRevisionGuardState
{
    enum class Kind { available, writing, recovering, conflict, unavailable, idle };
    Kind kind = Kind::idle;
    QUuid projectID;     // every case but idle
    qint64 revision = 0; // available, conflict; the expected revision while writing

    static AudioStoryRevisionGuardState idle() { return {}; }
    static AudioStoryRevisionGuardState available(QUuid projectID, qint64 revision)
    {
        return {Kind::available, projectID, revision};
    }
    static AudioStoryRevisionGuardState writing(QUuid projectID, qint64 expectedRevision)
    {
        return {Kind::writing, projectID, expectedRevision};
    }
    static AudioStoryRevisionGuardState recovering(QUuid projectID)
    {
        return {Kind::recovering, projectID, 0};
    }
    static AudioStoryRevisionGuardState conflict(QUuid projectID, qint64 revision)
    {
        return {Kind::conflict, projectID, revision};
    }
    static AudioStoryRevisionGuardState unavailable(QUuid projectID = {})
    {
        return {Kind::unavailable, projectID, 0};
    }

    bool operator==(const AudioStoryRevisionGuardState &) const = default;
};

// The cloud material a story-side read or write was started against.
struct AudioStoryMutationMaterialOwner
{
    QUuid projectID;
    QUuid fileID;
    qint64 materialRevision = 0;

    bool operator==(const AudioStoryMutationMaterialOwner &) const = default;
};

} // namespace tavlin
