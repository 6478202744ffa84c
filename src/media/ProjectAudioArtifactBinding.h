#pragma once

#include "media/AudioProcessingIdentityStoreError.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

namespace tavlin {

// A cloud audio file bound to a managed local artifact, with the artifact's size and SHA-256
// as evidence of what it held. Coded with the keys "project_id", "file_id",
// "local_artifact_id", "artifact_owner_project_id", "artifact_size_bytes", "artifact_sha256"
// and "material_revision"; an optional key is written only when present.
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

    // Complete integrity evidence: a positive size and a 64-digit lower-case digest.
    bool isValid() const;

    // The project whose "audio-mixdowns" folder holds the artifact.
    QUuid artifactOwner() const { return artifactOwnerProjectID.value_or(projectID); }

    QJsonObject toJSONObject() const;
    static std::expected<ProjectAudioArtifactBinding, AudioProcessingIdentityStoreError>
    fromJSONObject(const QJsonObject &object);

    bool operator==(const ProjectAudioArtifactBinding &) const = default;
};

// UUIDs as the records write them: upper-case with hyphens, no braces.
QString artifactRecordUUIDText(QUuid id);
// Any case, with or without braces; nothing for a null or malformed UUID.
std::optional<QUuid> artifactRecordUUID(const QString &text);

} // namespace tavlin
