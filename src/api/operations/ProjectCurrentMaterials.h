#pragma once

#include "api/operations/FileLifecycleStatus.h"

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace tavlin {

enum class CurrentMaterialIdentityState { empty, resolved, unresolved };

QString rawValue(CurrentMaterialIdentityState state);
// Exactly "empty", "resolved" or "unresolved"; none for any other text.
std::optional<CurrentMaterialIdentityState> currentMaterialIdentityState(QStringView rawValue);

struct CurrentAudioMaterialIdentity
{
    CurrentMaterialIdentityState state = CurrentMaterialIdentityState::empty;
    std::optional<QUuid> fileID;
    std::optional<FileLifecycleStatus> lifecycle;
    std::optional<QString> storageSha256; // 64 lower-case hexadecimal digits

    bool operator==(const CurrentAudioMaterialIdentity &) const = default;
};

struct CurrentXMLMaterialIdentity
{
    CurrentMaterialIdentityState state = CurrentMaterialIdentityState::empty;
    std::optional<QUuid> fileID;
    std::optional<QUuid> contextID;
    std::optional<FileLifecycleStatus> lifecycleStatus;
    std::optional<QString> storageSha256;

    bool operator==(const CurrentXMLMaterialIdentity &) const = default;
};

// The audio and timeline files the service treats as current for a project.
struct ProjectCurrentMaterials
{
    QUuid projectID;
    qint64 revision = 0; // the service's materials revision, never negative
    CurrentAudioMaterialIdentity audio;
    CurrentXMLMaterialIdentity xml;

    bool operator==(const ProjectCurrentMaterials &) const = default;
};

// The project's audio once the service has named its file.
struct ProjectAudioMaterial
{
    QUuid projectID;
    QUuid fileID;
    FileLifecycleStatus lifecycle = FileLifecycleStatus::unknown;
    std::optional<QString> storageSha256;

    bool operator==(const ProjectAudioMaterial &) const = default;
};

// What an audio identity of the service stands for; `invalid` when its fields do not fit its
// state.
struct ProjectAudioMaterialResolution
{
    enum class Kind { material, empty, unresolved, invalid };
    Kind kind = Kind::invalid;
    std::optional<ProjectAudioMaterial> material; // material only

    static ProjectAudioMaterialResolution of(Kind kind) { return {kind, std::nullopt}; }
    static ProjectAudioMaterialResolution resolved(ProjectAudioMaterial material)
    {
        return {Kind::material, std::move(material)};
    }
    // The storage digest is carried over, never examined.
    static ProjectAudioMaterialResolution resolving(const CurrentAudioMaterialIdentity &current,
                                                    const QUuid &projectID);

    bool operator==(const ProjectAudioMaterialResolution &) const = default;
};

// A resolved identity names its file; an empty or unresolved one names none.
bool isConsistentAudioIdentity(const CurrentAudioMaterialIdentity &identity);
bool isConsistentXMLIdentity(const CurrentXMLMaterialIdentity &identity);

} // namespace tavlin
