/*
 * Runs the portable XML download as a chain of steps, each returning an error that ends the chain.
 * Both entry points start with the metadata request, and the availability check ends there. The
 * download then settles the destination, streams the body into a temporary file and hands that
 * file to a worker thread for checking and publication. The validated metadata ties the steps
 * together: it supplies the address, the size limit, the dialect and the hash. The stop token is
 * checked between steps, so a cancellation takes effect at the next check at the latest.
 */
#include "media/ProjectXMLDownloadCoordinator.h"

#include "api/operations/TimelineXMLOperations.h"
#include "media/PortableXMLScreening.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace tavlin {

namespace {

using DownloadCoordinator = ProjectXMLDownloadCoordinator;
using DownloadError = ProjectXMLDownloadError::Kind;

template<class T> using Result = std::expected<T, PortableXMLError>;

PortableXMLError downloadError(DownloadError kind)
{
    return ProjectXMLDownloadError(kind);
}

// GCC 12 reports the error variant's QString as maybe-uninitialized when it is moved into the
// coroutine's result in optimised builds; it is always constructed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
QCoro::Task<Result<DownloadCoordinator::ValidatedMetadata>> fetchValidatedMetadata(DownloadCoordinator coordinator,
                                                                           PortableXMLIdentity identity,
                                                                           QString token,
                                                                           std::stop_token stop)
{
    // The local checks run before any request is sent. Revision 0 passes, -1 does not, and a bad
    // revision is reported ahead of an empty token.
    if (identity.materialRevision < 0)
        co_return std::unexpected(APIError::validation);
    if (token.isEmpty())
        co_return std::unexpected(APIError::unauthorized);
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    auto reply = co_await portableXMLURL(coordinator.api, identity.projectID, identity.fileID,
                                         identity.contextID, identity.materialRevision, token, stop);
    if (!reply) {
        // The request has its own error variant, so the alternative it holds is unpacked and
        // wrapped again as a PortableXMLError.
        PortableXMLError failure =
            std::visit([](const auto &e) { return PortableXMLError(e); }, reply.error());
        co_return std::unexpected(std::move(failure));
    }
    // The base URL goes in with the reply because the download address has to be judged against
    // the API's own origin.
    auto metadata = validatedMetadata(*reply, identity, coordinator.api.baseURL);
    if (!metadata)
        co_return std::unexpected(metadata.error());
    co_return std::move(*metadata);
}

#pragma GCC diagnostic pop

PortableXMLError transportError(PortableXMLRawTransportFailure failure)
{
    // There is no default label: network breaks out to the general transport error at the end.
    switch (failure) {
    case PortableXMLRawTransportFailure::cancelled:
        return cancelled;
    case PortableXMLRawTransportFailure::responseTooLarge:
        return downloadError(DownloadError::responseTooLarge);
    case PortableXMLRawTransportFailure::invalidResponse:
        return APIError::invalidResponse;
    // A body that could not be written is a local storage failure, so it is reported like the
    // other publication failures and not as a network error.
    case PortableXMLRawTransportFailure::bodyNotWritten:
        return downloadError(DownloadError::publicationFailed);
    case PortableXMLRawTransportFailure::network:
        break;
    }
    return APIError::transport;
}

// The body goes to a hidden owner-only file beside the artifacts, never into memory whole; it
// is removed whatever the outcome.
class DownloadFile
{
public:
    // The random UUID gives two simultaneous downloads of one artifact separate files. For "a.xml"
    // the name is ".a.xml.download." followed by the UUID in upper case.
    explicit DownloadFile(const QString &directory, const QString &artifactName)
        : path_(directory + QStringLiteral("/.") + artifactName + QStringLiteral(".download.") +
                QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    {
        // O_EXCL makes the call fail if the name already exists, even as a symbolic link, so the
        // body never lands in a file someone else made. O_CLOEXEC keeps the descriptor out of
        // programs started meanwhile.
        const int fd = ::open(QFile::encodeName(path_).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        // Set before QFile takes the descriptor, so the destructor removes the file even if that
        // next step fails.
        created_ = true;
        if (!file_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
            ::close(fd);
    }
    ~DownloadFile()
    {
        // A file this object did not create is left alone, as when the open failed because the
        // name was taken.
        file_.close();
        if (created_)
            ::unlink(QFile::encodeName(path_).constData());
    }
    DownloadFile(const DownloadFile &) = delete;
    DownloadFile &operator=(const DownloadFile &) = delete;

    bool isOpen() const { return file_.isOpen(); }
    QIODevice *device() { return &file_; }
    QString path() const { return path_; }
    // fsync also brings up write errors the system had put off, before the worker reads the file
    // back.
    bool flush() { return file_.flush() && ::fsync(file_.handle()) == 0; }

private:
    QString path_;
    QFile file_;
    bool created_ = false;
};

// Reply checks, screening and publication: the CPU- and disk-heavy part, run off the main
// thread over a read-only mapping of the downloaded body.
PortableXMLFileResult<void> checkAndPublish(QString bodyPath, qint64 bodyBytes,
                                            PortableXMLDownloadReply reply,
                                            DownloadCoordinator::ValidatedMetadata metadata, QUrl destination,
                                            QUrl directory, PortableXMLPostRenameHook hook,
                                            PortableXMLPublication &publication, std::stop_token stop)
{
    QFile body(bodyPath);
    // The size on disk must equal the count the transport reported, since touching a mapping
    // beyond the end of the file would crash the process.
    if (!body.open(QIODevice::ReadOnly) || body.size() != bodyBytes)
        return std::unexpected(ProjectXMLDownloadError(DownloadError::publicationFailed));
    QByteArrayView bytes;
    // A mapping of zero bytes fails, so an empty body keeps the empty view and is judged by the
    // reply checks.
    if (bodyBytes > 0) {
        const uchar *mapped = body.map(0, bodyBytes);
        if (!mapped)
            return std::unexpected(ProjectXMLDownloadError(DownloadError::publicationFailed));
        // The view points into the mapping, which lasts only as long as body stays open.
        bytes = QByteArrayView(reinterpret_cast<const char *>(mapped), bodyBytes);
    }
    if (auto checked = validateDownloadResponse(reply, bytes, metadata, metadata.url); !checked)
        return std::unexpected(checked.error());
    if (stop.stop_requested())
        return std::unexpected(cancelled);
    if (auto screened = validatePortableXML(bytes, metadata.dialect); !screened)
        return std::unexpected(screened.error());
    if (stop.stop_requested())
        return std::unexpected(cancelled);
    return publishArtifact(bytes, destination, directory, publication, stop, hook);
}

QCoro::Task<Result<void>> check(DownloadCoordinator coordinator, PortableXMLIdentity identity, QString token,
                                std::stop_token stop)
{
    auto metadata = co_await fetchValidatedMetadata(coordinator, identity, token, stop);
    if (!metadata)
        co_return std::unexpected(metadata.error());
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    co_return {};
}

// The metadata comes first because its dialect is part of the file name. The destination is
// checked before the transfer, so an unusable one costs no download.
QCoro::Task<Result<PortableXMLArtifact>> download(DownloadCoordinator coordinator, PortableXMLIdentity identity,
                                                  QString token, std::stop_token stop)
{
    auto metadata = co_await fetchValidatedMetadata(coordinator, identity, token, stop);
    if (!metadata)
        co_return std::unexpected(metadata.error());

    const auto directory = resolvedPrivateArtifactsDirectory(coordinator.artifactsDirectory);
    if (!directory)
        co_return std::unexpected(directory.error());
    const QString directoryPath = directory->toLocalFile();
    const QString artifactName = portableXMLArtifactFilename(identity, metadata->dialect);
    const QUrl destination = QUrl::fromLocalFile(directoryPath + u'/' + artifactName);
    const QString destinationPath = destination.toLocalFile();
    // Both tests are needed: a name such as "b/c.xml" passes the prefix test, but its last
    // component "c.xml" differs from the full name.
    if (!destinationPath.startsWith(directoryPath + u'/') ||
        QFileInfo(destinationPath).fileName() != artifactName)
        co_return std::unexpected(downloadError(DownloadError::unsafeDestination));
    if (auto existing = checkExistingDestination(destination); !existing)
        co_return std::unexpected(existing.error());
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    if (!coordinator.rawTransport)
        co_return std::unexpected(APIError::transport);

    HTTPRequest request;
    request.url = metadata->url;
    request.method = QByteArrayLiteral("GET");
    request.timeout = DownloadCoordinator::downloadTimeout;
    request.headers = {{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/xml")},
                       {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()}};

    DownloadFile body(directoryPath, artifactName);
    if (!body.isOpen())
        co_return std::unexpected(downloadError(DownloadError::publicationFailed));
    // The limit is the smaller of the announced size and the general maximum. The device belongs
    // to body, which must outlive this await.
    const auto fetched = co_await coordinator.rawTransport->fetch(
        request, std::min(metadata->sizeBytes, maximumPortableXMLBytes), body.device(), stop);
    if (!fetched)
        co_return std::unexpected(transportError(fetched.error()));
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    if (!body.flush())
        co_return std::unexpected(downloadError(DownloadError::publicationFailed));

    // The lambda holds its own copies and uses nothing from the coroutine's frame. It is mutable
    // so that they can be moved on.
    auto work = QtConcurrent::run([path = body.path(), bytes = fetched->bodyBytes, reply = fetched->reply,
                                   validated = *metadata, destination, url = *directory,
                                   hook = coordinator.postRenameValidationHook, stop]() mutable {
        PortableXMLPublication publication;
        auto published = checkAndPublish(path, bytes, std::move(reply), std::move(validated), destination,
                                         url, std::move(hook), publication, stop);
        // Cleanup runs on the worker too, and also when the result is a success but the
        // publication is not marked completed.
        if (!published || !publication.completed)
            removeDownloadLeftovers(publication);
        return published;
    });
    const auto published = co_await work;
    if (!published)
        co_return std::unexpected(published.error());
    if (stop.stop_requested())
        co_return std::unexpected(cancelled);
    co_return PortableXMLArtifact{identity,           destination,       metadata->sha256,
                                  fetched->bodyBytes, metadata->dialect, metadata->locatorPolicy};
}

} // namespace

// The coroutine gets a copy of the coordinator, so the returned task does not depend on this
// object staying alive.
QCoro::Task<std::expected<void, PortableXMLError>>
ProjectXMLDownloadCoordinator::checkAvailability(PortableXMLIdentity identity, QString token,
                                                 std::stop_token stop) const
{
    return check(*this, std::move(identity), std::move(token), std::move(stop));
}

QCoro::Task<std::expected<PortableXMLArtifact, PortableXMLError>>
ProjectXMLDownloadCoordinator::downloadArtifact(PortableXMLIdentity identity, QString token,
                                                std::stop_token stop) const
{
    return download(*this, std::move(identity), std::move(token), std::move(stop));
}

} // namespace tavlin
