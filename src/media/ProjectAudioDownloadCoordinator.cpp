/*
 * Downloads one audio file into a partial file and renames it into place once the transfer is
 * complete. The steps run in a fixed order: prepare the folder, measure what an earlier attempt
 * left, ask for a download URL, transfer from that offset, then check and rename. An invalid
 * response to a resumed transfer leads to one restart from zero with the same URL. A failure can
 * leave the partial file behind, and its size is where the next call resumes.
 */
#include "media/ProjectAudioDownloadCoordinator.h"

#include "api/operations/UploadOperations.h"
#include "engine/ArtifactRefText.h"
#include "media/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace tavlin {

namespace {

QString lowerUuid(QUuid id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

QCoro::Task<PresignedTransferResult<LocalAudioMixdownArtifact>>
finishDownload(QUuid fileID, QString audioPath, QString partialPath, ProjectAudioDownloadProgress received,
               std::stop_token stop)
{
    // Last point at which a stop takes effect: after the rename the download counts as done.
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    // The size on disk is compared with what the transport reported, so 5000 reported bytes over a
    // 4096-byte file fail before the rename. Zero bytes fail too.
    auto size = ProjectAudioDownloadCoordinator::partialFileSize(partialPath);
    if (!size)
        co_return std::unexpected(std::move(size.error()));
    if (received.receivedBytes <= 0 || received.receivedBytes != *size)
        co_return std::unexpected(APIError::invalidResponse);
    // rename() replaces an existing audio file of the same name in one step.
    if (::rename(QFile::encodeName(partialPath).constData(), QFile::encodeName(audioPath).constData()) != 0)
        co_return std::unexpected(TransferFileError{TransferFileError::Code::fileMoveFailed});
    const auto ref = artifactRefFromText(QStringLiteral("artifact://mixdown/") + lowerUuid(fileID));
    if (!ref)
        co_return std::unexpected(APIError::invalidResponse);
    co_return LocalAudioMixdownArtifact{*ref, QUrl::fromLocalFile(audioPath)};
}

QCoro::Task<PresignedTransferResult<LocalAudioMixdownArtifact>>
downloadAudio(std::shared_ptr<ProjectAudioDownloadAPI> api,
              std::shared_ptr<PresignedAudioDownloadTransport> transport, std::optional<QString> anchor,
              QUuid projectID, QUuid fileID, QString targetFolder, QString token,
              ProjectAudioDownloadProgressHandler progress, std::stop_token stop)
{
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    if (token.isEmpty())
        co_return std::unexpected(APIError::unauthorized);
    if (!ensurePrivateDirectory(targetFolder, anchor))
        co_return std::unexpected(TransferFileError{TransferFileError::Code::fileWriteNoPermission});

    const QString folder = QDir::cleanPath(targetFolder);
    // Both names lie in one folder, so the final rename stays within one directory and does not
    // have to cross file systems.
    const QString audioPath = folder + u'/' + ProjectAudioDownloadCoordinator::audioFileName(fileID);
    const QString partialPath = folder + u'/' + ProjectAudioDownloadCoordinator::partialFileName(fileID);
    // Measured before the URL is requested, so a partial file that fails the checks ends the call
    // without asking for one; a missing file gives offset 0.
    auto offset = ProjectAudioDownloadCoordinator::partialFileSize(partialPath);
    if (!offset)
        co_return std::unexpected(std::move(offset.error()));

    auto granted = co_await api->audioDownloadURL(projectID, fileID, token, stop);
    if (!granted)
        co_return std::unexpected(std::move(granted.error()));
    const ProjectAudioDownloadReservation reservation = *granted;
    if (!reservation.url.isValid() || reservation.expiresInSeconds < 1 ||
        !isValidPresignedURL(reservation.url))
        co_return std::unexpected(APIError::invalidResponse);

    auto transferred = co_await transport->download(reservation, partialPath, *offset, progress, stop);
    if (transferred)
        co_return co_await finishDownload(fileID, audioPath, partialPath, *transferred, stop);

    // A restart helps only when old bytes may be the cause, so a transfer that began at 0 is not
    // repeated, and other kinds of error return without deleting the partial file here.
    const APIError *failure = transferred.error().apiError();
    if (*offset == 0 || !failure || *failure != APIError::invalidResponse)
        co_return std::unexpected(std::move(transferred.error()));

    // A resumed transfer went wrong: start once more from the first byte.
    if (auto removed = ProjectAudioDownloadCoordinator::removePartialFile(partialPath); !removed)
        co_return std::unexpected(std::move(removed.error()));
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    if (!isValidPresignedURL(reservation.url))
        co_return std::unexpected(APIError::invalidResponse);
    // Offset 0 matches the file that was just removed; the old offset would no longer agree with
    // the size on disk.
    auto restarted = co_await transport->download(reservation, partialPath, 0, progress, stop);
    if (!restarted)
        co_return std::unexpected(std::move(restarted.error()));
    co_return co_await finishDownload(fileID, audioPath, partialPath, *restarted, stop);
}

} // namespace

ProjectAudioDownloadCoordinator::ProjectAudioDownloadCoordinator(
    std::shared_ptr<ProjectAudioDownloadAPI> api, std::shared_ptr<PresignedAudioDownloadTransport> transport,
    std::optional<QString> managedDirectoryAnchor)
    : m_api(std::move(api)), m_transport(std::move(transport)),
      m_managedDirectoryAnchor(std::move(managedDirectoryAnchor))
{
}

QCoro::Task<PresignedTransferResult<LocalAudioMixdownArtifact>>
ProjectAudioDownloadCoordinator::download(QUuid projectID, QUuid fileID, QString targetFolder, QString token,
                                          ProjectAudioDownloadProgressHandler progress,
                                          std::stop_token stop) const
{
    // Passes copies of the members to a free coroutine, so a running download does not depend on
    // this object staying alive.
    return downloadAudio(m_api, m_transport, m_managedDirectoryAnchor, projectID, fileID,
                         std::move(targetFolder), std::move(token), std::move(progress), std::move(stop));
}

QString ProjectAudioDownloadCoordinator::audioFileName(QUuid fileID)
{
    return lowerUuid(fileID) + QStringLiteral(".m4a");
}

QString ProjectAudioDownloadCoordinator::partialFileName(QUuid fileID)
{
    return audioFileName(fileID) + QStringLiteral(".part");
}

PresignedTransferResult<qint64> ProjectAudioDownloadCoordinator::partialFileSize(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        // Only ENOENT counts as no partial file. Other lstat failures stay errors, since reading
        // them as 0 would start a new download over a file that could not be examined.
        if (errno == ENOENT)
            return 0;
        return std::unexpected(APIError::invalidResponse);
    }
    if (!S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != ::geteuid() ||
        status.st_size < 0)
        return std::unexpected(APIError::invalidResponse);
    return qint64(status.st_size);
}

PresignedTransferResult<void> ProjectAudioDownloadCoordinator::removePartialFile(const QString &path)
{
    struct stat status
    {
    };
    // partialFileSize gives 0 both for a missing and for an empty file, so absence is tested here
    // first.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT)
        return {};
    if (auto size = partialFileSize(path); !size)
        return std::unexpected(std::move(size.error()));
    // A file that vanished between the check and this call is accepted, since its absence is the
    // goal.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return std::unexpected(TransferFileError{TransferFileError::Code::fileRemoveFailed});
    return {};
}

} // namespace tavlin
