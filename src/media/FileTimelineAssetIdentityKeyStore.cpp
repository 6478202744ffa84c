#include "media/FileTimelineAssetIdentityKeyStore.h"

#include "media/PrivateFiles.h"
#include "media/StaleTemporaries.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace tavlin {

namespace {

const QByteArray keyFileTag = QByteArrayLiteral("TAIK1");
const QString keyFileName = QStringLiteral("timeline-asset-identity.key");

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

FileTimelineAssetIdentityKeyStore::FileTimelineAssetIdentityKeyStore(QString fileURL)
    : m_fileURL(std::move(fileURL))
{
}

std::expected<FileTimelineAssetIdentityKeyStore, TimelineAssetIdentityError>
FileTimelineAssetIdentityKeyStore::forProject(QUuid projectID)
{
    const auto applicationSupport = applicationSupportFolder();
    if (!applicationSupport)
        return std::unexpected(TimelineAssetIdentityError::persistenceFailed);
    return forProject(projectID, *applicationSupport);
}

FileTimelineAssetIdentityKeyStore
FileTimelineAssetIdentityKeyStore::forProject(QUuid projectID, const QString &applicationSupport)
{
    return FileTimelineAssetIdentityKeyStore(projectFolderPath(applicationSupport, projectID) + u'/' +
                                             keyFileName);
}

QByteArray FileTimelineAssetIdentityKeyStore::fileBytes(const QByteArray &key)
{
    return keyFileTag + key + sha256(key);
}

std::expected<std::optional<QByteArray>, TimelineAssetIdentityKeyStoreError>
FileTimelineAssetIdentityKeyStore::loadKey() const
{
    if (!QDir::isAbsolutePath(m_fileURL))
        return std::unexpected(TimelineAssetIdentityError::persistenceFailed);
    const auto read = readPrivateFile(m_fileURL, std::nullopt);
    if (!read)
        return std::unexpected(TimelineAssetIdentityError::persistenceFailed);
    if (!*read)
        return std::optional<QByteArray>();
    const QByteArray &bytes = **read;
    if (bytes.size() != fileLength || !bytes.startsWith(keyFileTag))
        return std::unexpected(TimelineAssetIdentityError::invalidKey);
    const QByteArray key = bytes.mid(keyFileTag.size(), keyLength);
    if (bytes.mid(keyFileTag.size() + keyLength) != sha256(key))
        return std::unexpected(TimelineAssetIdentityError::invalidKey);
    return std::optional<QByteArray>(key);
}

std::expected<void, TimelineAssetIdentityKeyStoreError>
FileTimelineAssetIdentityKeyStore::storeKey(const QByteArray &key) const
{
    if (key.size() != keyLength || !QDir::isAbsolutePath(m_fileURL))
        return std::unexpected(TimelineAssetIdentityError::invalidKey);
    const QString folder = QFileInfo(QDir::cleanPath(m_fileURL)).path();
    if (!ensurePrivateDirectory(folder, std::nullopt))
        return std::unexpected(TimelineAssetIdentityError::persistenceFailed);
    sweepStaleTemporariesOnce(folder, {QStringLiteral(".identity-")});
    const QString temporaryName = QStringLiteral(".identity-") +
                                  QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                  QStringLiteral(".tmp");
    const auto created = createPrivateFileExclusively(fileBytes(key), m_fileURL, folder, temporaryName);
    if (!created)
        return std::unexpected(TimelineAssetIdentityError::persistenceFailed);
    if (!*created)
        return std::unexpected(FileTimelineAssetIdentityKeyStoreError::keyAlreadyExists);
    return {};
}

} // namespace tavlin
