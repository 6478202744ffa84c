#pragma once

#include "media/LocalMediaFileIdentityStore.h"

#include <QMap>
#include <QString>
#include <QUuid>

#include <memory>
#include <mutex>

namespace tavlin {

// "media-identities.plist" in a project's folder: a binary property list of one Envelope.
// Nothing is cached; every change reads the file first and rewrites it whole, so a damaged
// file is never overwritten. Calls on one store (and its copies) run one at a time, off the
// calling thread.
class FileLocalMediaFileIdentityStore final : public LocalMediaFileIdentityStore
{
public:
    static constexpr qsizetype largestEntryCount = 10'000;
    static constexpr qsizetype largestFile = 2 * 1024 * 1024;
    static constexpr auto digestPolicyName = "sha256-prefix-v1";

    struct Entry
    {
        std::int64_t sizeBytes = 0;
        std::optional<QString> volumeIdentifier;
        std::optional<QString> fileResourceIdentifier;
        QString quickFingerprint;

        bool operator==(const Entry &) const = default;
    };

    struct Envelope
    {
        std::int64_t schemaVersion = 1;
        QString digestPolicy = QString::fromLatin1(digestPolicyName);
        std::int64_t digestWindowByteCount = mediaFingerprintWindowByteCount;
        QMap<QString, Entry> entries; // by asset identity text

        bool operator==(const Envelope &) const = default;
    };

    FileLocalMediaFileIdentityStore(QString fileURL, std::optional<QString> managedDirectoryAnchorURL);
    static Result<FileLocalMediaFileIdentityStore> forProject(QUuid projectID);
    static FileLocalMediaFileIdentityStore forProject(QUuid projectID, const QString &applicationSupport,
                                                      std::optional<QString> anchor);

    const QString &fileURL() const { return m_shared->fileURL; }
    const std::optional<QString> &managedDirectoryAnchorURL() const { return m_shared->anchor; }

    QCoro::Task<Result<void>> saveIdentity(LocalMediaFileIdentity identity) override;
    QCoro::Task<Result<std::optional<LocalMediaFileIdentity>>> identity(TimelineAssetID assetID) override;
    QCoro::Task<Result<void>> removeIdentity(TimelineAssetID assetID) override;

    // The whole file, blocking; serialised with the operations above. A missing file is the
    // empty envelope.
    Result<Envelope> loadEnvelope() const;
    Result<void> writeEnvelope(const Envelope &envelope) const;

private:
    struct Shared
    {
        QString fileURL;
        std::optional<QString> anchor;
        std::mutex serial;
    };

    static Result<Envelope> load(const Shared &shared);
    static Result<void> write(const Shared &shared, const Envelope &envelope);

    std::shared_ptr<Shared> m_shared;
};

} // namespace tavlin
