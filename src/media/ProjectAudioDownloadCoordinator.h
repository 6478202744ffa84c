#pragma once

#include "core/Expected.h"

#include "engine/LocalAudioMixdownArtifact.h"
#include "media/PresignedTransferError.h"
#include "media/ProjectAudioDownloadTransport.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <stop_token>

namespace tavlin {

class ProjectAudioDownloadAPI;

// Fetches a project's canonical audio into "<target>/<lower-case file ID>.m4a" through a
// resumable partial file beside it ("<name>.m4a.part", 0600), and hands it back as the mixdown
// artifact "artifact://mixdown/<lower-case file ID>".
class ProjectAudioDownloadCoordinator
{
public:
    ProjectAudioDownloadCoordinator(std::shared_ptr<ProjectAudioDownloadAPI> api,
                                    std::shared_ptr<PresignedAudioDownloadTransport> transport,
                                    std::optional<QString> managedDirectoryAnchor);

    QCoro::Task<PresignedTransferResult<LocalAudioMixdownArtifact>>
    download(QUuid projectID, QUuid fileID, QString targetFolder, QString token,
             ProjectAudioDownloadProgressHandler progress, std::stop_token stop) const;

    static QString audioFileName(QUuid fileID);
    static QString partialFileName(QUuid fileID);

    // The size of the partial file; 0 when there is none. A link, a non-regular file, a second
    // link or another owner is invalidResponse.
    static PresignedTransferResult<qint64> partialFileSize(const QString &path);
    // Validates the partial file as above, then removes it; missing is fine.
    static PresignedTransferResult<void> removePartialFile(const QString &path);

private:
    std::shared_ptr<ProjectAudioDownloadAPI> m_api;
    std::shared_ptr<PresignedAudioDownloadTransport> m_transport;
    std::optional<QString> m_managedDirectoryAnchor;
};

} // namespace tavlin
