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

// Whether story writes may be guarded by the project's material revision.
struct AudioStoryRevisionGuardState
{
    enum class Kind { idle, recovering, unavailable, available };
    Kind kind = Kind::idle;
    QUuid projectID; // recovering, unavailable, available
    qint64 revision = 0; // available

    static AudioStoryRevisionGuardState idle() { return {}; }
    static AudioStoryRevisionGuardState available(QUuid projectID, qint64 revision)
    {
        return {Kind::available, projectID, revision};
    }
    static AudioStoryRevisionGuardState recovering(QUuid projectID) { return {Kind::recovering, projectID, 0}; }
    static AudioStoryRevisionGuardState unavailable(QUuid projectID)
    {
        return {Kind::unavailable, projectID, 0};
    }

    bool operator==(const AudioStoryRevisionGuardState &) const = default;
};

} // namespace tavlin
