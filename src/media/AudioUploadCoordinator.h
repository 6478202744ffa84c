#pragma once

#include "core/Expected.h"

#include "api/operations/AudioUploadConfirmation.h"
#include "engine/LocalAudioMixdownArtifact.h"
#include "media/AudioUploadCapability.h"
#include "media/ConfirmationRetry.h"
#include "media/PresignedTransferError.h"
#include "media/PresignedUploadTransport.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

class AudioUploadAPI;

// What one status query of the open upload file yields; compared field by field to notice a
// change during a read.
struct AudioUploadFileStatIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    qint64 size = 0;
    std::uint32_t owner = 0;
    std::uint64_t linkCount = 0;
    std::uint32_t mode = 0;
    std::int64_t modificationTimeSeconds = 0;
    std::int64_t modificationTimeNanoseconds = 0;
    std::int64_t statusChangeTimeSeconds = 0;
    std::int64_t statusChangeTimeNanoseconds = 0;

    friend bool operator==(const AudioUploadFileStatIdentity &,
                           const AudioUploadFileStatIdentity &) = default;
};

// Uploads one local mixdown (M4A) of a project: reserve, PUT to the presigned address, confirm.
// Holds no mutable state; every step validates its inputs again and re-reads the file, so the
// model may repeat `upload` or call `confirm` alone with a capability from an earlier reserve.
// All steps are coroutines on the calling (main) thread; file reads run off it.
class AudioUploadCoordinator
{
public:
    // The result of one safe read of the artifact file (its bytes are hashed, not kept).
    struct Snapshot
    {
        QByteArray digest; // SHA-256, 32 bytes
        AudioUploadFileIdentity identity;

        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    static constexpr qint64 maximumFileSize = 201'326'592; // 192 MiB
    static constexpr qint64 readChunkSize = 1'048'576;

    AudioUploadCoordinator(std::shared_ptr<AudioUploadAPI> api,
                           std::shared_ptr<PresignedAudioTransport> presignedTransport,
                           qint64 maximumConfirmationAttempts, TransferRetrySleep confirmationRetrySleep);

    // The application's settings: 3 confirmation attempts, waits of 0.5 s then 1 s.
    static AudioUploadCoordinator makeDefault(std::shared_ptr<AudioUploadAPI> api,
                                              std::shared_ptr<PresignedAudioTransport> presignedTransport);

    QCoro::Task<PresignedTransferResult<AudioUploadCapability>>
    reserve(LocalAudioMixdownArtifact artifact, QUuid projectID, QString language,
            std::optional<double> framerate, QString token, std::stop_token stop) const;
    QCoro::Task<PresignedTransferResult<void>> upload(AudioUploadCapability capability, QString token,
                                                      std::stop_token stop) const;
    QCoro::Task<PresignedTransferResult<AudioUploadConfirmation>>
    confirm(AudioUploadCapability capability, QString token, std::stop_token stop) const;

    // Reads the file at path without following a link, in 1 MiB chunks, hashing as it goes:
    // a regular file of the effective user with one link, 1 byte to 192 MiB, of exactly the
    // size its status gives, unchanged during the read and still named by the path. Any
    // failure but cancellation is invalidResponse. Blocks.
    static PresignedTransferResult<Snapshot> readUploadSnapshot(const QString &path, std::stop_token stop);

    // "artifact" with the path "mixdown/<UUID>" (either letter case), nothing deeper.
    static bool isMixdownReference(const ArtifactRef &ref);
    // The raw value of an AudioUploadLanguage: exact and case-sensitive.
    static bool isAudioUploadLanguage(QStringView text);
    static bool isUsableCapability(const AudioUploadCapability &capability, const QString &token);

    const std::shared_ptr<AudioUploadAPI> &api() const { return m_api; }
    const std::shared_ptr<PresignedAudioTransport> &presignedTransport() const
    {
        return m_presignedTransport;
    }
    qint64 maximumConfirmationAttempts() const { return m_confirmationRetry.maximumAttempts; }

private:
    std::shared_ptr<AudioUploadAPI> m_api;
    std::shared_ptr<PresignedAudioTransport> m_presignedTransport;
    ConfirmationRetryPolicy m_confirmationRetry;
};

} // namespace tavlin
