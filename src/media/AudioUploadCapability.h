#pragma once

#include "api/operations/AudioUploadReservation.h"
#include "engine/LocalAudioMixdownArtifact.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tavlin {

// The file an audio upload reserved: device, inode and size.
struct AudioUploadFileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    qint64 size = 0;

    friend bool operator==(const AudioUploadFileIdentity &, const AudioUploadFileIdentity &) = default;
};

// Everything needed to upload, resume and confirm one artifact. The file's bytes are not kept:
// every later step re-reads the file and goes on only while its identity, size and SHA-256 are
// those seen at reservation.
struct AudioUploadCapability
{
    LocalAudioMixdownArtifact artifact;
    QUuid projectID;
    QString language; // raw value of an AudioUploadLanguage
    std::optional<double> framerate;
    qint64 expectedSizeBytes = 0;
    QByteArray expectedDigest; // SHA-256, 32 bytes
    AudioUploadFileIdentity expectedFileIdentity;
    AudioUploadReservation reservation;

    friend bool operator==(const AudioUploadCapability &, const AudioUploadCapability &) = default;
};

} // namespace tavlin
