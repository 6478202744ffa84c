#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace tavlin {

// The local audio file an exact waveform was computed from.
struct ExactLocalAudioWaveformIdentity
{
    QUuid projectID;
    QUuid fileID;
    QUrl fileURL;
    qint64 sizeBytes = 0;
    QString sha256;

    bool operator==(const ExactLocalAudioWaveformIdentity &) const = default;
};

inline size_t qHash(const ExactLocalAudioWaveformIdentity &identity, size_t seed = 0) noexcept
{
    return qHashMulti(seed, identity.projectID, identity.fileID, identity.fileURL, identity.sizeBytes,
                      identity.sha256);
}

} // namespace tavlin
