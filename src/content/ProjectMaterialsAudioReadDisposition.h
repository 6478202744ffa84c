#pragma once

#include "content/ProjectMaterialsFacets.h"

#include <QUuid>

#include <optional>

namespace tavlin {

// The key of every revision-guarded content read: a result read under one identity applies
// only while the current identity is equal to it.
struct ProjectMaterialsAudioReadIdentity
{
    QUuid projectID;
    QUuid fileID;
    std::optional<qint64> materialRevision;

    bool operator==(const ProjectMaterialsAudioReadIdentity &) const = default;
};

// Why nothing can be read now.
struct ProjectMaterialsAudioReadTerminal
{
    enum class Kind { cloudFailure, noProject, idle, syncing, empty };
    Kind kind = Kind::noProject;
    AudioCloudHydrationFailure failure = AudioCloudHydrationFailure::invalidServerState; // cloudFailure only

    static ProjectMaterialsAudioReadTerminal cloudFailure(AudioCloudHydrationFailure failure)
    {
        return {Kind::cloudFailure, failure};
    }
    static ProjectMaterialsAudioReadTerminal of(Kind kind) { return {kind}; }

    bool operator==(const ProjectMaterialsAudioReadTerminal &) const = default;
};

// Whether the selected project's audio content may be read now, under which key, and which
// local audio file is exactly addressable.
struct ProjectMaterialsAudioReadDisposition
{
    enum class Kind {
        cloudCurrent,
        exactLocalAddressable,
        localOnlyUnconfirmed,
        conflict,
        pending,
        terminal
    };
    Kind kind = Kind::terminal;
    // cloudCurrent, exactLocalAddressable, localOnlyUnconfirmed: `identity`;
    // conflict: `local` and `cloud`; pending: `current` and `exactLocal`;
    // terminal: `reason` and `exactLocal`.
    std::optional<ProjectMaterialsAudioReadIdentity> identity;
    std::optional<ProjectMaterialsAudioReadIdentity> local;
    std::optional<ProjectMaterialsAudioReadIdentity> cloud;
    std::optional<ProjectMaterialsAudioReadIdentity> current;
    std::optional<ProjectMaterialsAudioReadIdentity> exactLocal;
    ProjectMaterialsAudioReadTerminal reason;

    static ProjectMaterialsAudioReadDisposition cloudCurrent(ProjectMaterialsAudioReadIdentity identity)
    {
        return withIdentity(Kind::cloudCurrent, std::move(identity));
    }
    static ProjectMaterialsAudioReadDisposition
    exactLocalAddressable(ProjectMaterialsAudioReadIdentity identity)
    {
        return withIdentity(Kind::exactLocalAddressable, std::move(identity));
    }
    static ProjectMaterialsAudioReadDisposition
    localOnlyUnconfirmed(ProjectMaterialsAudioReadIdentity identity)
    {
        return withIdentity(Kind::localOnlyUnconfirmed, std::move(identity));
    }
    static ProjectMaterialsAudioReadDisposition conflict(ProjectMaterialsAudioReadIdentity local,
                                                         ProjectMaterialsAudioReadIdentity cloud)
    {
        ProjectMaterialsAudioReadDisposition d;
        d.kind = Kind::conflict;
        d.local = std::move(local);
        d.cloud = std::move(cloud);
        return d;
    }
    static ProjectMaterialsAudioReadDisposition
    pending(std::optional<ProjectMaterialsAudioReadIdentity> current,
            std::optional<ProjectMaterialsAudioReadIdentity> exactLocal)
    {
        ProjectMaterialsAudioReadDisposition d;
        d.kind = Kind::pending;
        d.current = std::move(current);
        d.exactLocal = std::move(exactLocal);
        return d;
    }
    static ProjectMaterialsAudioReadDisposition
    terminal(ProjectMaterialsAudioReadTerminal reason,
             std::optional<ProjectMaterialsAudioReadIdentity> exactLocal)
    {
        ProjectMaterialsAudioReadDisposition d;
        d.kind = Kind::terminal;
        d.reason = reason;
        d.exactLocal = std::move(exactLocal);
        return d;
    }

    // The key a content read may be made under now: present only for cloudCurrent and
    // exactLocalAddressable.
    std::optional<ProjectMaterialsAudioReadIdentity> readableIdentity() const;
    // The exactly verified local audio.
    std::optional<ProjectMaterialsAudioReadIdentity> localIdentity() const;
    // What the workspace shows as the project's audio: the cloud side of a conflict, the expected
    // file while pending.
    std::optional<ProjectMaterialsAudioReadIdentity> addressedIdentity() const;
    bool isReadable() const { return readableIdentity().has_value(); }
    bool hasLocalIdentity() const { return localIdentity().has_value(); }

    bool operator==(const ProjectMaterialsAudioReadDisposition &) const = default;

private:
    static ProjectMaterialsAudioReadDisposition withIdentity(Kind kind,
                                                             ProjectMaterialsAudioReadIdentity identity)
    {
        ProjectMaterialsAudioReadDisposition d;
        d.kind = kind;
        d.identity = std::move(identity);
        return d;
    }
};

} // namespace tavlin
