#pragma once

#include "media/TimelineAssetIdentityKeyStore.h"

#include <QString>
#include <QUuid>

namespace tavlin {

// A project's key file, "timeline-asset-identity.key" in the project's folder: the tag "TAIK1",
// the 32 key bytes and the SHA-256 of the key. Created once, never rewritten or repaired.
class FileTimelineAssetIdentityKeyStore final : public TimelineAssetIdentityKeyStore
{
public:
    static constexpr qsizetype keyLength = 32;
    static constexpr qsizetype fileLength = 69;

    explicit FileTimelineAssetIdentityKeyStore(QString fileURL);
    // The key file of a project under the user's Application Support folder; fails with
    // persistenceFailed when the platform reports none. Touches nothing on disk.
    static std::expected<FileTimelineAssetIdentityKeyStore, TimelineAssetIdentityError>
    forProject(QUuid projectID);
    static FileTimelineAssetIdentityKeyStore forProject(QUuid projectID, const QString &applicationSupport);

    const QString &fileURL() const { return m_fileURL; }

    std::expected<std::optional<QByteArray>, TimelineAssetIdentityKeyStoreError> loadKey() const override;
    // Fails with keyAlreadyExists when another store created the file first.
    std::expected<void, TimelineAssetIdentityKeyStoreError> storeKey(const QByteArray &key) const override;

    // The 69 bytes of the key file for a 32-byte key.
    static QByteArray fileBytes(const QByteArray &key);

private:
    QString m_fileURL;
};

} // namespace tavlin
