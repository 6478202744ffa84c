#pragma once

#include <QString>

#include <array>

struct stat;

namespace tavlin {

// Device, inode, size, modification seconds and nanoseconds, status-change seconds and
// nanoseconds of one status record: equal exactly when the file is the same, unchanged.
using ProjectAudioArtifactStableIdentity = std::array<qint64, 7>;

ProjectAudioArtifactStableIdentity stableIdentity(const struct stat &status);

struct ProjectAudioArtifactFingerprint
{
    qint64 sizeBytes = 0;
    QString sha256;

    bool operator==(const ProjectAudioArtifactFingerprint &) const = default;
};

// What a file held (size and lower-case SHA-256) and which unchanged file held it.
struct ProjectAudioArtifactSecureFingerprint
{
    qint64 sizeBytes = 0;
    QString sha256;
    ProjectAudioArtifactStableIdentity stableIdentity{};

    bool operator==(const ProjectAudioArtifactSecureFingerprint &) const = default;
};

} // namespace tavlin
