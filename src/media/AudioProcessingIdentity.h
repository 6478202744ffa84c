#pragma once

#include "media/AudioProcessingIdentityStoreError.h"

#include <QJsonObject>
#include <QUuid>

#include <expected>
#include <optional>

namespace tavlin {

// Which cloud file is being processed from which local artifact. Coded like
// ProjectAudioArtifactBinding: "project_id", "file_id" and the optional "local_artifact_id".
struct AudioProcessingIdentity
{
    QUuid projectID;
    QUuid fileID;
    std::optional<QUuid> localArtifactID;

    QJsonObject toJSONObject() const;
    static std::expected<AudioProcessingIdentity, AudioProcessingIdentityStoreError>
    fromJSONObject(const QJsonObject &object);

    bool operator==(const AudioProcessingIdentity &) const = default;
};

} // namespace tavlin
